// Whatever ends or stops the program, the terminal is left as it was
// found, and a signal still does what it always does.  SIGKILL and SIGSTOP
// alone cannot be caught; after a stop the shell takes the terminal back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/frames_testing.h"
#include "tests/pty_session.h"
#include "tests/run_program.h"
#include "tests/screen.h"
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
#if SNOWMAN_SANITIZED
  // The sanitizers keep their own handlers for these, and report the
  // fault instead.
  if (c.signal == SIGSEGV || c.signal == SIGBUS || c.signal == SIGFPE) {
    GTEST_SKIP() << "the sanitizers handle " << c.name;
  }
#endif
#ifdef SIGRTMAX
  // qemu-user keeps the highest realtime signals for itself.
  if (c.signal == SIGRTMAX && !std::string(SNOWMAN_EMULATOR).empty()) {
    GTEST_SKIP() << "the emulator cannot pass on SIGRTMAX";
  }
#endif
  PtySession session(program_command());
  ASSERT_TRUE(reach(session, c.when));
  session.send(c.signal);
  ASSERT_TRUE(session.wait_exit(exit_limit).has_value()) << "still running";
  EXPECT_EQ(session.ended_by(), c.signal);
  EXPECT_TRUE(session.terminal_as_found()) << "the terminal was left changed";
  if (c.when == When::at_the_prompt) {
    // The shell's word about the end ("Terminated") comes on a line of
    // its own, as after a key.
    // (An emulator may add its own word about the signal after it.)
    Screen screen;
    for (char ch : session.output()) screen.feed(ch);
    EXPECT_EQ(screen.cursor().second, 0) << "the prompt's line was not ended";
    EXPECT_GE(screen.cursor().first, 1) << "the prompt's line was not ended";
    EXPECT_EQ(visible(screen.line(0)), prompt) << "something was added to the prompt's line";
  }
}

// Every signal that ends a program by default: the common ones at both
// times, the rest while the frames play (the handler is the same).
std::vector<SignalCase> signal_cases() {
  const std::pair<const char*, int> common[] = {
      {"SIGINT", SIGINT},   {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP},  {"SIGQUIT", SIGQUIT},
      {"SIGALRM", SIGALRM}, {"SIGUSR1", SIGUSR1}, {"SIGUSR2", SIGUSR2}};
  std::vector<std::pair<std::string, int>> rest = {
      {"SIGVTALRM", SIGVTALRM}, {"SIGPROF", SIGPROF}, {"SIGXCPU", SIGXCPU}, {"SIGSYS", SIGSYS},
      {"SIGTRAP", SIGTRAP},     {"SIGABRT", SIGABRT}, {"SIGILL", SIGILL},   {"SIGSEGV", SIGSEGV},
      {"SIGBUS", SIGBUS},       {"SIGFPE", SIGFPE}};
#ifdef __linux__
  rest.insert(rest.end(), {{"SIGIO", SIGIO}, {"SIGPWR", SIGPWR}});
#ifdef SIGSTKFLT
  rest.emplace_back("SIGSTKFLT", SIGSTKFLT);
#endif
#endif
#ifdef SIGRTMIN
  rest.insert(rest.end(),
              {{"SIGRTMIN", SIGRTMIN}, {"SIGRTMIN_plus_1", SIGRTMIN + 1}, {"SIGRTMAX", SIGRTMAX}});
#endif
  std::vector<SignalCase> cases;
  for (When when : {When::during_the_run, When::at_the_prompt}) {
    for (const auto& [name, number] : common) {
      const char* at = when == When::during_the_run ? "_during_the_run" : "_at_the_prompt";
      cases.push_back({std::string(name) + at, number, when});
    }
  }
  for (const auto& [name, number] : rest) {
    cases.push_back({name + "_during_the_run", number, When::during_the_run});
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
  ASSERT_TRUE(session.wait_exit(exit_limit).has_value()) << "still running";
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
  EXPECT_EQ(session.wait_exit(exit_limit), 0) << "one-key mode was not back";
  EXPECT_TRUE(session.terminal_as_found());
}

INSTANTIATE_TEST_SUITE_P(
    Stops, StopAndContinue,
    testing::Values(SignalCase{"SIGTSTP_at_the_prompt", SIGTSTP, When::at_the_prompt},
                    SignalCase{"SIGSTOP_at_the_prompt", SIGSTOP, When::at_the_prompt},
                    SignalCase{"SIGTSTP_during_the_run", SIGTSTP, When::during_the_run}),
    [](const testing::TestParamInfo<SignalCase>& info) { return info.param.name; });

// Stopped, continued and stopped again, under a shell that puts none of
// its own settings back (as dash does not): the second stop leaves the
// terminal as the shell had it, as the first did.
TEST(StopAgain, TheTerminalIsAsFoundAtEveryStop) {
  PtySession session(program_command());
  ASSERT_TRUE(reach(session, When::during_the_run));
  for (const char* stop : {"first", "second"}) {
    session.send(SIGTSTP);
    ASSERT_NE(session.wait_stopped(5s), std::optional<bool>(false)) << "no " << stop << " stop";
    EXPECT_TRUE(session.terminal_as_found())
        << "stopped the " << stop << " time with the terminal changed";
    session.send(SIGCONT);
    for (int i = 0; i < 200 && session.terminal_as_found(); ++i) {
      std::this_thread::sleep_for(10ms);
    }
    ASSERT_FALSE(session.terminal_as_found()) << "continued without its own mode";
  }
  ASSERT_TRUE(session.wait_for(prompt, 20s)) << session.text();
  session.type("y");
  EXPECT_EQ(session.wait_exit(exit_limit), 0);
  EXPECT_TRUE(session.terminal_as_found());
}

// Ctrl-Z in a process group that no shell looks after (an orphaned one,
// as a job left behind by a shell that has gone may be): the system drops
// the stop, and no continue comes.  The program goes on in its own mode,
// echo off, as it was before the Ctrl-Z.
TEST(Stopped, WhereNoShellLooksAfterTheGroupTheDroppedStopLeavesEchoOff) {
  std::vector<std::string> command = program_command();
  // The helper runs under the emulator too, where there is one.
  std::vector<std::string> helper(command.begin(), command.end() - 1);
  helper.push_back(ORPHANED_START);
  command.insert(command.begin(), helper.begin(), helper.end());
  PtySession session(command);
  ASSERT_TRUE(reach(session, When::during_the_run));
  session.type("\x1a");
  session.read_for(300ms);
  for (int i = 0; i < 200 && session.terminal_as_found(); ++i) {
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_FALSE(session.terminal_as_found()) << "the dropped stop left the terminal as found";
  session.type("typed\r");
  ASSERT_TRUE(session.wait_for(prompt, 20s)) << session.text();
  EXPECT_EQ(session.text().find("typed"), std::string::npos) << "echoed onto the picture";
  session.read_for(300ms);
  session.type("y");
  EXPECT_EQ(session.wait_exit(exit_limit), 0);
  EXPECT_TRUE(session.terminal_as_found());
}

// Ctrl-Z, then the shell's bg, then kill %1: in the background the program
// plays on without touching the terminal, and SIGTERM ends it there; it
// does not stop with "Stopped (tty output)".
TEST(Background, SentThereWhilePlayingItEndsByTermAndLeavesTheTerminal) {
  PtySession session(program_command());
  ASSERT_TRUE(reach(session, When::during_the_run));
  session.type("\x1a");
  ASSERT_NE(session.wait_stopped(5s), std::optional<bool>(false)) << "Ctrl-Z did not stop it";
  session.shell_writes("\n[1]+  Stopped                 snowman\n$ bg\n[1]+ snowman &\n$ ");
  session.to_background();
  for (int i = 0; i < 200 && session.stopped() == true; ++i) std::this_thread::sleep_for(10ms);
  session.read_for(300ms);
  ASSERT_EQ(session.stopped(), std::optional<bool>(false)) << "it stopped in the background";
  session.send(SIGTERM);
  ASSERT_TRUE(session.wait_exit(exit_limit).has_value())
      << (session.stopped() == true ? "stopped, not ended" : "still running");
  EXPECT_EQ(session.ended_by(), SIGTERM);
  EXPECT_TRUE(session.terminal_as_found()) << "the terminal was left changed";
}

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
  session.type("x");
  EXPECT_EQ(session.wait_exit(exit_limit), 0);
  EXPECT_TRUE(every_frame_then_the_prompt(session.output())) << "a frame was lost";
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
  ASSERT_TRUE(session.running()) << "it did not wait for a key";
  session.type("x");
  EXPECT_EQ(session.wait_exit(exit_limit), 0);
  EXPECT_TRUE(every_frame_then_the_prompt(session.output()));
  EXPECT_TRUE(session.terminal_as_found());
}

// Ctrl-S holds the output back, so the next frame's write waits; Ctrl-C
// (or any signal that ends the program) still ends it at once, with the
// settings put back without waiting for that output to drain.
TEST(HeldOutput, ASignalStillEndsTheRunAtOnce) {
  PtySession session(program_command());
  ASSERT_TRUE(reach(session, When::during_the_run));
  session.type("\x13");
  std::this_thread::sleep_for(300ms);  // a frame's write is held back now
  session.send(SIGINT);
  ASSERT_TRUE(session.wait_exit(exit_limit).has_value()) << "it waited for the output held back";
  EXPECT_EQ(session.ended_by(), SIGINT);
  EXPECT_TRUE(session.terminal_as_found()) << "the terminal was left changed";
}

// Ctrl-S through a second and a half of the run: the terminal takes no
// output, so at most the picture on its way when the key came arrives
// meanwhile.  Once Ctrl-Q lets the output go, the frame whose write was
// held back is still shown its whole hold: it cannot have arrived before
// Ctrl-Q, so whatever replaces it comes at least its hold after that.
TEST(HeldOutput, CtrlSHoldsTheFramesAndEachStillGetsItsHold) {
  PtySession session(program_command());
  ASSERT_TRUE(session.wait_for("\n", 10s)) << session.text();
  std::this_thread::sleep_for(300ms);
  session.type("\x13");  // Ctrl-S
  // What was on its way when the key came arrives within the first half
  // second; after that, nothing may.
  session.read_for(500ms);
  const std::size_t held_from = session.output().size();
  session.read_for(1000ms);
  const std::string during = session.output().substr(held_from);
  const auto ctrl_q = PtySession::Clock::now();
  session.type("\x11");  // Ctrl-Q
  ASSERT_TRUE(session.wait_for(prompt, 20s)) << session.text();
  session.type("x");
  EXPECT_EQ(session.wait_exit(exit_limit), 0);
  EXPECT_EQ(std::count(during.begin(), during.end(), '\n'), 0)
      << "the frames went on arriving under Ctrl-S";
  const Replay replay = replay_run(session.output());
  ASSERT_EQ(replay.problem, "");
  // The first frame whole only after Ctrl-Q is the one held back.
  const auto held_back = std::find_if(replay.shown_at.begin(), replay.shown_at.end(),
                                      [held_from](std::size_t at) { return at >= held_from; });
  ASSERT_NE(held_back, replay.shown_at.end()) << "no frame was held back";
  const auto k = static_cast<std::size_t>(held_back - replay.shown_at.begin());
  ASSERT_LT(k, frame_table.size()) << "only the prompt came after Ctrl-Q";
  const auto held = session.arrival(replay.left_at[k]) - ctrl_q;
  EXPECT_GE(held, std::chrono::milliseconds(frame_table[k].hold_ms))
      << "frame " << k + 1 << ", whole only after Ctrl-Q, was replaced "
      << std::chrono::duration<double, std::milli>(held).count() << " ms after it";
}

// A terminal that takes part of a frame, then the rest.  The reader stops
// while frame 2's write is on its way: in a window 65535 lines tall that
// write holds more line feeds than a pseudo-terminal buffers, so it stops
// part way, and is cut short by a signal (SIGCONT, handled) or, on a
// terminal left non-blocking, by the terminal taking no more for now.
struct ShortWriteCase {
  const char* name;
  bool non_blocking;
};

void PrintTo(const ShortWriteCase& c, std::ostream* out) { *out << c.name; }

class ShortWrite : public testing::TestWithParam<ShortWriteCase> {};

TEST_P(ShortWrite, EveryFrameArrivesWhole) {
  const Window window{65535, 80, 65535, 65535};
  const bool non_blocking = GetParam().non_blocking;
  PtySession session(
      program_command(), {},
      [non_blocking] {
        if (non_blocking) fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
      },
      window.pty_rows(), window.pty_columns());
  ASSERT_TRUE(session.wait_for("\n", 10s)) << session.text();
  // Not read for a while: frame 2's write fills the terminal and waits.
  for (int i = 0; i < 20; ++i) {
    std::this_thread::sleep_for(20ms);
    if (!non_blocking) session.send(SIGCONT);
  }
  ASSERT_TRUE(session.wait_until(
      [&window](const std::string& output) { return prompt_is_up(output, window); }, 20s));
  session.type("x");
  EXPECT_EQ(session.wait_exit(exit_limit), 0);
  EXPECT_TRUE(every_frame_then_the_prompt(session.output(), {}, window));
}

INSTANTIATE_TEST_SUITE_P(Terminal, ShortWrite,
                         testing::Values(ShortWriteCase{"cut_by_a_signal", false},
                                         ShortWriteCase{"non_blocking", true}),
                         [](const testing::TestParamInfo<ShortWriteCase>& info) {
                           return info.param.name;
                         });

// A handled signal (SIGCONT) and one that is not (SIGWINCH) every few
// milliseconds through the run: a signal wakes a hold early, and the hold
// sleeps the rest, so each frame still stays up its whole hold.
TEST(SignalsInTheHolds, EveryHoldKeepsItsLength) {
  PtySession session(program_command());
  ASSERT_TRUE(reach(session, When::during_the_run));
  int sent = 0;
  for (const auto end = PtySession::Clock::now() + 20s;
       session.output().find(prompt) == std::string::npos && PtySession::Clock::now() < end;) {
    session.send(++sent % 2 == 0 ? SIGWINCH : SIGCONT);
    session.read_for(3ms);
  }
  ASSERT_NE(session.output().find(prompt), std::string::npos) << session.text();
  session.type("x");
  EXPECT_EQ(session.wait_exit(exit_limit), 0);
  EXPECT_TRUE(every_hold_kept(session));
  EXPECT_GT(sent, 200) << "too few signals to tell";
  EXPECT_TRUE(session.terminal_as_found());
}

// Started with signals ignored (under nohup, say): they stay ignored, and
// the run plays to its end.
TEST(IgnoredSignals, StayIgnored) {
  PtySession session(program_command(), {}, [] {
    signal(SIGHUP, SIG_IGN);
    signal(SIGPROF, SIG_IGN);
  });
  ASSERT_TRUE(reach(session, When::during_the_run));
  session.send(SIGHUP);
  session.send(SIGPROF);
  ASSERT_TRUE(session.wait_for(prompt, 20s)) << session.text();
  session.type("x");
  EXPECT_EQ(session.wait_exit(exit_limit), 0);
  EXPECT_TRUE(every_frame_then_the_prompt(session.output()));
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
  ASSERT_TRUE(session.wait_exit(exit_limit).has_value()) << "still running";
  EXPECT_EQ(session.ended_by(), SIGTERM);
  EXPECT_TRUE(session.terminal_as_found());
}

// Started in the background, where the shell sits at its own prompt with
// the terminal in its line editor's mode (no echo, no lines), and brought
// back with fg, which hands the terminal over in its usual mode: the
// settings the program puts back at the end are those it found once it
// had the terminal, not the shell's of while it waited.
TEST(Background, BroughtBackAtThePromptItPutsBackWhatFgHandedIt) {
  PtySession session(program_command(), {}, [] { tcsetpgrp(STDIN_FILENO, getppid()); });
  termios editing = session.initial_settings();
  editing.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON);
  session.set_settings(editing);
  ASSERT_TRUE(session.wait_for(frame_table.back().rows.back(), 20s)) << session.text();
  const std::optional<bool> stopped = session.wait_stopped(5s);
  if (!stopped) GTEST_SKIP() << "the system does not say whether it stopped";
  ASSERT_TRUE(*stopped) << "it did not wait for the foreground at the prompt";
  session.set_settings(session.initial_settings());
  session.to_foreground();
  ASSERT_TRUE(session.wait_for(prompt, 20s)) << session.text();
  session.read_for(300ms);
  session.type("x");
  EXPECT_EQ(session.wait_exit(exit_limit), 0);
  EXPECT_TRUE(session.terminal_as_found()) << "put back the shell's settings of while it waited";
}

}  // namespace
