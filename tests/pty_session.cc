#include "tests/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
// pidfd, where the system has it (Linux); elsewhere kill(2) is all there is.
#if defined(__linux__) && __has_include(<sys/syscall.h>)
#include <sys/syscall.h>
#define SNOWMAN_HAS_PIDFD 1
#endif
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace {

// The signals a program may handle or ignore; a job starts with each of
// them at its default action and none blocked, whatever the test runner
// was started with.
constexpr int job_signals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGALRM, SIGUSR1,
                               SIGUSR2, SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT, SIGPIPE};

void default_signals() {
  for (int s : job_signals) signal(s, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Each line a test prints goes out at once: a test that hangs and is
// ended by the runner has still said what it saw up to there.
[[maybe_unused]] const bool lines_go_out_at_once = std::setvbuf(stdout, nullptr, _IOLBF, 0) == 0;

// The job, for the stand-in's bg.
pid_t the_job = -1;

// bg, asked for with SIGUSR1: the terminal's foreground is the stand-in's
// again, and the job goes on.
void on_bg(int) {
  const int saved_errno = errno;
  tcsetpgrp(STDIN_FILENO, getpgrp());
  kill(-the_job, SIGCONT);
  errno = saved_errno;
}

// fg, asked for with SIGUSR2: the job is the terminal's foreground, and
// goes on (a shell continues it whether or not it was stopped).
void on_fg(int) {
  const int saved_errno = errno;
  tcsetpgrp(STDIN_FILENO, the_job);
  kill(-the_job, SIGCONT);
  errno = saved_errno;
}

// Ends the way the program ended.
[[noreturn]] void end_like(int status) {
  if (WIFEXITED(status)) _exit(WEXITSTATUS(status));
  const int s = WTERMSIG(status);
  default_signals();
  raise(s);
  _exit(128 + s);
}

}  // namespace

PtySession::PtySession(const std::vector<std::string>& command,
                       const std::vector<std::string>& extra_env,
                       const std::function<void()>& before_start, int rows, int columns) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  const std::string slave_name = ptsname(master_);
  slave_ = open(slave_name.c_str(), O_RDWR | O_NOCTTY);
  if (slave_ < 0) throw std::runtime_error("cannot open " + slave_name);
  winsize size = {};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(master_, TIOCSWINSZ, &size);
  tcgetattr(slave_, &initial_);
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);

  std::vector<std::string> argv_text = command;
  std::vector<char*> argv;
  for (std::string& arg : argv_text) argv.push_back(arg.data());
  argv.push_back(nullptr);
  auto is_term = [](std::string_view e) { return e.substr(0, 5) == "TERM=" || e == "TERM"; };
  std::vector<std::string> env_text;
  for (char** e = environ; *e != nullptr; ++e) {
    if (!is_term(*e)) env_text.emplace_back(*e);
  }
  if (std::none_of(extra_env.begin(), extra_env.end(), is_term))
    env_text.emplace_back("TERM=xterm");
  for (const std::string& e : extra_env) {
    if (e != "TERM") env_text.push_back(e);
  }
  std::vector<char*> envp;
  for (std::string& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);

  int pid_pipe[2];
  if (pipe(pid_pipe) != 0) throw std::runtime_error("pipe failed");

  started_ = Clock::now();
  leader_ = fork();
  if (leader_ < 0) throw std::runtime_error("fork failed");
  if (leader_ == 0) {
    // The shell's stand-in: leads a new session on the terminal.
    close(pid_pipe[0]);
    setsid();
    const int tty = open(slave_name.c_str(), O_RDWR);
#ifdef TIOCSCTTY
    ioctl(tty, TIOCSCTTY, 0);
#endif
    dup2(tty, STDIN_FILENO);
    dup2(tty, STDOUT_FILENO);
    dup2(tty, STDERR_FILENO);
    if (tty > STDERR_FILENO) close(tty);
    const rlimit no_core = {0, 0};  // a program ended by SIGQUIT leaves no core file
    setrlimit(RLIMIT_CORE, &no_core);
    // Taking the terminal back from the background, as a shell does, is
    // not a reason to stop.
    signal(SIGTTOU, SIG_IGN);
    const pid_t job = fork();
    if (job < 0) _exit(126);
    if (job == 0) {
      // The job: its own process group, in the terminal's foreground.
      close(pid_pipe[1]);
      setpgid(0, 0);
      signal(SIGTTOU, SIG_IGN);
      tcsetpgrp(STDIN_FILENO, getpid());
      default_signals();
      if (before_start) before_start();
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
    setpgid(job, job);
    the_job = job;
    struct sigaction bg = {};
    bg.sa_handler = on_bg;
    sigemptyset(&bg.sa_mask);
    sigaction(SIGUSR1, &bg, nullptr);
    struct sigaction fg = bg;
    fg.sa_handler = on_fg;
    sigaction(SIGUSR2, &fg, nullptr);
    if (write(pid_pipe[1], &job, sizeof job) != sizeof job) _exit(126);
    close(pid_pipe[1]);
    int status = 0;
    while (waitpid(job, &status, 0) < 0) {
      if (errno != EINTR) _exit(126);
    }
    end_like(status);
  }
  close(pid_pipe[1]);
  pollfd started = {pid_pipe[0], POLLIN, 0};
  const ssize_t got =
      poll(&started, 1, 10000) == 1 ? read(pid_pipe[0], &program_, sizeof program_) : -1;
  close(pid_pipe[0]);
  if (got != sizeof program_) {
    kill(leader_, SIGKILL);
    waitpid(leader_, nullptr, 0);
    throw std::runtime_error("the shell's stand-in did not start the program within 10 s");
  }
#if defined(SNOWMAN_HAS_PIDFD) && defined(SYS_pidfd_open)
  // The program is signalled through a descriptor of its own, where the
  // system has them: once it has ended, its number may soon be another
  // process's (another test's), which a late signal must never reach.
  // (Called directly: not every C library here declares it for C++.)
  program_fd_ = static_cast<int>(syscall(SYS_pidfd_open, program_, 0));
#endif
}

PtySession::~PtySession() {
  if (leader_ > 0 && !status_) {
    signal_program(SIGKILL);
    // And the rest of the job, which it leads: a program traced by strace
    // is strace's child, and would run on after strace was killed.
    kill(-program_, SIGKILL);
    kill(leader_, SIGKILL);
    // SIGKILL ends it at once; a stand-in that has not ended in 10 s is
    // left, and said so, rather than waited for without end.
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    bool ended = false;
    while (!(ended = waitpid(leader_, nullptr, WNOHANG) != 0) && Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!ended) {
      std::fprintf(stderr, "the shell's stand-in %d did not end within 10 s of SIGKILL\n",
                   static_cast<int>(leader_));
    }
  }
  close(master_);
  close(slave_);
  if (program_fd_ >= 0) close(program_fd_);
}

int PtySession::signal_program(int signal_number) {
#if defined(SNOWMAN_HAS_PIDFD) && defined(SYS_pidfd_send_signal)
  if (program_fd_ >= 0) {
    return static_cast<int>(syscall(SYS_pidfd_send_signal, program_fd_, signal_number, nullptr, 0));
  }
#endif
  return kill(program_, signal_number);
}

bool PtySession::read_some(std::chrono::milliseconds timeout) {
  pollfd p = {master_, POLLIN, 0};
  // A wait already over is no wait: to poll, a negative time is forever.
  if (poll(&p, 1, std::max(0, static_cast<int>(timeout.count()))) <= 0) return false;
  char buffer[8192];
  const ssize_t n = read(master_, buffer, sizeof buffer);
  if (n <= 0) return false;
  chunks_.push_back({Clock::now(), output_.size()});
  output_.append(buffer, static_cast<std::size_t>(n));
  return true;
}

bool PtySession::wait_for(std::string_view text, std::chrono::milliseconds timeout) {
  return wait_until(
      [text](const std::string& output) { return output.find(text) != std::string::npos; },
      timeout);
}

bool PtySession::wait_until(const std::function<bool(const std::string&)>& done,
                            std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!done(output_)) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    if (!read_some(std::min(left, std::chrono::milliseconds(50))) && !running()) {
      while (read_some(std::chrono::milliseconds(0))) {
      }
      return done(output_);
    }
  }
  return true;
}

void PtySession::read_for(std::chrono::milliseconds how_long) {
  // What is left is read from the clock once a turn: read twice, the
  // second reading could be past the deadline that the first was before.
  const auto deadline = Clock::now() + how_long;
  for (auto left = how_long; left.count() > 0;
       left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())) {
    read_some(left);
  }
}

void PtySession::type(std::string_view keys) {
  if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
    throw std::runtime_error("typing failed");
  }
}

void PtySession::send(int signal_number) {
  if (signal_program(signal_number) != 0) throw std::runtime_error("kill failed");
}

void PtySession::shell_writes(std::string_view text) {
  if (write(slave_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    throw std::runtime_error("the shell's words were not written");
  }
}

void PtySession::to_background() {
  if (kill(leader_, SIGUSR1) != 0) throw std::runtime_error("bg failed");
}

void PtySession::to_foreground() {
  if (kill(leader_, SIGUSR2) != 0) throw std::runtime_error("fg failed");
}

std::size_t PtySession::resize(int rows, int columns) {
  winsize size = {};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  if (ioctl(master_, TIOCSWINSZ, &size) != 0) throw std::runtime_error("resize failed");
  return output_.size();
}

bool PtySession::running() {
  if (status_) return false;
  int status = 0;
  if (waitpid(leader_, &status, WNOHANG) != leader_) return true;
  if (WIFSIGNALED(status)) ended_by_ = WTERMSIG(status);
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return false;
}

std::optional<int> PtySession::wait_exit(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (running() && Clock::now() < deadline) read_some(std::chrono::milliseconds(1));
  while (read_some(std::chrono::milliseconds(0))) {
  }
  return status_;
}

std::optional<bool> PtySession::stopped() const {
#ifdef __linux__
  // "PID (NAME) STATE ...", where NAME may hold blanks and brackets.
  std::ifstream stat("/proc/" + std::to_string(program_) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return std::nullopt;
  const std::size_t close = line.rfind(')');
  if (close == std::string::npos || close + 2 >= line.size()) return std::nullopt;
  return line[close + 2] == 'T';
#else
  // No /proc: ps's state column, which starts with T for a stopped process
  // on macOS and the BSDs.
  const std::string command = "ps -o stat= -p " + std::to_string(program_) + " 2>/dev/null";
  FILE* ps = popen(command.c_str(), "r");
  if (ps == nullptr) return std::nullopt;
  char state[32] = {};
  const bool read = std::fgets(state, sizeof state, ps) != nullptr;
  pclose(ps);
  if (!read) return std::nullopt;
  const std::string_view text(state);
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  return text[first] == 'T';
#endif
}

std::optional<bool> PtySession::wait_stopped(std::chrono::milliseconds timeout) const {
  const auto deadline = Clock::now() + timeout;
  while (stopped() == false && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return stopped();
}

std::string PtySession::text() const {
  std::string text;
  for (std::size_t i = 0; i < output_.size(); ++i) {
    if (output_[i] == '\r' && i + 1 < output_.size() && output_[i + 1] == '\n') continue;
    text += output_[i];
  }
  return text;
}

PtySession::Clock::time_point PtySession::arrival(std::size_t offset) const {
  auto after = std::upper_bound(chunks_.begin(), chunks_.end(), offset,
                                [](std::size_t o, const Chunk& c) { return o < c.offset; });
  if (after == chunks_.begin()) throw std::out_of_range("nothing arrived there");
  return std::prev(after)->at;
}

termios PtySession::settings() const {
  termios t = {};
  tcgetattr(slave_, &t);
  return t;
}

void PtySession::set_settings(const termios& settings) { tcsetattr(slave_, TCSANOW, &settings); }

std::string PtySession::input_left() {
  // Read without line editing, so that part of a line shows too, and
  // without waiting; the settings are then as they were.
  const termios before = settings();
  termios raw = before;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  tcsetattr(slave_, TCSANOW, &raw);
  std::string left;
  char buffer[256];
  for (ssize_t n; (n = read(slave_, buffer, sizeof buffer)) > 0;) {
    left.append(buffer, static_cast<std::size_t>(n));
  }
  tcsetattr(slave_, TCSANOW, &before);
  return left;
}

long PtySession::writes_made() const {
  // Only Linux counts them, in /proc; elsewhere the file is not there.
  std::ifstream io("/proc/" + std::to_string(program_) + "/io");
  std::string key;
  long value = -1;
  while (io >> key >> value) {
    if (key == "syscw:") return value;
  }
  return -1;
}

bool PtySession::terminal_as_found() const {
  const termios now = settings();
  return now.c_iflag == initial_.c_iflag && now.c_oflag == initial_.c_oflag &&
         now.c_cflag == initial_.c_cflag && now.c_lflag == initial_.c_lflag &&
         std::memcmp(now.c_cc, initial_.c_cc, sizeof now.c_cc) == 0;
}
