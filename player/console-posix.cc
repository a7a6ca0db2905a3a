// The console on a POSIX terminal.  There is no command interpreter to ask
// for "CLS" or "PAUSE" here, so both are done directly on the terminal.
#include <fcntl.h>
#include <signal.h>
#if __has_include(<sys/prctl.h>)
#include <sys/prctl.h>
#endif
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>

#include "player/console.h"

namespace {

bool out_is_terminal = false;

// Home the cursor, erase the screen, erase the scrollback: what clear(1)
// sends to an xterm-like terminal.
constexpr std::string_view clear_screen = "\033[H\033[2J\033[3J";
constexpr std::string_view prompt = "Press any key to continue . . . ";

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

// Reads one byte; end of input or an error ends the wait at once.
void read_byte() {
  char c;
  while (read(STDIN_FILENO, &c, 1) < 0 && errno == EINTR) {
  }
}

// Puts a terminal on standard input into one-key mode: each key is read
// as soon as it is pressed, without Enter and without echo.  With ISIG off,
// Ctrl-C is a key like any other, so no signal can leave the terminal in
// this state.  Keys typed during the animation are dropped: the prompt
// waits for a key pressed after it is shown.  False if standard input is
// not a terminal.
bool enter_key_mode(termios& saved) {
  if (tcgetattr(STDIN_FILENO, &saved) != 0) return false;
  termios raw = saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
  return true;
}

// Dropping what is left of the key (the rest of an arrow key's sequence)
// keeps it from spilling into the shell after the program has gone.
void leave_key_mode(const termios& saved) { tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved); }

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
  // A reader that has gone away must not end the run: writes just fail.
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, nullptr);
#ifdef PR_SET_TIMERSLACK
  // Wake from each hold as close to its end as the kernel can, so that the
  // run keeps its pace over all 32 frames.  Where this cannot be set, the
  // default slack (a few tens of microseconds) does little harm.
  prctl(PR_SET_TIMERSLACK, 1UL);
#endif
  out_is_terminal = isatty(STDOUT_FILENO) == 1;
}

void console::hold(unsigned hold_ms) {
  // An absolute deadline, so that a signal interrupting the sleep does not
  // cut the hold short or stretch it.
  timespec deadline;
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += static_cast<time_t>(hold_ms / 1000);
  deadline.tv_nsec += static_cast<long>(hold_ms % 1000) * 1000000L;
  if (deadline.tv_nsec >= 1000000000L) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1000000000L;
  }
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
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
  termios saved;
  const bool key_mode = enter_key_mode(saved);
  const int terminal = out_is_terminal ? STDOUT_FILENO : open_terminal();
  show(terminal, prompt);
  read_byte();  // a key; or, from a pipe or a file, one byte or its end
  if (key_mode) leave_key_mode(saved);
  show(terminal, "\n");
  if (terminal > STDERR_FILENO) close(terminal);
}
