// The console on a POSIX terminal.  There is no command interpreter to ask
// for "CLS" or "PAUSE" here, so both are done directly on the terminal.
//
// The terminal's settings are changed twice: echo is off while the frames
// play (when the program both reads and draws on the terminal), and one-key
// mode is on while the prompt waits.  Whatever ends the program (but
// SIGKILL, which no program can catch), the settings it found are put
// back: the normal end does it, and so does a handler for each signal that
// would otherwise end or stop the program with the terminal changed.  The handler changes nothing
// about what the signal does: it puts the settings back, then lets the signal take its default
// action.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#if __has_include(<sys/prctl.h>)
#include <sys/prctl.h>
#endif
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string_view>

#include "player/console.h"

namespace {

bool out_is_terminal = false;

// Home the cursor, erase the screen, erase the scrollback: what clear(1)
// sends to an xterm-like terminal.
constexpr std::string_view clear_screen = "\033[H\033[2J\033[3J";

// The settings of the terminal on standard input as the program found
// them, and the ones it wants there now: null while it has not changed
// them, else quieted (no echo while the frames play) or keyed (one key at
// the prompt).  The signal handlers read `wanted`, so it is a lock-free
// atomic, set only once the settings it points to are filled in.
termios saved;
termios quieted;
termios keyed;
std::atomic<const termios*> wanted{nullptr};
static_assert(std::atomic<const termios*>::is_always_lock_free);

// The signals that end a program by default, and the handler that puts
// the terminal back before they do.
constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2};

// Only the terminal's foreground job changes its settings: the shell owns
// them while the program runs in the background, and a background job that
// tried would be stopped by the kernel (SIGTTOU), even on its way out.
bool in_foreground() { return tcgetpgrp(STDIN_FILENO) == getpgrp(); }

// Async-signal-safe, like everything the handlers call.  TCSANOW, because
// output held back (by Ctrl-S, say) must not keep the program from ending.
void put_back() {
  if (wanted.load() != nullptr && in_foreground()) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

// In the background nothing is applied: the shell sends SIGCONT again with
// fg.
void apply_wanted() {
  const termios* settings = wanted.load();
  if (settings != nullptr && in_foreground()) tcsetattr(STDIN_FILENO, TCSANOW, settings);
}

void handle(int signal_number, void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  // A write of a frame that a stop and continue interrupts goes on as if
  // nothing had happened, rather than failing and losing the frame.
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  // One handler at a time: none of them runs in the middle of another.
  for (int s : ending_signals) sigaddset(&action.sa_mask, s);
  sigaddset(&action.sa_mask, SIGTSTP);
  sigaddset(&action.sa_mask, SIGCONT);
  sigaction(signal_number, &action, nullptr);
}

void default_action(int signal_number) {
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
}

void on_ending_signal(int signal_number) {
  put_back();
  default_action(signal_number);
  // Blocked while this handler runs: it ends the program as soon as the
  // handler returns, just as it would have without the handler.
  raise(signal_number);
}

void on_stop(int) {
  const int saved_errno = errno;
  put_back();
  default_action(SIGTSTP);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);  // stops here, until continued
  // Continued, or the stop was dropped (a process group with no shell to
  // continue it is never stopped): back to the way the program was.
  sigprocmask(SIG_BLOCK, &stop, nullptr);
  handle(SIGTSTP, on_stop);
  apply_wanted();
  errno = saved_errno;
}

// A job-control shell puts its own settings back while a job is stopped,
// and also after a stop the program did not see (SIGSTOP).
void on_continue(int) {
  const int saved_errno = errno;
  apply_wanted();
  errno = saved_errno;
}

bool ignored(int signal_number) {
  struct sigaction current = {};
  sigaction(signal_number, nullptr, &current);
  return current.sa_handler == SIG_IGN;
}

// Handlers for the signals that end or stop the program.  A signal that
// was ignored when the program started (under nohup, say) stays ignored.
void install_handlers() {
  for (int s : ending_signals) {
    if (!ignored(s)) handle(s, on_ending_signal);
  }
  if (!ignored(SIGTSTP)) handle(SIGTSTP, on_stop);
  handle(SIGCONT, on_continue);
}

// Says what is wanted, then sets it: a signal in between puts the saved
// settings back, which is right either way.
void enter(const termios& settings, int when) {
  wanted.store(&settings);
  tcsetattr(STDIN_FILENO, when, &settings);
}

// The other way round on the way out: the settings, then what is wanted.
void leave() {
  // TCSAFLUSH drops what is left of the key (the rest of an arrow key's
  // sequence), so that it does not spill into the shell afterwards.
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
  wanted.store(nullptr);
}

// True when standard input and standard output are the same terminal.
bool reads_and_draws_on_terminal() {
  struct stat in, out;
  if (isatty(STDIN_FILENO) != 1 || isatty(STDOUT_FILENO) != 1) return false;
  if (fstat(STDIN_FILENO, &in) != 0 || fstat(STDOUT_FILENO, &out) != 0) return false;
  return in.st_rdev == out.st_rdev;
}

// Errors are not looked at: a prompt that cannot be shown changes nothing.
void write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Opens the controlling terminal for the prompt, on a descriptor above the
// standard three so that it never stands in for a closed standard output.
int open_terminal() {
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0 || fd > STDERR_FILENO) return fd;
  const int high = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  close(fd);
  return high;
}

// Reads one byte.  End of input or an error ends the wait at once; input
// left non-blocking by another program is waited for all the same.
void read_byte() {
  char c;
  for (;;) {
    if (read(STDIN_FILENO, &c, 1) >= 0) return;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return;
    pollfd in = {STDIN_FILENO, POLLIN, 0};
    if (poll(&in, 1, -1) < 0 && errno != EINTR) return;
    if ((in.revents & POLLNVAL) != 0) return;
  }
}

// One-key mode: each key is read as soon as it is pressed, without Enter
// and without echo.  With ISIG off, Ctrl-C is a key like any other; with
// IXON off, so are Ctrl-S and Ctrl-Q.  Keys typed during the animation are
// dropped (TCSAFLUSH): the prompt waits for a key pressed after it shows.
// False if standard input is not a terminal.
bool enter_key_mode() {
  if (isatty(STDIN_FILENO) != 1) return false;
  if (wanted.load() == nullptr) {
    // Started in the background: wait to be brought to the foreground, as
    // any job that reads the terminal does, and save the settings then.
    if (!in_foreground()) raise(SIGTTIN);
    if (tcgetattr(STDIN_FILENO, &saved) != 0) return false;
  }
  keyed = saved;
  keyed.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
  keyed.c_iflag &= ~static_cast<tcflag_t>(IXON);
  keyed.c_cc[VMIN] = 1;
  keyed.c_cc[VTIME] = 0;
  enter(keyed, TCSAFLUSH);
  return true;
}

// Shows the prompt's text on the terminal.  When standard output is the
// terminal, it goes through standard output, so the last clear and the
// prompt go out together; otherwise it goes to the controlling terminal,
// if there is one, and never into the redirected output.
void show(int terminal, std::string_view text) {
  if (terminal == STDOUT_FILENO) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  } else if (terminal >= 0) {
    write_all(terminal, text);
  }
}

}  // namespace

void console::prepare() {
  // Output that cannot be written (a reader that has gone, a file size
  // limit reached) must not end the run: writes just fail.
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, nullptr);
  sigaction(SIGXFSZ, &ignore, nullptr);
#ifdef PR_SET_TIMERSLACK
  // Wake from each hold as close to its end as the kernel can, so that the
  // run keeps its pace over all 32 frames.  Where this cannot be set, the
  // default slack (a few tens of microseconds) does little harm.
  prctl(PR_SET_TIMERSLACK, 1UL);
#endif
  out_is_terminal = isatty(STDOUT_FILENO) == 1;
  install_handlers();
  // Keys typed while the frames play must not mark the picture.  When the
  // frames go elsewhere, the terminal may belong to another program (a
  // pager), so it is left as it is until the prompt; so it is when the
  // program plays in the background.
  if (reads_and_draws_on_terminal() && in_foreground() && tcgetattr(STDIN_FILENO, &saved) == 0) {
    quieted = saved;
    quieted.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
    enter(quieted, TCSANOW);
  }
}

void console::hold(unsigned hold_ms) {
  // Sleeps for what is left until a deadline, so that neither a signal
  // nor a short sleep cuts the hold short.
  timespec deadline;
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += static_cast<time_t>(hold_ms / 1000);
  deadline.tv_nsec += static_cast<long>(hold_ms % 1000) * 1000000L;
  if (deadline.tv_nsec >= 1000000000L) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1000000000L;
  }
  for (;;) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    timespec left = {deadline.tv_sec - now.tv_sec, deadline.tv_nsec - now.tv_nsec};
    if (left.tv_nsec < 0) {
      left.tv_sec -= 1;
      left.tv_nsec += 1000000000L;
    }
    if (left.tv_sec < 0 || (left.tv_sec == 0 && left.tv_nsec == 0)) return;
    nanosleep(&left, nullptr);  // early on a signal: the loop sleeps the rest
  }
}

void console::clear() {
  // Into the buffer only: it goes out with the next frame, or with the
  // prompt after the last one.  A file or a pipe gets no clear at all.
  if (out_is_terminal) {
    std::fwrite(clear_screen.data(), 1, clear_screen.size(), stdout);
  }
}

void console::pause() {
  // One-key mode comes first, so that a key pressed the moment the prompt
  // shows is already read the new way.
  const bool key_mode = enter_key_mode();
  const int terminal = out_is_terminal ? STDOUT_FILENO : open_terminal();
  show(terminal, console::pause_prompt);
  read_byte();  // a key; or, from a pipe or a file, one byte or its end
  if (key_mode) leave();
  show(terminal, "\n");
  if (terminal > STDERR_FILENO) close(terminal);
}
