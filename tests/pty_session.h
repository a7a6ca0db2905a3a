// Runs a program on a pseudo-terminal of its own, as if a person had
// started it in a terminal window, and keeps everything it shows with the
// time it arrived.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class PtySession {
 public:
  using Clock = std::chrono::steady_clock;

  PtySession(const std::string& program, const std::vector<std::string>& args = {},
             const std::vector<std::string>& extra_env = {});
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Reads until `text` has arrived; false on time-out or when the program
  // has ended without showing it.
  bool wait_for(std::string_view text, std::chrono::milliseconds timeout);
  // Reads whatever arrives for `how_long`.
  void read_for(std::chrono::milliseconds how_long);

  // Types on the terminal's keyboard.
  void type(std::string_view keys);

  // The exit status once the program has ended (reading what it still
  // shows), or nothing if it is still running after `timeout`.
  std::optional<int> wait_exit(std::chrono::milliseconds timeout);
  bool running();

  // Everything shown so far, with the terminal's "\r\n" as "\n".
  std::string text() const;
  const std::string& output() const { return output_; }
  // When the byte at `offset` of output() arrived.
  Clock::time_point arrival(std::size_t offset) const;

  Clock::time_point started() const { return started_; }
  termios settings() const;  // the terminal's settings as they are now
  // The write system calls the program has made so far, or -1 where the
  // system does not say.
  long writes_made() const;

 private:
  // What arrived from the terminal in one read, and when.
  struct Chunk {
    Clock::time_point at;
    std::size_t offset;  // where it starts in output_
  };

  bool read_some(std::chrono::milliseconds timeout);

  int master_ = -1;
  int slave_ = -1;  // kept open, so the terminal outlives the program
  pid_t pid_ = -1;
  std::optional<int> status_;
  Clock::time_point started_;
  std::string output_;
  std::vector<Chunk> chunks_;
};
