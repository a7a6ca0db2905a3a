// The built program on a pseudo-terminal, checked from what the terminal
// receives, the way a person at the keyboard would see it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/frames_testing.h"
#include "tests/pty_session.h"
#include "tests/run_program.h"
#include "tests/terminal_checks.h"

namespace {

using namespace std::chrono_literals;

TEST(Terminal, PlaysFrameByFrameThenWaitsForAKey) {
  PtySession session(program_command());
  ASSERT_TRUE(session.wait_for(prompt, 20s)) << session.text();
  session.read_for(700ms);
  EXPECT_TRUE(session.running()) << "it did not wait for a key";
  const long writes = session.writes_made();

  const Replay replay = replay_run(session.output());
  ASSERT_EQ(replay.problem, "");

  // Each frame stays up at least its hold: what replaces frame k cannot
  // arrive before all the holds up to frame k have passed.
  auto due = session.started();
  for (std::size_t k = 0; k < frame_table.size(); ++k) {
    due += std::chrono::milliseconds(frame_table[k].hold_ms);
    EXPECT_GE(session.arrival(replay.left_at[k]), due)
        << "frame " << k + 1 << " was replaced early";
  }

  // No half-drawn screen for the terminal to paint: each frame goes out in
  // one write, and so does the prompt.  (The terminal may still hand one
  // write over in parts, so counting the program's writes is the exact
  // check.)
  if (writes >= 0) {
    EXPECT_EQ(writes, static_cast<long>(frame_table.size()) + 1) << "one write a frame, one prompt";
  }

  session.type("x");
  EXPECT_EQ(session.wait_exit(5s), 0);
  // The prompt stays, and the shell's own prompt comes on the next line.
  Screen screen;
  for (char c : session.output()) screen.feed(c);
  EXPECT_EQ(screen.shows(), what_shows(on_screen({prompt})));
  EXPECT_EQ(screen.cursor(), std::make_pair(1, 0)) << "not at the start of the second line";
  EXPECT_TRUE(session.terminal_as_found()) << "the terminal was left changed";
}

// Any key is a key: Ctrl-C (no signal), and the flow-control keys.
struct KeyCase {
  const char* name;
  const char* key;
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

class AnyKey : public testing::TestWithParam<KeyCase> {};

TEST_P(AnyKey, EndsThePromptCleanly) {
  PtySession session(program_command({"--some", "argument"}));
  ASSERT_TRUE(session.wait_for(prompt, 20s)) << session.text();
  session.type(GetParam().key);
  EXPECT_EQ(session.wait_exit(5s), 0);
  EXPECT_TRUE(session.terminal_as_found()) << "the terminal was left changed";
}

INSTANTIATE_TEST_SUITE_P(Keys, AnyKey,
                         testing::Values(KeyCase{"ctrl_c", "\x03"}, KeyCase{"ctrl_s", "\x13"},
                                         KeyCase{"ctrl_q", "\x11"}, KeyCase{"enter", "\r"}),
                         [](const testing::TestParamInfo<KeyCase>& info) {
                           return info.param.name;
                         });

TEST(Terminal, KeysTypedDuringTheAnimationDoNotSkipThePrompt) {
  PtySession session(program_command());
  ASSERT_TRUE(session.wait_for("\n", 10s));
  session.type("ab\n");
  ASSERT_TRUE(session.wait_for(prompt, 20s)) << session.text();
  session.read_for(500ms);
  EXPECT_TRUE(session.running()) << "a key typed before the prompt ended the wait";
  session.type("\033[A");  // an arrow key: several bytes, one key
  EXPECT_EQ(session.wait_exit(5s), 0);
}

// Keys and Enters typed while the frames play, even during the last one,
// never reach the screen: the terminal shows the frames and nothing else.
TEST(Terminal, KeysTypedDuringTheRunAreNotShown) {
  PtySession session(program_command());
  ASSERT_TRUE(session.wait_for("\n", 10s));
  session.type("hello\r\r");
  // The curtain on the bottom row: the last frame is up.
  ASSERT_TRUE(session.wait_for(frame_table.back().rows.back(), 20s)) << session.text();
  session.type("abc\r\r\r\x7f");
  ASSERT_TRUE(session.wait_for(prompt, 20s)) << session.text();

  ASSERT_TRUE(every_frame_then_the_prompt(session.output()));

  session.read_for(500ms);
  EXPECT_TRUE(session.running()) << "a key typed before the prompt ended the wait";
  session.type("x");
  EXPECT_EQ(session.wait_exit(5s), 0);
  EXPECT_TRUE(session.terminal_as_found());
}

// A terminal left non-blocking by an earlier program (on the open file the
// shell shares with the program) still makes the prompt wait.
TEST(Terminal, NonBlockingTerminalStillWaitsForAKey) {
  PtySession session(program_command(), {}, [] {
    fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
  });
  ASSERT_TRUE(session.wait_for(prompt, 20s)) << session.text();
  session.read_for(700ms);
  EXPECT_TRUE(session.running()) << "it did not wait for a key";
  session.type("k");
  EXPECT_EQ(session.wait_exit(5s), 0);
}

// tmux is a real terminal emulator: what its pane shows is what a person
// sees.
class Tmux : public testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs tmux";
    socket_ = "snowman-test-" + std::to_string(getpid());
    status_file_ = "/tmp/" + socket_ + ".status";
  }
  void TearDown() override {
    tmux("kill-server");
    std::remove(status_file_.c_str());
  }
  int tmux(const std::string& command) {
    return std::system(
        ("tmux -L " + socket_ + " -f /dev/null " + command + " 2>/dev/null").c_str());
  }
  std::string capture() {
    const std::string file = "/tmp/" + socket_ + ".pane";
    tmux("capture-pane -p -S - -t snowman > " + file);
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(file.c_str());
    return text;
  }
  // Runs the program in a shell in a new pane, below some old output.
  int start(const std::string& before = "printf 'old screen content\\n'") {
    return tmux("new-session -d -s snowman -x 80 -y 24 \"" + before + "; " + command_line() +
                "; echo \\$? > " + status_file_ + "; sleep 60\"");
  }
  // The exit status the shell saw, once the program has ended.
  std::string exit_status(std::chrono::milliseconds wait = 5s) {
    std::string status;
    for (auto waited = 0ms; status.empty(); waited += 100ms) {
      std::ifstream in(status_file_);
      std::getline(in, status);
      if (waited >= wait) break;
      std::this_thread::sleep_for(100ms);
    }
    return status;
  }
  std::string socket_;
  std::string status_file_;
};

TEST_F(Tmux, AtThePromptTheScreenShowsOnlyThePrompt) {
  ASSERT_EQ(start(), 0);
  std::string screen;
  for (int i = 0; i < 200 && screen.find("Press any key") == std::string::npos; ++i) {
    std::this_thread::sleep_for(100ms);
    screen = capture();
  }
  EXPECT_EQ(what_shows(screen), "Press any key to continue . . .") << screen;
  EXPECT_EQ(screen.find("Press any key"), 0u) << "the prompt is not at the top left";

  tmux("send-keys -t snowman q");
  EXPECT_EQ(exit_status(), "0");
}

// What had scrolled off the window before the run is still there to
// scroll back to afterwards: the run replaces what the window shows and
// nothing more.
TEST_F(Tmux, TheScrollbackKeepsWhatWasThere) {
  ASSERT_EQ(start("seq -f 'history line %g' 60"), 0);
  std::string screen;
  for (int i = 0; i < 200 && screen.find("Press any key") == std::string::npos; ++i) {
    std::this_thread::sleep_for(100ms);
    screen = capture();
  }
  ASSERT_NE(screen.find("Press any key"), std::string::npos) << screen;
  std::string history;
  for (int line = 1; line <= 30; ++line) {
    // Piece by piece: GCC 12 warns wrongly of overlap (-Wrestrict) on
    // "text" + string on 32-bit targets.
    history.append("history line ").append(std::to_string(line)).append("\n");
  }
  EXPECT_EQ(screen.substr(0, history.size()), history) << "the scrollback was lost:\n" << screen;
  tmux("send-keys -t snowman q");
  EXPECT_EQ(exit_status(), "0");
}

TEST_F(Tmux, KeysTypedDuringTheRunLeaveTheLastFrameWhole) {
  const std::string last_frame = what_shows(shown(frame_table.back()));
  ASSERT_EQ(start(), 0);
  std::string screen;
  for (int i = 0; i < 200 && screen.find('*') == std::string::npos; ++i) {
    std::this_thread::sleep_for(20ms);
    screen = capture();
  }
  tmux("send-keys -t snowman hello Enter");
  for (int i = 0; i < 1000 && what_shows(screen) != last_frame; ++i) {
    std::this_thread::sleep_for(10ms);
    screen = capture();
  }
  ASSERT_EQ(what_shows(screen), last_frame) << screen;
  // The last frame stays up a second: time enough to type into it.
  tmux("send-keys -t snowman abc Enter Enter Enter");
  std::this_thread::sleep_for(300ms);
  screen = capture();
  EXPECT_EQ(what_shows(screen), last_frame) << screen;

  for (int i = 0; i < 50 && screen.find("Press any key") == std::string::npos; ++i) {
    std::this_thread::sleep_for(100ms);
    screen = capture();
  }
  EXPECT_EQ(what_shows(screen), "Press any key to continue . . .") << screen;
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(exit_status(0ms), "") << "the keys typed during the run ended the wait";
  tmux("send-keys -t snowman q");
  EXPECT_EQ(exit_status(), "0");
}

// GNU screen keeps every screen it is told to wipe in its history, so a
// run that wiped the screen for each frame would leave 32 old frames there,
// pushing out the user's own lines.  Drawn in place, a run adds nothing.
TEST(GnuScreen, KeepsNoOldFramesInItsHistory) {
  if (std::system("command -v screen >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs GNU screen";
  const std::string name = "snowman-test-" + std::to_string(getpid());
  const std::string rc = "/tmp/" + name + ".screenrc", copy = "/tmp/" + name + ".history";
  std::ofstream(rc) << "defscrollback 5000\n";
  auto screen = [&](const std::string& command) {
    return std::system(("TERM=xterm screen -c " + rc + " " + command + " >/dev/null 2>&1").c_str());
  };
  ASSERT_EQ(screen("-dmS " + name + " sh -c \"seq -f 'user line %g' 30; " + command_line() +
                   "; sleep 30\""),
            0);
  // Past the last frame and at the prompt, then the whole history copied.
  std::this_thread::sleep_for(sum_of_holds() + 2s);
  screen("-S " + name + " -X hardcopy -h " + copy);
  std::string history;
  for (int i = 0; i < 50 && history.empty(); ++i) {
    std::this_thread::sleep_for(100ms);
    std::ifstream in(copy);
    history.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  screen("-S " + name + " -X quit");
  std::remove(rc.c_str());
  std::remove(copy.c_str());
  ASSERT_NE(history.find("user line 1\n"), std::string::npos) << history;
  EXPECT_NE(history.find("Press any key"), std::string::npos) << "not at the prompt:\n" << history;
  // The user's 30 lines, frame 1 below them, and the screen: not 32 frames.
  EXPECT_LT(std::count(history.begin(), history.end(), '\n'), 30 + 12 + 24 + 2) << history;
}

}  // namespace
