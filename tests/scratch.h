// A test's own folder for its scratch files, made afresh under TMPDIR (or
// /tmp) and taken away with everything in it when the test ends, however
// it ends: a failed assertion returns through its destructor too.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

// Where temporary files go: TMPDIR, which the tests point into the build
// tree, or /tmp.
inline std::string temp_folder() {
  const char* tmp = getenv("TMPDIR");
  return tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
}

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string name = temp_folder() + "/snowman-test-XXXXXX";
    if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("no scratch folder");
    path_ = name;
  }
  ~ScratchFolder() {
    std::error_code ignored;  // nothing better to do in a test's last moment
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};
