// The program under valgrind's memcheck, along its main ways: it reads no
// memory it has not written.  A signal set left unset, say, would block
// whatever the stack held for it, which no other test sees as long as the
// stack happens to hold nothing there.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "tests/frames_testing.h"
#include "tests/pty_session.h"
#include "tests/run_program.h"
#include "tests/scratch.h"

namespace {

using namespace std::chrono_literals;

#define NEEDS_VALGRIND()                  \
  if (std::string(VALGRIND_PATH).empty()) \
  GTEST_SKIP() << "needs valgrind, in a native build without the sanitizers"

// valgrind's words for running a program under memcheck, with what it
// finds written to `log` (not to the program's own standard error, which
// may be the terminal), and without the pipes for its debugger, which a
// run killed by its test would leave behind.
std::vector<std::string> memcheck(const std::string& log) {
  return {VALGRIND_PATH, "--quiet", "--vgdb=no", "--error-exitcode=99", "--log-file=" + log};
}

TEST(Memcheck, FramesToAFileAndAKeyFromAPipe) {
  NEEDS_VALGRIND();
  const ScratchFolder scratch;
  const std::string log = scratch / "memcheck.log";
  const Outcome run = run_program({}, Stream::key_pipe, Stream::file, 500ms, memcheck(log));
  EXPECT_EQ(run.exit_status, 0) << slurp(log);
  EXPECT_EQ(slurp(log), "");
  EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), rows_played);
}

// On a terminal: drawn in place, in one-key mode at the prompt, and put
// back at the end.
TEST(Memcheck, OnATerminalWithAKeyAtThePrompt) {
  NEEDS_VALGRIND();
  const ScratchFolder scratch;
  const std::string log = scratch / "memcheck.log";
  std::vector<std::string> command = memcheck(log);
  command.push_back(program_path());
  PtySession session(command);
  ASSERT_TRUE(session.wait_for(prompt, 30s)) << session.text();
  session.read_for(300ms);
  session.type("x");
  EXPECT_EQ(session.wait_exit(exit_limit), 0) << slurp(log);
  EXPECT_EQ(slurp(log), "");
  EXPECT_TRUE(session.terminal_as_found());
}

}  // namespace
