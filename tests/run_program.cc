#include "tests/run_program.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/scratch.h"

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

namespace {

std::string temp_file() {
  std::string name = temp_folder() + "/snowman-test-XXXXXX";
  const int fd = mkstemp(name.data());
  if (fd < 0) throw std::runtime_error("mkstemp failed");
  close(fd);
  return name;
}

// In the child: puts the wanted stream on descriptor fd.
void attach(Stream stream, int fd, const std::string& file, int pipe_end) {
  int source = -1;
  switch (stream) {
    case Stream::closed:
      close(fd);
      return;
    case Stream::dev_null:
      source = open("/dev/null", O_RDWR);
      break;
    case Stream::dev_full:
      source = open("/dev/full", O_RDWR);
      break;
    case Stream::file:
      source = open(file.c_str(), O_WRONLY | O_TRUNC);
      break;
    case Stream::limited_file: {
      const rlimit limit = {file_size_limit, file_size_limit};  // as `ulimit -f 4` sets it
      // The limit belongs to the process and survives execv, so it holds for the standard error
      // file too.
      setrlimit(RLIMIT_FSIZE, &limit);
      source = open(file.c_str(), O_WRONLY | O_TRUNC);
      break;
    }
    case Stream::dead_pipe:
    case Stream::key_pipe:
      source = pipe_end;
      break;
  }
  // A failed open, or a pipe stream asked for on a side that has no pipe, ends the child with
  // status 126. _exit leaves alone the stdio buffers copied from the parent.
  if (source < 0) _exit(126);
  dup2(source, fd);
  // With standard input closed, open may return 0 for the output: that spare is closed after the
  // copy to 1, so input stays closed. If source is already fd, closing it would undo the work.
  if (source != fd) close(source);
}

// The most a run may write into a file: a whole run writes well under a
// megabyte.  A program that writes without end is stopped there (by
// SIGXFSZ), rather than filling the disk in the seconds it is waited for;
// it leaves no core file behind.
void bound_what_it_writes() {
  const rlimit most = {64L << 20, 64L << 20}, no_core = {0, 0};
  setrlimit(RLIMIT_FSIZE, &most);
  setrlimit(RLIMIT_CORE, &no_core);
}

}  // namespace

std::string program_path() { return SNOWMAN_PATH; }

std::vector<std::string> program_command(const std::vector<std::string>& args) {
  // The emulator's command line, its words joined with '|'.
  std::vector<std::string> command;
  const std::string emulator = SNOWMAN_EMULATOR;
  for (std::size_t start = 0; start < emulator.size();) {
    // For "a|-b" (size 4), end is 1 and gives "a"; from 2 no '|' is found, so min makes end 4 and
    // gives "-b"; start becomes 5 and the loop stops.
    const std::size_t end = std::min(emulator.find('|', start), emulator.size());
    command.push_back(emulator.substr(start, end - start));
    start = end + 1;
  }
  command.push_back(program_path());
  command.insert(command.end(), args.begin(), args.end());
  return command;
}

std::string command_line() {
  std::string line;
  for (const std::string& word : program_command()) line += (line.empty() ? "" : " ") + word;
  return line;
}

Outcome run_program(const std::vector<std::string>& args, Stream in, Stream out,
                    std::chrono::milliseconds key_after, const std::vector<std::string>& wrapper) {
  const std::string out_file = temp_file();
  const std::string err_file = temp_file();
  int dead[2] = {-1, -1};
  if (out == Stream::dead_pipe) {
    if (pipe(dead) != 0) throw std::runtime_error("pipe failed");
    close(dead[0]);  // the reader is gone before the program starts
  }
  int keys[2] = {-1, -1};
  if (in == Stream::key_pipe && pipe(keys) != 0) throw std::runtime_error("pipe failed");

  std::vector<std::string> argv_text = wrapper;
  for (const std::string& word : program_command(args)) argv_text.push_back(word);
  std::vector<char*> argv;
  for (std::string& arg : argv_text) argv.push_back(arg.data());
  argv.push_back(nullptr);

  rusage before = {};
  getrusage(RUSAGE_CHILDREN, &before);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    setsid();
    signal(SIGPIPE, SIG_DFL);  // as a shell would start it
    bound_what_it_writes();
    const int err = open(err_file.c_str(), O_WRONLY | O_TRUNC);
    dup2(err, STDERR_FILENO);
    close(err);
    if (keys[1] >= 0) close(keys[1]);
    attach(in, STDIN_FILENO, "", keys[0]);
    attach(out, STDOUT_FILENO, out_file, dead[1]);
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (dead[1] >= 0) close(dead[1]);
  Outcome run;
  int status = 0;
  bool reaped = false;
  if (keys[1] >= 0) {
    close(keys[0]);
    std::this_thread::sleep_for(key_after);
    reaped = waitpid(child, &status, WNOHANG) == child;
    run.waited_for_key = !reaped;
    const char key = 'k';
    if (!reaped && write(keys[1], &key, 1) != 1) throw std::runtime_error("no key sent");
    close(keys[1]);
  }
  // A whole run takes seconds: one that has not ended in 40 more is
  // ended, and the test says so, rather than waited for without end.
  const auto deadline = start + std::chrono::seconds(40) + key_after;
  while (!reaped) {
    const pid_t got = waitpid(child, &status, WNOHANG);
    if (got == child) break;
    if (got < 0 && errno != EINTR) throw std::runtime_error("cannot wait for the program");
    if (std::chrono::steady_clock::now() > deadline) {
      // The whole session it was started in: a wrapper's (strace's)
      // program too, which would outlive the wrapper.
      kill(-child, SIGKILL);
      waitpid(child, &status, 0);
      unlink(out_file.c_str());
      unlink(err_file.c_str());
      throw std::runtime_error("the program did not end within 40 s of its run");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }

  run.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  rusage after = {};
  getrusage(RUSAGE_CHILDREN, &after);
  auto ms = [](const timeval& t) { return t.tv_sec * 1000L + t.tv_usec / 1000L; };
  run.cpu = std::chrono::milliseconds(ms(after.ru_utime) + ms(after.ru_stime) -
                                      ms(before.ru_utime) - ms(before.ru_stime));
  if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  run.output = slurp(out_file);
  run.errors = slurp(err_file);
  unlink(out_file.c_str());
  unlink(err_file.c_str());
  return run;
}
