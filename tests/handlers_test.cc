// The program's handlers for the signals it comes back from (a stop, a
// continue) leave errno as they found it: one that ran between a failed
// call and the look at its errno would change what the look sees.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

#include "player/terminal-posix.h"

namespace {

class Handler : public testing::TestWithParam<int> {};

TEST_P(Handler, LeavesErrnoAsItFoundIt) {
  const int signal_number = GetParam();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A session of its own: no terminal to change, and a stop that is
    // dropped, since no shell could continue it.  The stop's handler is
    // installed only where the stop does what it does by default, whatever
    // the tests were started with.
    setsid();
    signal(SIGTSTP, SIG_DFL);
    terminal::watch_signals();
    errno = EDOM;
    raise(signal_number);
    _exit(errno == EDOM ? 0 : 1);
  }
  // Under an emulator the dropped stop may stop it after all: a shell
  // would continue it.  A handler that never returns (one that lets its
  // own stop in again at once) keeps the child busy: it is given 10 s.
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    const pid_t ended = waitpid(child, &status, WUNTRACED | WNOHANG);
    if (ended == child && WIFSTOPPED(status)) {
      kill(child, SIGCONT);
    } else if (ended == child) {
      break;
    } else if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      FAIL() << "still running after 10 s: the handler did not return";
    } else {
      usleep(10000);
    }
  }
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "errno changed by the handler";
}

INSTANTIATE_TEST_SUITE_P(Handlers, Handler, testing::Values(SIGTSTP, SIGCONT),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(info.param == SIGTSTP ? "SIGTSTP" : "SIGCONT");
                         });

}  // namespace
