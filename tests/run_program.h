// Runs the built program as a child process, with its standard streams set
// up the way a test asks, and reports what it did.
#pragma once

#include <chrono>
#include <string>
#include <vector>

// Where a file size limit stops a file from growing.
constexpr long file_size_limit = 4096;

enum class Stream {
  dev_null,      // /dev/null
  closed,        // no descriptor at all
  file,          // a fresh file, read back afterwards (standard output only)
  dead_pipe,     // a pipe whose reader has already gone (standard output only)
  dev_full,      // every write fails with "no space left"
  limited_file,  // a fresh file under a 4 KiB file size limit, read back afterwards
  key_pipe,      // a pipe that gets one key, late (standard input only)
};

struct Outcome {
  int exit_status = -1;  // -1 unless the program exited normally
  int signal = 0;        // the signal that ended it, if one did
  std::string output;    // standard output, where it went to a file
  std::string errors;    // standard error, always captured
  std::chrono::milliseconds elapsed{};
  bool waited_for_key = false;      // still running when the key was sent
  std::chrono::milliseconds cpu{};  // processor time, the program's and its children's
};

// Starts the program in a session of its own (so without a controlling
// terminal) and waits for it to end.
// With Stream::key_pipe, the key is sent key_after the start.  A wrapper
// (a tracer, say) runs the program as its last argument.
Outcome run_program(const std::vector<std::string>& args, Stream in, Stream out,
                    std::chrono::milliseconds key_after = {},
                    const std::vector<std::string>& wrapper = {});

// What a file holds, byte for byte; nothing where it cannot be read.
std::string slurp(const std::string& path);

// The program's path, as the build knows it.
std::string program_path();
// What runs the program with these arguments: in a cross build, the
// emulator that runs the target's programs, then the program.
std::vector<std::string> program_command(const std::vector<std::string>& args = {});
// The same as one line for a shell.
std::string command_line();
