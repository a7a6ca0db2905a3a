// System calls that fail, made to fail on purpose by strace's fault
// injection: a write cut off by a signal or refused for now, a terminal
// setting interrupted, a sleep that cannot be had.  The program must lose
// nothing it could keep, and leave the terminal as it found it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/frames_testing.h"
#include "tests/pty_session.h"
#include "tests/run_program.h"
#include "tests/scratch.h"
#include "tests/terminal_checks.h"

namespace {

using namespace std::chrono_literals;

const std::string strace = STRACE_PATH;

// Whether strace is installed and may trace here: asked once, and given
// ten seconds to say.
bool can_trace() {
  static const bool can =
      !strace.empty() &&
      std::system(("timeout -k 5 10 " + strace + " -o /dev/null true 2>/dev/null").c_str()) == 0;
  return can;
}

#define NEEDS_STRACE() \
  if (!can_trace()) GTEST_SKIP() << "needs strace, allowed to trace, in a native build"

// The words of an strace command line that logs the calls in `trace` to
// `log` and makes them fail as `inject` says, for the command that follows
// them.  A program built with LeakSanitizer cannot check for leaks under
// ptrace, so the traced program is told not to.
std::vector<std::string> strace_words(const std::string& log, const std::string& trace,
                                      const std::string& inject) {
  std::vector<std::string> args = {
      strace, "-o", log, "-E", "ASAN_OPTIONS=detect_leaks=0", "-e", "trace=" + trace};
  if (!inject.empty()) args.insert(args.end(), {"-e", "inject=" + inject});
  return args;
}

// The time a traced call asks for, in milliseconds, from strace's
// {tv_sec=S, tv_nsec=N} (a timespec) or {tv_sec=S, tv_usec=U} (a timeval);
// nothing if the line has neither.
std::optional<double> time_asked_ms(const std::string& line) {
  const std::size_t sec = line.find("tv_sec="), nsec = line.find("tv_nsec="),
                    usec = line.find("tv_usec=");
  if (sec == std::string::npos) return std::nullopt;
  const double seconds_ms = std::stod(line.substr(sec + 7)) * 1000;
  if (nsec != std::string::npos) return seconds_ms + std::stod(line.substr(nsec + 8)) / 1e6;
  if (usec != std::string::npos) return seconds_ms + std::stod(line.substr(usec + 8)) / 1e3;
  return std::nullopt;
}

// The program under strace, as strace_words() says.
std::vector<std::string> program_under_strace(const std::string& log, const std::string& trace,
                                              const std::string& inject) {
  std::vector<std::string> command = strace_words(log, trace, inject);
  command.push_back(program_path());
  return command;
}

// Writes: the program writes each frame in one write, then the prompt.
// A write refused for now whose wait for the terminal fails too drops the
// rest of its frame, as any other error does, rather than being made
// again without end.
struct WriteFault {
  const char* name;
  const char* error;
  int write;                // which write fails: frame k is the k-th (see last_frame)
  std::set<int> lost = {};  // frames that must be lost
  const char* wait = "";    // then its wait for the terminal to take output fails so
};

void PrintTo(const WriteFault& c, std::ostream* out) { *out << c.name; }

class FailedWrite : public testing::TestWithParam<WriteFault> {};

TEST_P(FailedWrite, LosesOnlyWhatCannotBeWritten) {
  NEEDS_STRACE();
  const WriteFault& c = GetParam();
  // (strace makes a call fail only where it traces that call.)
  std::vector<std::string> command = program_under_strace(
      "/dev/null", *c.wait != '\0' ? "write,select,pselect6" : "write",
      std::string("write:error=") + c.error + ":when=" + std::to_string(c.write));
  if (*c.wait != '\0') {
    command.insert(command.end() - 1,
                   {"-e", std::string("inject=select,pselect6:error=") + c.wait + ":when=1"});
  }
  PtySession session(command);
  ASSERT_TRUE(session.wait_for(prompt, 20s)) << session.text();
  session.read_for(300ms);
  ASSERT_TRUE(session.running()) << "it did not wait for a key";
  session.type("x");
  EXPECT_EQ(session.wait_exit(exit_limit), 0);
  EXPECT_TRUE(every_frame_then_the_prompt(session.output(), c.lost));
  EXPECT_TRUE(session.terminal_as_found());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FailedWrite,
    testing::Values(WriteFault{"EAGAIN_frame_1", "EAGAIN", 1},
                    WriteFault{"EAGAIN_frame_16", "EAGAIN", 16},
                    WriteFault{"EAGAIN_last_frame", "EAGAIN", last_frame},
                    WriteFault{"EAGAIN_prompt", "EAGAIN", write_after_the_last_frame},
                    WriteFault{"EINTR_frame_1", "EINTR", 1},
                    WriteFault{"EINTR_frame_16", "EINTR", 16},
                    WriteFault{"EINTR_last_frame", "EINTR", last_frame},
                    WriteFault{"EINTR_prompt", "EINTR", write_after_the_last_frame},
                    WriteFault{"EIO_frame_16", "EIO", 16, {16}},
                    WriteFault{"EAGAIN_frame_16_then_no_wait", "EAGAIN", 16, {16}, "ENOMEM"}),
    [](const testing::TestParamInfo<WriteFault>& info) { return info.param.name; });

// The terminal's settings: each call that sets them, in the order a run
// makes them (echo off, one-key mode, put back), is found by tracing a
// clean run first.
struct SettingFault {
  const char* name;
  const char* error;  // "": the call is made, and only the signal comes
  int setting;        // the n-th call that sets the settings fails
  bool calls_before;  // or instead, every terminal call since the one before it
  const char* key;    // what to type at the prompt
  int signal = 0;     // or a signal that comes during the failed call and ends the run
};

void PrintTo(const SettingFault& c, std::ostream* out) { *out << c.name; }

// Which of a clean run's calls of `call` (counted from 1, as strace's
// `when` counts them) have `text` in them; the run started as
// `before_start` sets it up.
std::vector<int> traced_calls(const std::string& call, const std::string& text,
                              const std::function<void()>& before_start = {}) {
  const ScratchFolder scratch;
  const std::string log = scratch / call;
  std::vector<int> calls;
  {
    PtySession session(program_under_strace(log, call, ""), {}, before_start);
    if (!session.wait_for(prompt, 20s)) return calls;
    session.type("x");
    if (session.wait_exit(exit_limit) != 0) return calls;
  }
  std::ifstream in(log);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(call + "(", 0) != 0) continue;
    ++number;
    if (line.find(text) != std::string::npos) calls.push_back(number);
  }
  return calls;
}

// Which of a run's terminal calls (ioctl) make `request`: "TCSETS" for
// those that set its settings, "TIOCGWINSZ" for its size.
std::vector<int> terminal_calls(const std::string& request) {
  return traced_calls("ioctl", request);
}

// The read of the key fails.  Interrupted, or refused for now, it is made
// again, and reads the key; an error that stays (EIO, every read from
// then on) ends the wait at once, as the end of input does, rather than
// trying again without end.  Either way nothing of the key is left.
struct ReadFault {
  const char* name;
  const char* error;
  bool stays;  // every read from the key's on fails
};

void PrintTo(const ReadFault& c, std::ostream* out) { *out << c.name; }

class FailedRead : public testing::TestWithParam<ReadFault> {};

TEST_P(FailedRead, TheKeyEndsTheWaitOnce) {
  NEEDS_STRACE();
  const ReadFault& c = GetParam();
  const std::vector<int> calls = traced_calls("read", "read(0,");
  ASSERT_EQ(calls.size(), 1u) << "one read of the key: not what a run does";
  PtySession session(program_under_strace("/dev/null", "read",
                                          std::string("read:error=") + c.error + ":when=" +
                                              std::to_string(calls[0]) + (c.stays ? "+" : "")));
  ASSERT_TRUE(session.wait_for(prompt, 20s)) << session.text();
  session.read_for(300ms);
  ASSERT_TRUE(session.running()) << "it did not wait for a key";
  session.type("x");
  EXPECT_EQ(session.wait_exit(10s), 0) << "it did not end";
  EXPECT_EQ(session.input_left(), "") << "left for the shell";
  EXPECT_TRUE(session.terminal_as_found());
}

INSTANTIATE_TEST_SUITE_P(Faults, FailedRead,
                         testing::Values(ReadFault{"EINTR", "EINTR", false},
                                         ReadFault{"EAGAIN", "EAGAIN", false},
                                         ReadFault{"EIO_from_then_on", "EIO", true}),
                         [](const testing::TestParamInfo<ReadFault>& info) {
                           return info.param.name;
                         });

class FailedSetting : public testing::TestWithParam<SettingFault> {};

TEST_P(FailedSetting, TerminalAsFoundAndEachModeStillHad) {
  NEEDS_STRACE();
  const SettingFault& c = GetParam();
  const std::vector<int> calls = terminal_calls("TCSETS");
  ASSERT_EQ(calls.size(), 3u) << "echo off, one-key mode and back: not what a run does";
  const int setting = calls[c.setting - 1];
  const std::string when =
      c.calls_before ? std::to_string(calls[c.setting - 2] + 1) + ".." + std::to_string(setting - 1)
                     : std::to_string(setting);
  const std::string error = *c.error != '\0' ? std::string(":error=") + c.error : "";
  const std::string signal = c.signal != 0 ? ":signal=" + std::to_string(c.signal) : "";
  PtySession session(
      program_under_strace("/dev/null", "ioctl", "ioctl" + error + signal + ":when=" + when));
  // (Ended as echo goes off, it plays no frame.)
  if (c.signal == 0 || c.setting > 1) {
    ASSERT_TRUE(session.wait_for("\n", 10s)) << session.text();
    EXPECT_FALSE(session.terminal_as_found()) << "echo is on while the frames play";
  }
  if (c.signal != 0) {
    EXPECT_EQ(session.wait_exit(exit_limit), 128 + c.signal) << "the signal did not end the run";
    EXPECT_TRUE(session.terminal_as_found()) << "the terminal was left changed";
    return;
  }
  ASSERT_TRUE(session.wait_for(prompt, 20s)) << session.text();
  session.read_for(300ms);
  ASSERT_TRUE(session.running()) << "it did not wait for a key";
  session.type(c.key);
  EXPECT_EQ(session.wait_exit(exit_limit), 0) << "the key did not end the wait";
  EXPECT_TRUE(session.terminal_as_found()) << "the terminal was left changed";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FailedSetting,
    testing::Values(SettingFault{"EINTR_echo_off", "EINTR", 1, false, "y"},
                    SettingFault{"EINTR_one_key_mode", "EINTR", 2, false, "y"},
                    SettingFault{"EINTR_putting_back", "EINTR", 3, false, "y"},
                    // One-key mode is not had: echo stays off, Enter ends
                    // the wait, and the settings found still come back,
                    // after the prompt or by a signal meanwhile.
                    SettingFault{"EIO_one_key_mode", "EIO", 2, false, "y\r"},
                    SettingFault{"SIGTERM_in_one_key_mode", "EINTR", 2, false, "", SIGTERM},
                    SettingFault{"SIGINT_in_one_key_mode", "EINTR", 2, false, "", SIGINT},
                    // Ended as echo has just gone off: the program's own.
                    SettingFault{"SIGTERM_as_echo_goes_off", "", 1, false, "", SIGTERM},
                    // The prompt's checks of the terminal fail: no one-key
                    // mode, so Enter ends the wait, and echo must come back.
                    SettingFault{"ENOTTY_before_one_key_mode", "ENOTTY", 2, true, "y\r"}),
    [](const testing::TestParamInfo<SettingFault>& info) { return info.param.name; });

// Signals that come while the found settings are being put back at the
// end: the restoring call is made to take a second, and the signals come
// during it.  However the handlers see it, the terminal is left as found.
struct LateSignals {
  const char* name;
  std::vector<int> signals;
};

void PrintTo(const LateSignals& c, std::ostream* out) { *out << c.name; }

class SignalAtTheEnd : public testing::TestWithParam<LateSignals> {};

TEST_P(SignalAtTheEnd, LeavesTheSettingsAsFound) {
  NEEDS_STRACE();
  const std::vector<int> calls = terminal_calls("TCSETS");
  ASSERT_EQ(calls.size(), 3u) << "echo off, one-key mode and back: not what a run does";
  // -D: strace runs apart, so that the signals go to the program itself.
  std::vector<std::string> command = program_under_strace(
      "/dev/null", "ioctl", "ioctl:delay_exit=1000000:when=" + std::to_string(calls[2]));
  command.insert(command.begin() + 1, "-D");
  PtySession session(command);
  ASSERT_TRUE(session.wait_for(prompt, 20s)) << session.text();
  session.type("x");
  std::this_thread::sleep_for(300ms);
  for (int s : GetParam().signals) {
    session.send(s);
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_EQ(session.wait_exit(exit_limit), 0);
  EXPECT_TRUE(session.terminal_as_found()) << "the terminal was left changed";
}

INSTANTIATE_TEST_SUITE_P(Faults, SignalAtTheEnd,
                         testing::Values(LateSignals{"SIGCONT", {SIGCONT, SIGCONT, SIGCONT}},
                                         LateSignals{"SIGTSTP_then_SIGCONT", {SIGTSTP, SIGCONT}}),
                         [](const testing::TestParamInfo<LateSignals>& info) {
                           return info.param.name;
                         });

// A signal that comes while an ending signal's handler puts the found
// settings back waits until that handler is done, and the program ends by
// the first end: a continue let in would set the program's own mode again
// over what was just put back, and the program would end with echo off; a
// second end let in would end it by that one instead, after another line
// end.  strace sends the first end as frame 16 is written, and the second
// signal as the handler's put-back begins; a traced run with the first end
// alone finds that call.
struct SecondSignal {
  const char* name;
  const char* first;  // as strace names it
  int first_number;
  const char* then;
};

void PrintTo(const SecondSignal& c, std::ostream* out) { *out << c.name; }

class InTheEnd : public testing::TestWithParam<SecondSignal> {};

TEST_P(InTheEnd, ASecondSignalWaitsForTheHandler) {
  NEEDS_STRACE();
  const SecondSignal& c = GetParam();
  const std::string end = std::string("write:signal=") + c.first + ":when=16";
  const ScratchFolder scratch;
  const std::string log = scratch / "ended";
  {
    PtySession session(program_under_strace(log, "ioctl,write", end));
    ASSERT_EQ(session.wait_exit(exit_limit), 128 + c.first_number) << session.text();
  }
  int ioctls = 0, writes = 0, put_back = 0;
  std::ifstream in(log);
  for (std::string line; put_back == 0 && std::getline(in, line);) {
    if (line.rfind("write(", 0) == 0) ++writes;
    if (line.rfind("ioctl(", 0) != 0) continue;
    ++ioctls;
    if (writes >= 16 && line.find("TCSETS") != std::string::npos) put_back = ioctls;
  }
  ASSERT_NE(put_back, 0) << "the handler put nothing back";
  std::vector<std::string> command = strace_words("/dev/null", "ioctl,write", end);
  command.insert(command.end(), {"-e", std::string("inject=ioctl:signal=") + c.then +
                                           ":when=" + std::to_string(put_back)});
  command.push_back(program_path());
  PtySession session(command);
  EXPECT_EQ(session.wait_exit(exit_limit), 128 + c.first_number) << session.text();
  EXPECT_TRUE(session.terminal_as_found()) << "the terminal was left changed";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, InTheEnd,
    testing::Values(SecondSignal{"SIGCONT_while_SIGTERM_ends_it", "SIGTERM", SIGTERM, "SIGCONT"},
                    SecondSignal{"SIGTERM_while_SIGINT_ends_it", "SIGINT", SIGINT, "SIGTERM"}),
    [](const testing::TestParamInfo<SecondSignal>& info) { return info.param.name; });

// An end that comes once the key is read, as the prompt's line is ended
// (strace sends SIGTERM as that write is made): the signals held off while
// the settings went back are let in again, and it ends the program as it
// always would.
TEST(EndAfterTheKey, EndsTheProgramByItsSignal) {
  NEEDS_STRACE();
  const std::string line_end = std::to_string(write_after_the_last_frame + 1);
  PtySession session(
      program_under_strace("/dev/null", "write", "write:signal=SIGTERM:when=" + line_end));
  ASSERT_TRUE(session.wait_for(prompt, 20s)) << session.text();
  session.read_for(300ms);
  session.type("x");
  EXPECT_EQ(session.wait_exit(exit_limit), 128 + SIGTERM) << "the end was held off for good";
  EXPECT_TRUE(session.terminal_as_found()) << "the terminal was left changed";
}

// Started in the background, and brought to the foreground just as the
// program has looked and found itself still in the background: the
// continue that fg sends waits until what it found is written down, and
// echo then goes off for the frames as it would have.  Let in between
// the look and that note, the continue would find nothing to do, and the
// keys typed while the frames play would be shown.  strace holds the
// look's return for a second, and the test sends fg meanwhile.
TEST(FgAsItLooks, KeysTypedWhileItPlaysAreNotShown) {
  NEEDS_STRACE();
  // The look is the last question for the foreground before echo goes off.
  const std::vector<int> looks = terminal_calls("TIOCGPGRP"), settings = terminal_calls("TCSETS");
  ASSERT_FALSE(settings.empty());
  int look = 0;
  for (int call : looks) {
    if (call < settings.front()) look = call;
  }
  ASSERT_NE(look, 0) << "no look for the foreground before echo goes off";
  const ScratchFolder scratch;
  const std::string log = scratch / "look.log";
  PtySession session(
      program_under_strace(log, "ioctl", "ioctl:delay_exit=1000000:when=" + std::to_string(look)),
      {}, [] { tcsetpgrp(STDOUT_FILENO, getppid()); });
  // strace writes the held call's line as the hold begins.
  std::string held;
  for (int i = 0; i < 1000 && held.empty(); ++i) {
    std::this_thread::sleep_for(10ms);
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
      if (line.find("(DELAYED)") != std::string::npos) held = line;
    }
  }
  ASSERT_NE(held.find("TIOCGPGRP"), std::string::npos) << "held: " << held;
  session.to_foreground();
  ASSERT_TRUE(session.wait_for("\n", 10s)) << session.text();
  session.type("hello\r");
  ASSERT_TRUE(session.wait_for(prompt, 20s)) << session.text();
  session.read_for(300ms);
  session.type("x");
  EXPECT_EQ(session.wait_exit(exit_limit), 0);
  EXPECT_EQ(session.text().find("hello"), std::string::npos) << session.text();
  EXPECT_EQ(session.input_left(), "") << "left for the shell";
  EXPECT_TRUE(session.terminal_as_found());
}

// The wait for the key is told a key is there when there is none (as when
// another program reading the terminal takes it first), on a terminal left
// non-blocking: the read finds nothing, and the program waits again.
// Stopped there by SIGSTOP, and continued once the shell has put its own
// settings back, it goes on in one-key mode with its prompt drawn again,
// as in the first wait.  strace makes the first wait return at once.
TEST(WaitedAgain, AContinueThereIsStillSeen) {
  NEEDS_STRACE();
  const std::vector<int> waits = traced_calls("pselect6", "pselect6(1,");
  ASSERT_EQ(waits.size(), 1u) << "one wait for the key: not what a run does";
  // -D: strace runs apart, so that the signals go to the program itself.
  std::vector<std::string> command = program_under_strace(
      "/dev/null", "pselect6", "pselect6:retval=1:when=" + std::to_string(waits[0]));
  command.insert(command.begin() + 1, "-D");
  PtySession session(
      command, {}, [] { fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK); });
  ASSERT_TRUE(session.wait_for(prompt, 20s)) << session.text();
  session.read_for(300ms);
  ASSERT_TRUE(session.running()) << "it did not wait again";
  const std::size_t first_prompt = session.output().find(prompt);
  session.send(SIGSTOP);
  // (A traced program's stop cannot be told from the tracer's own.)
  std::this_thread::sleep_for(300ms);
  session.set_settings(session.initial_settings());  // the shell takes the terminal back
  session.send(SIGCONT);
  for (int i = 0; i < 200 && session.terminal_as_found(); ++i) {
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_FALSE(session.terminal_as_found()) << "continued without its own mode";
  EXPECT_TRUE(session.wait_until(
      [first_prompt](const std::string& output) {
        return output.find(prompt, first_prompt + 1) != std::string::npos;
      },
      5s))
      << "the prompt was not drawn again: " << session.text();
  session.type("y");
  EXPECT_EQ(session.wait_exit(exit_limit), 0);
  EXPECT_TRUE(session.terminal_as_found());
}

// The frames elsewhere, the prompt on the terminal, which the program opens
// on the first descriptor free: 1024, past what select() can wait on, when
// a parent left descriptors 3 to 1023 open (under a limit that allows
// more).  Its write refused for now (strace), the program gives the prompt
// up rather than overrun select()'s set, and still takes the key.
TEST(HighPromptDescriptor, AWriteRefusedThereIsNotWaitedOn) {
  NEEDS_STRACE();
  rlimit files = {};
  if (getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_max < 2048) {
    GTEST_SKIP() << "descriptors are limited to fewer than 2048 here";
  }
  const auto inherited = [] {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    const rlimit more = {2048, 2048};
    setrlimit(RLIMIT_NOFILE, &more);
    for (int fd = 3; fd < 1024; ++fd) dup2(null, fd);
  };
  const std::vector<int> prompt_writes = traced_calls("write", "write(1024,", inherited);
  ASSERT_FALSE(prompt_writes.empty()) << "the prompt was not written on descriptor 1024";
  PtySession session(
      program_under_strace("/dev/null", "write",
                           "write:error=EAGAIN:when=" + std::to_string(prompt_writes[0])),
      {}, inherited);
  session.read_for(std::chrono::milliseconds(sum_of_holds()) + 1s);
  ASSERT_TRUE(session.running()) << "it did not wait for a key";
  session.type("x");
  EXPECT_EQ(session.wait_exit(exit_limit), 0);
  EXPECT_TRUE(session.terminal_as_found());
}

// A continue that comes while the prompt is drawn again for the one before
// (strace sends it as that write begins) is held off until the wait, and
// the prompt is drawn once more for it: a continue that came between the
// look and the wait would be seen by nobody, and the shell's lines would
// stand where the prompt should be.
TEST(ContinueInARedraw, ThePromptIsDrawnForEachContinue) {
  NEEDS_STRACE();
  const std::string redraw = std::to_string(write_after_the_last_frame + 1);
  // -D: strace runs apart, so that the signal goes to the program itself.
  std::vector<std::string> command =
      program_under_strace("/dev/null", "write", "write:signal=SIGCONT:when=" + redraw);
  command.insert(command.begin() + 1, "-D");
  PtySession session(command);
  ASSERT_TRUE(session.wait_for(prompt, 20s)) << session.text();
  session.read_for(300ms);
  session.send(SIGCONT);
  const auto prompts = [](const std::string& output) {
    int shown = 0;
    for (std::size_t at = output.find(prompt); at != std::string::npos;
         at = output.find(prompt, at + 1)) {
      ++shown;
    }
    return shown;
  };
  // Once for the end, once for each continue; the key only after that.
  session.wait_until([&](const std::string& output) { return prompts(output) >= 3; }, 10s);
  session.type("x");
  EXPECT_EQ(session.wait_exit(exit_limit), 0);
  EXPECT_EQ(prompts(session.output()), 3) << session.text();
  EXPECT_TRUE(session.terminal_as_found());
}

// The window's size cannot be read for one picture: that picture is drawn
// as on a terminal of unknown size, over the last one where it stands,
// and the run goes on as before.
struct SizeFault {
  const char* name;
  int read;  // which read of the size fails: frame k's is the k-th, then the prompt's
};

void PrintTo(const SizeFault& c, std::ostream* out) { *out << c.name; }

class FailedSizeRead : public testing::TestWithParam<SizeFault> {};

TEST_P(FailedSizeRead, ThatPictureIsStillWholeAndAlone) {
  NEEDS_STRACE();
  const std::vector<int> calls = terminal_calls("TIOCGWINSZ");
  ASSERT_EQ(calls.size(), frame_table.size() + 1) << "one size read a picture";
  PtySession session(program_under_strace(
      "/dev/null", "ioctl", "ioctl:error=EIO:when=" + std::to_string(calls[GetParam().read - 1])));
  ASSERT_TRUE(session.wait_for(prompt, 20s)) << session.text();
  session.type("x");
  EXPECT_EQ(session.wait_exit(exit_limit), 0);
  EXPECT_TRUE(every_frame_then_the_prompt(session.output()));
  EXPECT_TRUE(session.terminal_as_found());
}

INSTANTIATE_TEST_SUITE_P(Faults, FailedSizeRead,
                         testing::Values(SizeFault{"frame_16", 16},
                                         SizeFault{"last_frame", last_frame},
                                         SizeFault{"prompt", write_after_the_last_frame}),
                         [](const testing::TestParamInfo<SizeFault>& info) {
                           return info.param.name;
                         });

// Output held back by Ctrl-S may never drain (a serial line whose other
// end has stopped): a signal that ends the program puts the settings back
// at once (TCSETS), not after the output has drained (TCSETSW) or been
// dropped with it (TCSETSF).  A pseudo-terminal here has nothing to drain
// either way, so the call the handler makes is what is checked.
TEST(HeldOutput, TheHandlerPutsTheSettingsBackAtOnce) {
  NEEDS_STRACE();
  const ScratchFolder scratch;
  const std::string log = scratch / "held.log";
  // -D: strace runs apart, so that the signal goes to the program itself.
  std::vector<std::string> command = program_under_strace(log, "ioctl", "");
  command.insert(command.begin() + 1, "-D");
  PtySession session(command);
  ASSERT_TRUE(session.wait_for("\n", 10s)) << session.text();
  session.type("\x13");
  std::this_thread::sleep_for(300ms);
  session.send(SIGINT);
  ASSERT_TRUE(session.wait_exit(exit_limit).has_value()) << "it waited for the output held back";
  EXPECT_EQ(session.ended_by(), SIGINT);
  EXPECT_TRUE(session.terminal_as_found());
  // The tracer, apart, may still be writing its log.
  std::string last_setting, line;
  for (int i = 0; i < 50 && line.find("+++ killed by SIGINT") == std::string::npos; ++i) {
    std::this_thread::sleep_for(20ms);
    std::ifstream in(log);
    while (std::getline(in, line) && line.find("+++") == std::string::npos) {
      if (line.find("TCSETS") != std::string::npos) last_setting = line;
    }
  }
  EXPECT_NE(last_setting.find("TCSETS,"), std::string::npos) << last_setting;
}

// Echo goes off for the frames at once too (TCSETS), not once output held
// back has drained: on a line that never drains, a run would never start,
// and a run brought to the foreground, whose continue takes echo off in
// its handler with the other signals held off, could not be ended.  Nor
// is what was typed ahead dropped (TCSETSF) before the frames play.
TEST(HeldOutput, EchoGoesOffAtOnceInTheForegroundOrBroughtThere) {
  NEEDS_STRACE();
  for (const bool background : {false, true}) {
    SCOPED_TRACE(background ? "started in the background, then fg" : "started in the foreground");
    const ScratchFolder scratch;
    const std::string log = scratch / "quiet.log";
    {
      PtySession session(program_under_strace(log, "ioctl", ""), {}, [background] {
        if (background) tcsetpgrp(STDOUT_FILENO, getppid());
      });
      ASSERT_TRUE(session.wait_for("\n", 10s)) << session.text();
      if (background) session.to_foreground();
      ASSERT_TRUE(session.wait_for(prompt, 20s)) << session.text();
      session.read_for(300ms);
      session.type("x");
      ASSERT_EQ(session.wait_exit(exit_limit), 0);
      EXPECT_TRUE(session.terminal_as_found());
    }
    std::ifstream in(log);
    std::string first_setting;
    for (std::string line; first_setting.empty() && std::getline(in, line);) {
      if (line.find("TCSETS") != std::string::npos) first_setting = line;
    }
    EXPECT_NE(first_setting.find("TCSETS,"), std::string::npos) << first_setting;
    // c_lflag=ISIG|ICANON|ECHOE|...: the flags set, ECHO not among them.
    const std::size_t flags = first_setting.find("c_lflag=");
    ASSERT_NE(flags, std::string::npos) << first_setting;
    const std::string local =
        "|" + first_setting.substr(flags + 8, first_setting.find(',', flags) - flags - 8) + "|";
    EXPECT_EQ(local.find("|ECHO|"), std::string::npos) << "echo not off: " << first_setting;
  }
}

// With no terminal at all (stdin a pipe, stdout a file, no controlling
// terminal), the rows go to standard output, and nothing is written
// anywhere else.
TEST(NoTerminal, WritesOnlyTheRows) {
  NEEDS_STRACE();
  const ScratchFolder scratch;
  const std::string log = scratch / "writes.log";
  const Outcome run = run_program({}, Stream::key_pipe, Stream::file, sum_of_holds() + 1s,
                                  strace_words(log, "write", ""));
  EXPECT_EQ(run.exit_status, 0);
  std::ifstream in(log);
  int writes = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("write(", 0) != 0) continue;
    ++writes;
    EXPECT_EQ(line.rfind("write(1, ", 0), 0u) << line;
  }
  EXPECT_EQ(writes, last_frame) << "one write a frame of the table, and no prompt";
}

// The plain sleeps of a traced run (select with nothing to watch, or
// pselect6 where the C library makes select() of that): what each asks
// for, in milliseconds.
std::vector<double> plain_sleeps_asked(const std::string& log) {
  // select(0, NULL, NULL, NULL, {tv_sec=0, tv_usec=100000}), or pselect6
  // with tv_nsec.
  std::ifstream in(log);
  std::vector<double> asked_ms;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("select(0,", 0) != 0 && line.rfind("pselect6(0,", 0) != 0) continue;
    const std::optional<double> asked = time_asked_ms(line);
    if (!asked) {
      ADD_FAILURE() << "a plain sleep whose time cannot be read: " << line;
      continue;
    }
    asked_ms.push_back(*asked);
  }
  return asked_ms;
}

// A run with the clock library loaded and its setting (SETTING=value)
// given, and every sleep it asks for traced to `log`.
Outcome run_on_the_clock_library(const std::string& log, const std::string& setting) {
  std::vector<std::string> tracer =
      strace_words(log, "clock_nanosleep,nanosleep,select,pselect6", "");
  tracer.insert(tracer.begin() + 1,
                {"-E", std::string("LD_PRELOAD=") + FAILING_CLOCK, "-E", setting});
  return run_program({}, Stream::dev_null, Stream::file, {}, tracer);
}

// The monotonic clock cannot be read: at the start of a hold, or while it
// waits.  Each hold is then one plain sleep of the whole hold, as the
// traced sleeps show: the hold is not lost, nor slept twice.
struct ClockFault {
  const char* name;
  const char* when;  // SNOWMAN_CLOCK_FAILS
};

void PrintTo(const ClockFault& c, std::ostream* out) { *out << c.name; }

class FailedClock : public testing::TestWithParam<ClockFault> {};

TEST_P(FailedClock, EachHoldIsOnePlainSleep) {
  NEEDS_STRACE();
  if (std::string(FAILING_CLOCK).empty()) GTEST_SKIP() << "a native build, not the sanitizers'";
  const ScratchFolder scratch;
  const std::string log = scratch / "sleeps";
  const Outcome run =
      run_on_the_clock_library(log, std::string("SNOWMAN_CLOCK_FAILS=") + GetParam().when);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_GE(run.elapsed, sum_of_holds());
  EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), rows_played);
  const std::vector<double> asked_ms = plain_sleeps_asked(log);
  ASSERT_EQ(asked_ms.size(), frame_table.size()) << "not one plain sleep a hold";
  for (std::size_t k = 0; k < frame_table.size(); ++k) {
    EXPECT_EQ(asked_ms[k], frame_table[k].hold_ms) << "frame " << k + 1 << "'s plain sleep";
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, FailedClock,
                         testing::Values(ClockFault{"AtTheStartOfEachHold", "always"},
                                         ClockFault{"WhileEachHoldWaits", "every_second"}),
                         [](const testing::TestParamInfo<ClockFault>& info) {
                           return info.param.name;
                         });

// A monotonic clock that reads in steps of 10 ms, as one that counts
// ticks does: a hold's deadline and its first look at the time read the
// same, so the whole hold is left, and is slept whole.  Each hold may end
// up to one step early, as the clock cannot tell, never more.
TEST(Holds, EachIsHeldOnAClockOfCoarseSteps) {
  if (std::string(FAILING_CLOCK).empty()) GTEST_SKIP() << "a native build, not the sanitizers'";
  constexpr std::chrono::milliseconds step{10};
  const Outcome run = run_program({}, Stream::dev_null, Stream::file, {},
                                  {"/usr/bin/env", std::string("LD_PRELOAD=") + FAILING_CLOCK,
                                   "SNOWMAN_CLOCK_STEP_MS=" + std::to_string(step.count())});
  EXPECT_EQ(run.exit_status, 0) << run.errors;
  EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), rows_played);
  EXPECT_GE(run.elapsed, sum_of_holds() - static_cast<int>(frame_table.size()) * step);
}

// On that clock a hold of whole seconds reads as whole seconds left: the
// time asked of the kernel must still be one it takes (never a second's
// worth of nanoseconds), so that each hold is slept to its deadline and
// none falls back to a plain sleep of the whole hold.  Its deadline is on
// a step, and a sleep never ends early, so each hold is one sleep: the
// clock read as exactly the deadline ends the hold, where sleeps of
// nothing, one after another, would spin until the clock stepped on.
TEST(Holds, OnAClockOfCoarseStepsEverySleepIsOneTheKernelTakes) {
  NEEDS_STRACE();
  if (std::string(FAILING_CLOCK).empty()) GTEST_SKIP() << "a native build, not the sanitizers'";
  const ScratchFolder scratch;
  const std::string log = scratch / "sleeps";
  const Outcome run = run_on_the_clock_library(log, "SNOWMAN_CLOCK_STEP_MS=10");
  EXPECT_EQ(run.exit_status, 0);
  std::ifstream in(log);
  int sleeps = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.find("nanosleep(") == std::string::npos) continue;
    ++sleeps;
    EXPECT_EQ(line.find("= -1 "), std::string::npos) << "a sleep refused: " << line;
  }
  EXPECT_EQ(sleeps, static_cast<int>(frame_table.size())) << "not one sleep a hold";
  EXPECT_TRUE(plain_sleeps_asked(log).empty()) << "a hold fell back to a plain sleep";
}

// A sleep that fails at once, every time: each hold still lasts its
// time, by a plain sleep, and the program does not spin through it.  The
// plain sleeps are traced: each asks for its frame's hold, no more, which
// bounds the run from above whatever the load, as the processor time it
// used bounds the spinning.
TEST(FailedSleep, HoldsStillLastAndDoNotSpin) {
  NEEDS_STRACE();
  const ScratchFolder scratch;
  const std::string log = scratch / "plain-sleeps.log";
  const Outcome run = run_program({}, Stream::dev_null, Stream::file, {},
                                  strace_words(log, "clock_nanosleep,nanosleep,select,pselect6",
                                               "clock_nanosleep,nanosleep:error=EINVAL"));
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_GE(run.elapsed, sum_of_holds());
  EXPECT_LT(run.cpu, 1s) << "it spun through the holds";
  EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), rows_played)
      << "rows: the frame table's, rows_per_frame a frame";
  const std::vector<double> asked_ms = plain_sleeps_asked(log);
  ASSERT_EQ(asked_ms.size(), frame_table.size()) << "not one plain sleep a hold";
  for (std::size_t k = 0; k < frame_table.size(); ++k) {
    EXPECT_EQ(asked_ms[k], frame_table[k].hold_ms) << "frame " << k + 1 << "'s plain sleep";
  }
}

// And one of those plain sleeps cut short by a signal (strace makes the
// fifth fail with EINTR): it is slept again, and once a plain sleep has
// run out, its hold is over, whatever errno still says.
TEST(FailedSleep, AnInterruptedPlainSleepEndsWhenItRunsOut) {
  NEEDS_STRACE();
  const ScratchFolder scratch;
  const std::string log = scratch / "plain-sleeps.log";
  std::vector<std::string> wrapper = strace_words(log, "clock_nanosleep,nanosleep,select,pselect6",
                                                  "clock_nanosleep,nanosleep:error=EINVAL");
  wrapper.insert(wrapper.end(), {"-e", "inject=select,pselect6:error=EINTR:when=5"});
  const Outcome run = run_program({}, Stream::dev_null, Stream::file, {}, wrapper);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_LT(run.cpu, 1s) << "it spun once a plain sleep had run out";
  EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), rows_played);
  EXPECT_EQ(plain_sleeps_asked(log).size(), frame_table.size() + 1)
      << "one plain sleep a hold, and the interrupted one again";
}

}  // namespace

namespace {

// Every sleep the program asks of the kernel, traced: the first of each
// hold asks for no more than the hold, and each after it for no more than
// what the one before it left (what it asked, less what it took).  That
// bounds each hold from above by the table's, whatever the load, since
// the tracer times each sleep from outside.  No sleep comes before frame 1.
TEST(Holds, NoSleepAsksForMoreThanIsLeft) {
  NEEDS_STRACE();
  const ScratchFolder scratch;
  const std::string log = scratch / "sleeps.log";
  std::vector<std::string> wrapper = strace_words(log, "write,clock_nanosleep,nanosleep", "");
  wrapper.insert(wrapper.begin() + 1, "-T");
  const Outcome run = run_program({}, Stream::dev_null, Stream::file, {}, wrapper);
  EXPECT_EQ(run.exit_status, 0);
  std::ifstream in(log);
  int frame = 0;  // the frame whose hold the sleeps are in
  double left_ms = 0;
  bool first_of_hold = true;
  int sleeps = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("write(1, ", 0) == 0) {
      ++frame;
      first_of_hold = true;
      continue;
    }
    if (line.rfind("clock_nanosleep(", 0) != 0 && line.rfind("nanosleep(", 0) != 0) continue;
    ASSERT_GE(frame, 1) << "a sleep before frame 1: " << line;
    ASSERT_LE(frame, last_frame) << "a sleep after the last frame's hold: " << line;
    const std::optional<double> asked = time_asked_ms(line);
    const std::size_t took = line.rfind('<');
    ASSERT_TRUE(asked && took != std::string::npos) << line;
    const double asked_ms = *asked;
    const double took_ms = std::stod(line.substr(took + 1)) * 1000;
    const double allowed_ms = first_of_hold ? frame_no(frame).hold_ms : left_ms + 1;
    EXPECT_LE(asked_ms, allowed_ms)
        << "frame " << frame << " (held " << frame_no(frame).hold_ms << " ms in the table): "
        << (first_of_hold ? "its first sleep asks for more than the hold"
                          : "a sleep asks for more than the one before it left")
        << ": " << line;
    left_ms = asked_ms - took_ms;
    first_of_hold = false;
    ++sleeps;
  }
  EXPECT_EQ(frame, last_frame) << "not one write a frame of the table";
  EXPECT_GE(sleeps, last_frame) << "a hold with no sleep";
}

// Before the first hold, Linux is asked to wake the program as close to
// each deadline as it can: at its default slack of 50 microseconds every
// hold ends that much late, and the run falls behind its pace frame by
// frame.  A loaded machine hides that from any clock, so the request is
// what is checked (the pacing benchmark shows what it buys).
TEST(Holds, WokenAsCloseToEachDeadlineAsLinuxCan) {
#ifndef __linux__
  GTEST_SKIP() << "the timer slack is Linux's";
#endif
  NEEDS_STRACE();
  const ScratchFolder scratch;
  const std::string log = scratch / "slack.log";
  const Outcome run =
      run_program({}, Stream::dev_null, Stream::file, {},
                  strace_words(log, "prctl,clock_nanosleep,nanosleep,select,pselect6", ""));
  EXPECT_EQ(run.exit_status, 0);
  std::ifstream in(log);
  bool slack_set = false, slept = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("prctl(PR_SET_TIMERSLACK, ", 0) == 0) {
      EXPECT_FALSE(slept) << "the slack was set after the first hold began: " << line;
      EXPECT_EQ(line.substr(0, line.find(')') + 1), "prctl(PR_SET_TIMERSLACK, 1)") << line;
      EXPECT_NE(line.find("= 0"), std::string::npos) << "it was refused: " << line;
      slack_set = true;
    } else if (line.rfind("prctl(", 0) != 0) {
      slept = true;
    }
  }
  EXPECT_TRUE(slack_set) << "the timer slack was left at its default";
}

}  // namespace

namespace {

// "Reads no files": a run opens nothing but what the dynamic loader opens
// to start it (its cache and the C library) and the terminal for the
// prompt (/dev/tty, which a run with no terminal does not have).
TEST(NoFiles, ARunOpensOnlyWhatStartsIt) {
  NEEDS_STRACE();
#if SNOWMAN_SANITIZED
  GTEST_SKIP() << "the sanitizers' runtime opens files of its own";
#endif
  const ScratchFolder scratch;
  const std::string log = scratch / "opens.log";
  const Outcome run = run_program({"a-file-named-on-the-command-line"}, Stream::dev_null,
                                  Stream::file, {}, strace_words(log, "open,openat,creat", ""));
  EXPECT_EQ(run.exit_status, 0);
  std::ifstream in(log);
  int opens = 0;
  for (std::string line; std::getline(in, line);) {
    const std::size_t quote = line.find('"');
    if (quote == std::string::npos) continue;
    const std::string path = line.substr(quote + 1, line.find('"', quote + 1) - quote - 1);
    ++opens;
    const bool loaders = path == "/etc/ld.so.cache" || path.find(".so") != std::string::npos;
    EXPECT_TRUE(loaders || path == "/dev/tty") << "it opened " << path << ": " << line;
  }
  EXPECT_GT(opens, 0) << "nothing traced, so nothing was checked";
}

}  // namespace
