// Starts a command in a process group that no shell looks after: the
// group of its parent, which leads the terminal's session, made the
// terminal's foreground.  Every member's parent is then in the group or
// outside the session, so the group is orphaned, and the system drops
// any stop sent to it: no shell would ever continue it.  The move comes
// after the exec that started this, where the parent's own setpgid() for
// its job can no longer move it back.
//   orphaned_start COMMAND [ARG...]
#include <signal.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  // From the background the terminal is handed over only with SIGTTOU
  // ignored; the command starts with it at its default again.
  signal(SIGTTOU, SIG_IGN);
  if (setpgid(0, getppid()) != 0 || tcsetpgrp(STDIN_FILENO, getpgrp()) != 0) return 126;
  signal(SIGTTOU, SIG_DFL);
  execv(argv[1], argv + 1);
  return 127;
}
