// The console on a POSIX terminal, which has no command interpreter to
// ask for "CLS" or "PAUSE": each picture is written over the last one in
// place, in one write, so that no terminal ever shows the screen wiped.
// The user's lines are kept above frame 1 and scrolled into the history
// at the first clear; every write is waited through, never lost to a
// terminal that is slow or held by Ctrl-S.
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <sys/stat.h>
#if __has_include(<sys/prctl.h>)
#include <sys/prctl.h>
#endif
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <limits>
#include <string_view>

#include "player/console.h"
#include "player/terminal-posix.h"

// The build asks for 64-bit times and file offsets, which a 32-bit system
// with the GNU C library has from 2.34 on: its clock and sleeps, and
// stat(), would otherwise stop working in 2038.
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
static_assert(sizeof(time_t) == 8 && sizeof(off_t) == 8, "built with 32-bit times or offsets");
#endif

namespace {

bool out_is_terminal = false;
// A terminal that takes cursor control: every one but a dumb one.
bool draws_in_place = false;
// Set by a clear: what is on screen is to be replaced by what comes next.
bool replace_screen = false;
// Until the first clear, frame 1 stands below the user's lines.
bool below_the_users_lines = true;
// No picture has been drawn yet.
bool first_picture = true;
// How many rows the last picture drew that the cursor stands below: a
// frame's every row, each ended with a line feed; none of the prompt's,
// whose line the cursor waits on.
std::size_t rows_drawn = 0;

// What an xterm-like terminal understands: cursor to the top left, erase
// to the end of the line, erase from the cursor to the end of the screen,
// autowrap off and on, and (with a count between them) cursor up.
constexpr std::string_view home = "\033[H";
constexpr std::string_view erase_line = "\033[K";
constexpr std::string_view erase_below = "\033[J";
constexpr std::string_view wrap_off = "\033[?7l", wrap_on = "\033[?7h";
constexpr std::string_view csi = "\033[", up = "A";
// Made at compile time, as every text here is: a string_view made from a
// C string while the program runs would have clang++ tie the program to
// libstdc++ for nothing.
constexpr std::string_view carriage_return = "\r", line_feed = "\n", blank = " ";
// A carriage return, then up by at most a frame's rows (two digits).
constexpr std::size_t most_back_up = 1 + csi.size() + 2 + up.size();
static_assert(rows_per_frame < 100);

// The most line feeds the first clear can need: a window's whole height.
constexpr std::size_t most_line_feeds = std::numeric_limits<decltype(winsize::ws_row)>::max();
// The most blanks the first picture starts with: a window's whole width.
constexpr std::size_t most_blanks = std::numeric_limits<decltype(winsize::ws_col)>::max();

// The text of one write, laid out in place: nothing is allocated while the
// frames play.  A picture starts with the way back to the last one's top
// left (the first clear's line feeds and home, or the move up) and may be
// wrapped in autowrap off and on.  The prompt, one line, is a smaller
// picture.
constexpr std::size_t most_picture =
    wrap_off.size() +
    std::max({most_line_feeds + home.size(), most_back_up, most_blanks + carriage_return.size()}) +
    rows_per_frame * (max_row_length + erase_line.size() + 1) + erase_below.size() + wrap_on.size();
static_assert(console::pause_prompt.size() < rows_per_frame * max_row_length);
char out_text[most_picture];
std::size_t out_size = 0;

void add(std::string_view piece) {
  const std::size_t n = std::min(piece.size(), sizeof out_text - out_size);
  if (n == 0) return;  // an empty row may have no characters at all to copy
  std::memcpy(out_text + out_size, piece.data(), n);
  out_size += n;
}

// A control sequence with a count of at most two digits: CSI n final.
void add_sequence(std::size_t count, std::string_view final) {
  const char digits[] = {static_cast<char>('0' + count / 10 % 10),
                         static_cast<char>('0' + count % 10)};
  add(csi);
  add(count < 10 ? std::string_view(digits + 1, 1) : std::string_view(digits, 2));
  add(final);
}

// The window's size, read afresh for each picture so that a resize shows
// at the next one; 0 by 0 where it is not known.
struct Window {
  std::size_t rows = 0, columns = 0;
  bool known() const { return rows != 0; }
};

Window window() {
  winsize size = {};
  if (!draws_in_place || ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return {};
  // A terminal that says 0 rows or 0 columns does not know its size.
  if (size.ws_row == 0 || size.ws_col == 0) return {};
  return {size.ws_row, size.ws_col};
}

// A row as it fits on one line of the window.  The trailing blanks go:
// the erase after the row stands for them.
std::string_view fitted(std::string_view row, const Window& window) {
  row = visible(row);
  return window.known() ? row.substr(0, window.columns) : row;
}

// Back to the top left of the last picture: the window's top left, or,
// where the size is not known, the start of the line and up by the rows
// the picture drew.  A move up is relative, so it holds even where
// writing frame 1 scrolled the window.
void add_back_to_the_last_picture(const Window& window) {
  if (window.known()) {
    add(home);
    return;
  }
  add(carriage_return);
  if (rows_drawn > 0) add_sequence(rows_drawn, up);
}

// Starts a picture's write.  Where the size is not known a row may be
// wider than the window, and one that wrapped would move every picture
// after it down: autowrap is off within the write, and only there.
void begin_picture(const Window& window) {
  if (draws_in_place && !window.known()) add(wrap_off);
}

void end_picture(const Window& window) {
  if (draws_in_place && !window.known()) add(wrap_on);
}

// The way to where a picture starts: over what is shown if a clear asked
// for it, else where the cursor is.  After a stop and continue at an
// unknown size the shell has written below the last picture, so the next
// is drawn below that, as frame 1 was.
void add_way_in(const Window& window, bool continued) {
  if (first_picture && window.known()) {
    // A line the user left unfinished (`printf 'Loading: '; snowman`), or
    // keys typed ahead, leave the cursor after them: the first picture
    // starts on the next line, so that they stay.  A line's worth of
    // blanks, then a carriage return, moves to a new line only where the
    // cursor was not at the start of one, as a shell does it, without
    // asking the terminal anything.
    for (std::size_t n = window.columns; n > 0; --n) add(blank);
    add(carriage_return);
  }
  first_picture = false;
  if (replace_screen && !window.known() && continued) {
    below_the_users_lines = true;
  } else if (replace_screen) {
    if (window.known() && below_the_users_lines && window.rows > rows_drawn) {
      // From the line below the last picture, these line feeds scroll
      // just the lines above it into the history, whichever line it
      // started on.
      for (std::size_t n = window.rows - 1 - rows_drawn; n > 0; --n) add(line_feed);
    }
    // Until a known size lets them scroll away, the user's lines stay
    // above the picture, which is drawn where the last one was.
    if (window.known()) below_the_users_lines = false;
    add_back_to_the_last_picture(window);
  }
  replace_screen = false;
}

// Adds a frame's rows where add_way_in() has led.  The old picture is
// erased row by row, each row to the right of the new one's text: urxvt
// shows the window blank for a moment when a large part of it is erased
// at once.  Only the space below the picture, where nothing is drawn, is
// erased in one go.
void lay_out(const std::array<std::string_view, rows_per_frame>& rows, const Window& window) {
  // The window's last line is left for the cursor: a line feed there
  // would scroll.
  const std::size_t most_rows = window.known() ? window.rows - 1 : rows.size();
  rows_drawn = 0;
  for (std::string_view row : rows) {
    if (rows_drawn == most_rows) break;
    if (draws_in_place) {
      row = fitted(row, window);
      add(row);
      // A row that fills its line leaves the cursor on the last column
      // (xterm), where an erase would take that character with it.  Any
      // other row, an empty one too, erases what the last picture left.
      if (!window.known() || row.size() < window.columns) add(erase_line);
    } else {
      add(row);
    }
    add(line_feed);
    ++rows_drawn;
  }
  if (draws_in_place) add(erase_below);
}

// Waits until fd can be written to.  select(), because it works on
// terminals everywhere; macOS's poll() does not.  False if it cannot wait.
bool wait_until_writable(int fd) {
  if (fd < 0 || fd >= FD_SETSIZE) return false;
  for (;;) {
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(fd, &ready);
    const int n = select(fd + 1, nullptr, &ready, nullptr, nullptr);
    if (n > 0) return true;
    if (n < 0 && errno != EINTR) return false;
  }
}

// Writes all of text.  A write cut short goes on where it stopped, one
// that a signal interrupts is made again, and a descriptor that takes no
// output for now (a terminal left non-blocking, with output held back by
// Ctrl-S) is waited on until it does.  Any other error (a full disk, a
// closed output, a reader that has gone) drops the rest, and the run goes
// on as if it had been written: such failures are not looked at.
void write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = write(fd, text.data(), text.size());
    if (n > 0) {
      text.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && wait_until_writable(fd)) {
      continue;
    } else {
      return;
    }
  }
}

// A descriptor above the standard three for the same open file as fd, so
// that it never stands in for a closed standard output; fd is closed.
int moved_high(int fd) {
  if (fd < 0 || fd > STDERR_FILENO) return fd;
  const int high = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  close(fd);
  return high;
}

// Opens the terminal the key comes from, to show the prompt there:
// standard input's, if it is one, else the controlling terminal.  A
// terminal that another user owns (after su) cannot be opened by its name,
// but standard input may be open for writing too, and the controlling
// terminal opens for anyone; either serves where it is that terminal.  -1
// if there is none.
int open_terminal() {
  constexpr int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC;
  if (isatty(STDIN_FILENO) != 1) return moved_high(open("/dev/tty", flags));
  char name[PATH_MAX];
  if (ttyname_r(STDIN_FILENO, name, sizeof name) == 0) {
    const int fd = open(name, flags);
    if (fd >= 0) return moved_high(fd);
  }
  const int access = fcntl(STDIN_FILENO, F_GETFL) & O_ACCMODE;
  if (access == O_WRONLY || access == O_RDWR) {
    return fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  }
  // The controlling terminal, where standard input is that terminal: only
  // there does it have a foreground process group to tell.
  if (tcgetpgrp(STDIN_FILENO) == -1) return -1;
  return moved_high(open("/dev/tty", flags));
}

// One plain sleep of the whole hold, for a clock or a nanosleep that
// fails: select() with nothing to watch just waits.  Interrupted by a
// signal, it waits again for what is left where the system says so (as
// Linux does), else for the whole time again: longer, never shorter.
void plain_sleep(unsigned hold_ms) {
  timeval left = {static_cast<time_t>(hold_ms / 1000),
                  static_cast<suseconds_t>(hold_ms % 1000) * 1000};
  while (select(0, nullptr, nullptr, nullptr, &left) < 0 && errno == EINTR) {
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
  // run keeps its pace over all the frames.  Where this cannot be set, the
  // default slack (a few tens of microseconds) does little harm.
  prctl(PR_SET_TIMERSLACK, 1UL);
#endif
  out_is_terminal = isatty(STDOUT_FILENO) == 1;
  const char* const term = getenv("TERM");
  draws_in_place = out_is_terminal && (term == nullptr || std::strcmp(term, "dumb") != 0);
  terminal::watch_signals();
  terminal::quiet();
}

void console::draw(const Frame& frame) {
  const Window now = window();
  out_size = 0;
  begin_picture(now);
  add_way_in(now, terminal::continued());
  lay_out(frame.rows, now);
  end_picture(now);
  write_all(STDOUT_FILENO, {out_text, out_size});
}

void console::hold(unsigned hold_ms) {
  // Sleeps for what is left until a deadline, so that neither a signal
  // nor a short sleep cuts the hold short.
  timespec deadline;
  if (clock_gettime(CLOCK_MONOTONIC, &deadline) != 0) {
    plain_sleep(hold_ms);
    return;
  }
  deadline.tv_sec += static_cast<time_t>(hold_ms / 1000);
  deadline.tv_nsec += static_cast<long>(hold_ms % 1000) * 1000000L;
  if (deadline.tv_nsec >= 1000000000L) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1000000000L;
  }
  for (;;) {
    timespec now;
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) {
      plain_sleep(hold_ms);
      return;
    }
    timespec left = {deadline.tv_sec - now.tv_sec, deadline.tv_nsec - now.tv_nsec};
    if (left.tv_nsec < 0) {
      left.tv_sec -= 1;
      left.tv_nsec += 1000000000L;
    }
    if (left.tv_sec < 0 || (left.tv_sec == 0 && left.tv_nsec == 0)) return;
    // Early on a signal: the loop sleeps the rest.
    if (nanosleep(&left, nullptr) != 0 && errno != EINTR) {
      plain_sleep(hold_ms);
      return;
    }
  }
}

void console::clear() {
  // Nothing is written yet: the next frame, or the prompt after the last
  // one, takes the place of what is shown.  A file, a pipe or a dumb
  // terminal has nothing to clear.
  replace_screen = draws_in_place;
}

namespace {

// Where the prompt goes: on the terminal that shows the frames, it takes
// the last frame's place; otherwise it goes to the terminal the key comes
// from, if there is one, and never into the redirected output.  -1 if
// there is nowhere.
int prompt_terminal() { return out_is_terminal ? STDOUT_FILENO : open_terminal(); }

// How the prompt is laid out: on a terminal that draws in place, as a
// picture of one line, alone at the top left (or, after a continue at an
// unknown size, below what the shell wrote), with the cursor waiting just
// after its text.  No line feed follows it, so that it stays on the screen
// in a window of any height.  A dumb terminal gets it on a line of its own
// after the rows, and another terminal gets it added to what it shows.
void lay_out_prompt(bool continued) {
  out_size = 0;
  if (!draws_in_place) {
    add(console::pause_prompt);
    return;
  }
  const Window now = window();
  begin_picture(now);
  add_way_in(now, continued);
  // (Cut without substr(), whose check for a start past the end would
  // bring in libstdc++ for nothing: the C library alone, as everywhere.)
  constexpr std::string_view prompt = console::pause_prompt;
  const std::size_t shown = now.known() ? std::min(prompt.size(), now.columns) : prompt.size();
  // Where the text fills its line, xterm leaves the cursor on the last
  // column, where the erase would take that character: the erase comes
  // before the last character instead.
  const bool fills_line = now.known() && shown == now.columns;
  add({prompt.data(), fills_line ? shown - 1 : shown});
  add(erase_below);
  if (fills_line) add({prompt.data() + shown - 1, 1});
  rows_drawn = 0;
  end_picture(now);
}

// Shows the prompt on fd, where there is one.
void show_prompt(int fd, bool continued) {
  if (fd < 0) return;
  lay_out_prompt(continued);
  write_all(fd, {out_text, out_size});
}

// Whether the frames went into a pipe whose reader is still there (a
// pager), or whose reader has gone.  poll(), which works on pipes
// everywhere, reports a pipe with no reader left as an error or a hang-up.
bool frames_into_a_pipe() {
  struct stat out;
  return fstat(STDOUT_FILENO, &out) == 0 && (S_ISFIFO(out.st_mode) || S_ISSOCK(out.st_mode));
}

bool reader_gone() {
  pollfd out = {STDOUT_FILENO, 0, 0};
  return poll(&out, 1, 0) == 1 && (out.revents & (POLLERR | POLLHUP)) != 0;
}

// The prompt went to a terminal that the pipe's reader, a pager, has on
// its own screen: once the pager has gone, the terminal shows its own
// screen again, without the prompt.
bool behind_a_pager = false;

// How often the pager is looked for while the prompt waits.
constexpr timespec pager_look = {0, 100 * 1000 * 1000};

// Waits until a key can be read, drawing the prompt again on each continue
// (SIGCONT) meanwhile, since the shell has written over it or below it,
// and once a pager the prompt stood behind has gone.  The continue is held
// off outside the wait itself, so that none comes between the look and
// the wait.  pselect(), as select() above, for terminals everywhere.
// False if it cannot wait.
bool wait_for_input(int shows_prompt) {
  sigset_t continue_signal, before;
  sigemptyset(&continue_signal);
  sigaddset(&continue_signal, SIGCONT);
  sigprocmask(SIG_BLOCK, &continue_signal, &before);
  int n;
  do {
    if (terminal::continued()) {
      replace_screen = draws_in_place;
      show_prompt(shows_prompt, true);
    }
    if (behind_a_pager && reader_gone()) {
      behind_a_pager = false;
      // From the start of its line: the terminal shows what it showed
      // before the pager, or, where the pager left its screen, the prompt
      // drawn over itself.
      out_size = 0;
      add(carriage_return);
      add(console::pause_prompt);
      write_all(shows_prompt, {out_text, out_size});
    }
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(STDIN_FILENO, &ready);
    n = pselect(STDIN_FILENO + 1, &ready, nullptr, nullptr, behind_a_pager ? &pager_look : nullptr,
                &before);
  } while ((n < 0 && errno == EINTR) || n == 0);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  return n > 0;
}

// The wait for the key: one byte, from a terminal a key, from a pipe or a
// file one byte or its end.  Without one-key mode (the mode could not be
// had), a line ends the wait.  End of input or an error ends it at once;
// input left non-blocking by another program is waited for all the same.
// Keys from a terminal where the prompt cannot be shown are not waited
// for: nobody would know to press one.
void wait_for_key(int shows_prompt) {
  if (shows_prompt < 0 && isatty(STDIN_FILENO) == 1) return;
  char c;
  for (;;) {
    const bool waited = wait_for_input(shows_prompt);
    if (read(STDIN_FILENO, &c, 1) >= 0) return;
    if (!waited || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) return;
  }
}

// The prompt's line is ended, as the shell expects to find it.
void end_prompt_line(int shows_prompt) {
  if (shows_prompt < 0) return;
  terminal::prompt_shown_on(-1);
  write_all(shows_prompt, line_feed);
  if (shows_prompt > STDERR_FILENO) close(shows_prompt);
}

}  // namespace

void console::pause() {
  // One-key mode comes first, so that a key pressed the moment the prompt
  // shows is already read the new way.
  terminal::take_keys();
  const int shows_prompt = prompt_terminal();
  // Said first: a signal that comes as soon as the prompt shows finds its
  // line to end.
  if (shows_prompt >= 0) terminal::prompt_shown_on(shows_prompt);
  show_prompt(shows_prompt, terminal::continued());
  behind_a_pager =
      shows_prompt >= 0 && shows_prompt != STDOUT_FILENO && frames_into_a_pipe() && !reader_gone();
  wait_for_key(shows_prompt);
  terminal::put_back();
  end_prompt_line(shows_prompt);
}
