// Keeps the terminal's settings: the ones the program found, the ones it
// wants for now, and the handlers that put the found ones back on every
// way out that can be caught.  A handler changes nothing about what its
// signal does: it puts the settings back, then lets the signal take its
// default action, so the program still ends or stops as it always would.
#include "player/terminal-posix.h"

#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace {

// The settings as the program found them, and the two it may want.
termios found;
termios quieted;  // no echo while the frames play
termios keyed;    // one key at the prompt

// Which settings the program wants now.  The signal handlers read it, so
// it is what every system lets a handler read safely, and it names a
// setting only once that setting is filled in.
constexpr sig_atomic_t untouched = 0, quiet_run = 1, one_key = 2;
volatile sig_atomic_t wanted = untouched;
const termios* const wanted_settings[] = {nullptr, &quieted, &keyed};

// The terminal whose settings the program changes: standard input's, or,
// where standard input is elsewhere (`snowman </dev/null`), standard
// output's, when the frames are drawn on the controlling terminal.
volatile sig_atomic_t tty = STDIN_FILENO;
// Echo is to go off once the program is the foreground job: it was started
// in the background, and the shell's fg brings it there.
volatile sig_atomic_t quiet_in_foreground = 0;

// Set by SIGCONT; the console reads it before each picture.
volatile sig_atomic_t was_continued = 0;
// The terminal the prompt stands on, or -1.
volatile sig_atomic_t prompt_fd = -1;

// The signals that end a program by default, with a core file or without,
// where the system has them.  SIGPIPE and SIGXFSZ are not among them: the
// console ignores both, so that output that cannot be written does not end
// the run.
constexpr int ending_signals[] = {
    SIGHUP,
    SIGINT,
    SIGQUIT,
    SIGILL,
    SIGTRAP,
    SIGABRT,
    SIGBUS,
    SIGFPE,
    SIGUSR1,
    SIGSEGV,
    SIGUSR2,
    SIGALRM,
    SIGTERM,
    SIGVTALRM,
    SIGPROF,
    SIGXCPU,
    SIGSYS,
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
#ifdef __linux__
    // Linux ends a program on these too; elsewhere SIGIO is ignored by
    // default, and SIGPWR and SIGSTKFLT may not exist.
    SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#endif
};

// Calls f with every signal that ends the program by default: the ones
// above and the realtime signals, where there are any.
template <typename F>
void for_each_ending_signal(F f) {
  for (int s : ending_signals) f(s);
#ifdef SIGRTMIN
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) f(s);
#endif
}

// Only the terminal's foreground job changes its settings: the shell owns
// them while the program runs in the background, and a background job that
// tried would be stopped by the kernel (SIGTTOU), even on its way out.  A
// terminal that is not the program's controlling terminal has no jobs:
// the program has it to itself.
bool in_foreground() {
  const pid_t group = tcgetpgrp(tty);
  return group == getpgrp() || (group < 0 && errno == ENOTTY);
}

// The signals the program handles, which block one another.
sigset_t handled_signals() {
  sigset_t signals;
  sigemptyset(&signals);
  for_each_ending_signal([&signals](int s) { sigaddset(&signals, s); });
  sigaddset(&signals, SIGTSTP);
  sigaddset(&signals, SIGCONT);
  return signals;
}

// Sets the terminal's settings, and sets them again when a signal
// interrupts the call: a terminal left raw, or a prompt that wants Enter,
// would be worse than a short wait.  Async-signal-safe, like everything the
// handlers call.  Any other failure leaves nothing better to do.
void set(int when, const termios& settings) {
  while (tcsetattr(tty, when, &settings) != 0 && errno == EINTR) {
  }
}

// What the program changes in the settings: echo, then for the prompt
// line editing, signal keys, flow control and how a read waits.
constexpr tcflag_t changed_local = ECHO | ECHONL | ICANON | ISIG | IEXTEN;
constexpr tcflag_t changed_input = IXON;

// Which of the program's settings have been asked for so far, one bit for
// each mode: a change that failed or was cut short by a signal leaves the
// terminal with the mode before it, which is the program's all the same.
volatile sig_atomic_t modes_entered = 0;

// Whether `now` is `set_then`, as far as what the program changes goes; the
// kernel itself flips other flags as it works.
bool same_as(const termios& now, const termios& set_then) {
  return (now.c_lflag & changed_local) == (set_then.c_lflag & changed_local) &&
         (now.c_iflag & changed_input) == (set_then.c_iflag & changed_input) &&
         ((now.c_lflag & ICANON) != 0 ||
          (now.c_cc[VMIN] == set_then.c_cc[VMIN] && now.c_cc[VTIME] == set_then.c_cc[VTIME]));
}

// Whether the terminal still has settings the program set, any of them.
// Another program (a pager that the frames were piped to, say) may have
// taken it meanwhile and put back its own settings since: those are not
// the program's to change.  Async-signal-safe.
bool still_as_set() {
  if (wanted == untouched) return false;
  termios now;
  if (tcgetattr(tty, &now) != 0) return true;  // nothing to tell: as if unchanged
  for (sig_atomic_t mode = quiet_run; mode <= one_key; ++mode) {
    if ((modes_entered & (1 << mode)) != 0 && same_as(now, *wanted_settings[mode])) return true;
  }
  return false;
}

// TCSANOW, because output held back (by Ctrl-S, say) must not keep the
// program from ending.
void put_found_back_now() {
  if (in_foreground() && still_as_set()) set(TCSANOW, found);
}

// In the background nothing is applied: the shell sends SIGCONT again with
// fg.
void apply_wanted() {
  if (wanted != untouched && in_foreground()) set(TCSANOW, *wanted_settings[wanted]);
}

void handle(int signal_number, void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  // A write of a frame that a stop and continue interrupts goes on as if
  // nothing had happened, rather than failing and losing the frame.
  action.sa_flags = SA_RESTART;
  // One handler at a time: none of them runs in the middle of another.
  action.sa_mask = handled_signals();
  sigaction(signal_number, &action, nullptr);
}

void default_action(int signal_number) {
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
}

// Says what is wanted, then sets it: a signal in between puts the found
// settings back, which is right either way.
void enter(sig_atomic_t mode, int when) {
  modes_entered = modes_entered | (1 << mode);
  wanted = mode;
  set(when, *wanted_settings[mode]);
}

// Echo off, from the settings the terminal has now.  Async-signal-safe: a
// continue into the foreground does this too.
void take_quiet() {
  if (tcgetattr(tty, &found) != 0) return;
  quieted = found;
  quieted.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
  enter(quiet_run, TCSANOW);
}

void on_ending_signal(int signal_number) {
  put_found_back_now();
  // The shell's word about the end ("Terminated") then stands on a line
  // of its own, not after the prompt.  In the background the line is the
  // shell's, and nothing is written to it.
  if (prompt_fd >= 0 && in_foreground()) {
    const ssize_t written = write(prompt_fd, "\n", 1);
    static_cast<void>(written);  // nothing better to do if it cannot be written
  }
  default_action(signal_number);
  // Blocked while this handler runs: it ends the program as soon as the
  // handler returns, just as it would have without the handler.
  raise(signal_number);
}

void on_stop(int) {
  const int saved_errno = errno;
  put_found_back_now();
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
  was_continued = 1;
  if (quiet_in_foreground != 0 && in_foreground()) {
    quiet_in_foreground = 0;
    take_quiet();
  } else {
    apply_wanted();
  }
  errno = saved_errno;
}

// Whether a signal does what it does by default: not ignored, and with no
// handler of another's (a sanitizer's).
bool at_default(int signal_number) {
  struct sigaction current = {};
  if (sigaction(signal_number, nullptr, &current) != 0) return false;
  return (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_DFL;
}

// True when standard input and standard output are the same terminal.
bool reads_and_draws_on_terminal() {
  struct stat in, out;
  if (isatty(STDIN_FILENO) != 1 || isatty(STDOUT_FILENO) != 1) return false;
  if (fstat(STDIN_FILENO, &in) != 0 || fstat(STDOUT_FILENO, &out) != 0) return false;
  return in.st_rdev == out.st_rdev;
}

}  // namespace

// A signal that was ignored when the program started (under nohup, say)
// stays ignored, and one that had a handler keeps it.
void terminal::watch_signals() {
  for_each_ending_signal([](int s) {
    if (at_default(s)) handle(s, on_ending_signal);
  });
  if (at_default(SIGTSTP)) handle(SIGTSTP, on_stop);
  handle(SIGCONT, on_continue);
}

// Keys typed while the frames play must not mark the picture, nor be left
// for the shell: echo is off on the terminal the frames are drawn on, the
// one the keys come from, or, with standard input elsewhere, the
// controlling terminal.  When the frames go elsewhere, the terminal may
// belong to another program (a pager), so it is left as it is until the
// prompt.  In the background the terminal is the shell's: echo goes off
// once the shell's fg has made the program its foreground job.
void terminal::quiet() {
  if (isatty(STDIN_FILENO) == 1) {
    if (!reads_and_draws_on_terminal()) return;
  } else if (isatty(STDOUT_FILENO) == 1 && tcgetpgrp(STDOUT_FILENO) != -1) {
    tty = STDOUT_FILENO;
  } else {
    return;
  }
  // With the continue held off, so that a fg cannot come between the look
  // and what it decides.
  sigset_t continue_signal, before;
  sigemptyset(&continue_signal);
  sigaddset(&continue_signal, SIGCONT);
  sigprocmask(SIG_BLOCK, &continue_signal, &before);
  if (in_foreground()) {
    take_quiet();
  } else {
    quiet_in_foreground = 1;
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

// With ISIG off, Ctrl-C is a key like any other; with IXON off, so are
// Ctrl-S and Ctrl-Q.  Keys typed during the animation are dropped
// (TCSAFLUSH): the prompt waits for a key pressed after it shows.
void terminal::take_keys() {
  // From here on a continue into the foreground only applies what is
  // wanted: the settings found are taken here, if not already.
  quiet_in_foreground = 0;
  if (isatty(STDIN_FILENO) != 1) return;
  if (wanted == untouched) {
    // Started in the background: wait to be brought to the foreground, as
    // any job that reads the terminal does, and take the settings then.
    if (!in_foreground()) raise(SIGTTIN);
    if (tcgetattr(tty, &found) != 0) return;
  }
  keyed = found;
  keyed.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
  keyed.c_iflag &= ~static_cast<tcflag_t>(IXON);
  keyed.c_cc[VMIN] = 1;
  keyed.c_cc[VTIME] = 0;
  enter(one_key, TCSAFLUSH);
}

// The other way round from enter: the settings, then what is wanted, with
// the handlers held off in between; one that ran there would apply the
// mode just left again.  Whatever failed on the way here, settings the
// program changed go back.
void terminal::put_back() {
  if (wanted == untouched) return;
  const sigset_t held = handled_signals();
  sigset_t before;
  sigprocmask(SIG_BLOCK, &held, &before);
  // TCSAFLUSH drops what is left of the key (the rest of an arrow key's
  // sequence), so that it does not spill into the shell afterwards; so
  // does the flush where the settings are now another program's.
  if (still_as_set()) {
    set(TCSAFLUSH, found);
  } else {
    tcflush(tty, TCIFLUSH);
  }
  wanted = untouched;
  modes_entered = 0;
  // A signal that came meanwhile is handled now, with nothing to undo.
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

bool terminal::continued() {
  const bool yes = was_continued != 0;
  was_continued = 0;  // a continue that comes just now counts at the next look
  return yes;
}

void terminal::prompt_shown_on(int fd) { prompt_fd = fd; }
