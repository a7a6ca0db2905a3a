// Whatever ends or stops the program, the terminal is left as it was
// found, and a signal still does what it always does.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/frames_testing.h"
#include "tests/pty_session.h"
#include "tests/run_program.h"
#include "tests/terminal_checks.h"

namespace {

using namespace std::chrono_literals;

enum class When { during_the_run, at_the_prompt };

// Waits until the program is in the wanted part of its run, where it has
// changed the terminal: echo off while playing, one-key mode at the prompt.
testing::AssertionResult reach(PtySession& session, When when) {
  const bool there =
      when == When::during_the_run ? session.wait_for("\n", 10s) : session.wait_for(prompt, 20s);
  if (!there) return testing::AssertionFailure() << "not reached:\n" << session.text();
  if (session.terminal_as_found()) {
    return testing::AssertionFailure()
           << "the terminal was not changed, so there is nothing to put back";
  }
  return testing::AssertionSuccess();
}

struct SignalCase {
  std::string name;
  int signal;
  When when;
};

void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

class EndedBySignal : public testing::TestWithParam<SignalCase> {};

TEST_P(EndedBySignal, PutsTheTerminalBackAndEndsByThatSignal) {
  const SignalCase& c = GetParam();
  PtySession session(program_command());
  ASSERT_TRUE(reach(session, c.when));
  session.send(c.signal);
  ASSERT_TRUE(session.wait_exit(5s).has_value()) << "still running";
  EXPECT_EQ(session.ended_by(), c.signal);
  EXPECT_TRUE(session.terminal_as_found()) << "the terminal was left changed";
}

// Every signal that ends a program by default, at both times.
std::vector<SignalCase> signal_cases() {
  const std::pair<const char*, int> signals[] = {
      {"SIGINT", SIGINT},   {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP},  {"SIGQUIT", SIGQUIT},
      {"SIGALRM", SIGALRM}, {"SIGUSR1", SIGUSR1}, {"SIGUSR2", SIGUSR2}};
  std::vector<SignalCase> cases;
  for (When when : {When::during_the_run, When::at_the_prompt}) {
    for (const auto& [name, number] : signals) {
      const char* at = when == When::during_the_run ? "_during_the_run" : "_at_the_prompt";
      cases.push_back({std::string(name) + at, number, when});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Signals, EndedBySignal, testing::ValuesIn(signal_cases()),
                         [](const testing::TestParamInfo<SignalCase>& info) {
                           return info.param.name;
                         });

// Ctrl-C while the frames play interrupts the program as it always has.
TEST(Interrupt, CtrlCDuringTheRunPutsTheTerminalBack) {
  PtySession session(program_command());
  ASSERT_TRUE(reach(session, When::during_the_run));
  session.type("\x03");
  ASSERT_TRUE(session.wait_exit(5s).has_value()) << "still running";
  EXPECT_EQ(session.ended_by(), SIGINT);
  EXPECT_EQ(session.wait_exit(0ms), 130);
  EXPECT_TRUE(session.terminal_as_found());
}

// Stopped (by Ctrl-Z's SIGTSTP, or by SIGSTOP, which cannot be caught),
// then continued after the shell has put its own settings back: the
// program goes on in the mode it was in.
class StopAndContinue : public testing::TestWithParam<SignalCase> {};

TEST_P(StopAndContinue, GoesOnInTheModeItWasIn) {
  const SignalCase& c = GetParam();
  PtySession session(program_command());
  ASSERT_TRUE(reach(session, c.when));
  session.send(c.signal);
  if (const std::optional<bool> stopped = session.wait_stopped(5s)) {
    ASSERT_TRUE(*stopped) << "it did not stop";
  } else {
    std::this_thread::sleep_for(300ms);  // where the system cannot tell
  }
  if (c.signal == SIGTSTP) {
    EXPECT_TRUE(session.terminal_as_found()) << "stopped with the terminal changed";
  }
  session.set_settings(session.initial_settings());  // the shell takes the terminal back
  session.send(SIGCONT);
  // Back in its own mode soon after; a person types later than that.
  for (int i = 0; i < 200 && session.terminal_as_found(); ++i) {
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_FALSE(session.terminal_as_found()) << "continued without its own mode";

  if (c.when == When::during_the_run) {
    // Typed after the stop: still not shown, and no key for the prompt.
    session.type("typed\r");
    ASSERT_TRUE(session.wait_for(prompt, 20s)) << session.text();
    EXPECT_EQ(session.text().find("typed"), std::string::npos) << "echoed onto the picture";
  }
  session.read_for(300ms);
  ASSERT_TRUE(session.running()) << "it ended without a key";
  session.type("y");  // one key, no Enter
  EXPECT_EQ(session.wait_exit(5s), 0) << "one-key mode was not back";
  EXPECT_TRUE(session.terminal_as_found());
}

INSTANTIATE_TEST_SUITE_P(
    Stops, StopAndContinue,
    testing::Values(SignalCase{"SIGTSTP_at_the_prompt", SIGTSTP, When::at_the_prompt},
                    SignalCase{"SIGSTOP_at_the_prompt", SIGSTOP, When::at_the_prompt},
                    SignalCase{"SIGTSTP_during_the_run", SIGTSTP, When::during_the_run}),
    [](const testing::TestParamInfo<SignalCase>& info) { return info.param.name; });

// Output held by Ctrl-S blocks the write of the next frame; a SIGCONT that
// comes in meanwhile (a handled signal) must not make that write fail and
// lose the frame.
TEST(HeldOutput, ASignalDuringABlockedWriteLosesNoFrame) {
  PtySession session(program_command());
  ASSERT_TRUE(session.wait_for("\n", 10s)) << session.text();
  session.type("\x13");  // Ctrl-S: the terminal stops taking output
  std::this_thread::sleep_for(300ms);
  session.send(SIGCONT);
  std::this_thread::sleep_for(100ms);
  session.type("\x11");  // Ctrl-Q: and takes it again
  ASSERT_TRUE(session.wait_for(prompt, 20s)) << session.text();
  EXPECT_TRUE(every_frame_then_the_prompt(session.output())) << "a frame was lost";
  session.type("x");
  EXPECT_EQ(session.wait_exit(5s), 0);
}

// On a terminal left non-blocking by another program, output held back by
// Ctrl-S makes each write fail for now: the frames wait, none is lost.
TEST(HeldOutput, OnANonBlockingTerminalNoFrameIsLost) {
  PtySession session(program_command(), {}, [] {
    fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
  });
  ASSERT_TRUE(session.wait_for("\n", 10s)) << session.text();
  std::this_thread::sleep_for(1s);
  session.type("\x13");  // Ctrl-S, mid-run
  std::this_thread::sleep_for(1s);
  session.type("\x11");  // Ctrl-Q
  ASSERT_TRUE(session.wait_for(prompt, 20s)) << session.text();
  session.read_for(300ms);
  EXPECT_TRUE(every_frame_then_the_prompt(session.output()));
  ASSERT_TRUE(session.running()) << "it did not wait for a key";
  session.type("x");
  EXPECT_EQ(session.wait_exit(5s), 0);
  EXPECT_TRUE(session.terminal_as_found());
}

// A job in the background (the shell has the terminal) plays its frames
// without touching the terminal's settings, and is stopped at the prompt
// until it is brought back, as any job that reads the terminal is.  Ended
// there, it ends by the signal, leaving the terminal as it is.
TEST(Background, PlaysWithoutTouchingTheTerminalAndWaitsAtThePrompt) {
  PtySession session(program_command(), {}, [] { tcsetpgrp(STDIN_FILENO, getppid()); });
  ASSERT_TRUE(session.wait_for("\n", 10s)) << session.text();
  EXPECT_TRUE(session.terminal_as_found()) << "changed the terminal from the background";
  ASSERT_TRUE(session.wait_for(frame_table.back().rows.back(), 20s)) << session.text();
  if (const std::optional<bool> stopped = session.wait_stopped(3s)) {
    EXPECT_TRUE(*stopped) << "it did not wait for the foreground at the prompt";
  }
  session.send(SIGTERM);
  session.send(SIGCONT);  // as kill(1) on a stopped job of the shell's
  ASSERT_TRUE(session.wait_exit(5s).has_value()) << "still running";
  EXPECT_EQ(session.ended_by(), SIGTERM);
  EXPECT_TRUE(session.terminal_as_found());
}

}  // namespace
