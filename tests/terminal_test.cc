// The built program on a pseudo-terminal, checked from what the terminal
// receives, the way a person at the keyboard would see it.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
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

// Standard output away from the terminal, as in `snowman | less` or under
// watch: standard input is still the terminal, and the prompt goes there.
void frames_to_null() {
  const int fd = open("/dev/null", O_WRONLY);
  dup2(fd, STDOUT_FILENO);
  close(fd);
}

// That, with the terminal in a pager's mode, as less sets it: no line
// editing, no echo.
void frames_to_a_pager() {
  frames_to_null();
  termios pager;
  tcgetattr(STDIN_FILENO, &pager);
  pager.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  tcsetattr(STDIN_FILENO, TCSANOW, &pager);
}

TEST(Terminal, PlaysFrameByFrameThenWaitsForAKey) {
  PtySession session(program_command());
  ASSERT_TRUE(session.wait_for(prompt, 20s)) << session.text();
  session.read_for(700ms);
  EXPECT_TRUE(session.running()) << "it did not wait for a key";
  // Read while the prompt waits, judged once the run has ended.
  const termios at_prompt = session.settings();
  const long writes = session.writes_made();
  session.type("x");
  EXPECT_EQ(session.wait_exit(exit_limit), 0);

  // Judged once the run has ended, with all of it read.
  EXPECT_TRUE(every_hold_kept(session));

  // Waiting for one key changes what keys do, and nothing else: the
  // output is processed as before, and a serial line keeps its speed and
  // its character size (a speed of 0 would hang it up).
  const termios& found = session.initial_settings();
  EXPECT_EQ(at_prompt.c_oflag, found.c_oflag) << "output processing changed at the prompt";
  EXPECT_EQ(at_prompt.c_cflag, found.c_cflag) << "the line's speed or size changed at the prompt";
  EXPECT_EQ(at_prompt.c_iflag | IXON, found.c_iflag | IXON) << "input changed but flow control";

  // No half-drawn screen for the terminal to paint: each frame goes out in
  // one write, and so does the prompt.  (The terminal may still hand one
  // write over in parts, so counting the program's writes is the exact
  // check.)
  if (writes >= 0) {
    EXPECT_EQ(writes, static_cast<long>(frame_table.size()) + 1) << "one write a frame, one prompt";
  }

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
  EXPECT_EQ(session.wait_exit(exit_limit), 0);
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
  EXPECT_EQ(session.wait_exit(exit_limit), 0);
  EXPECT_EQ(session.input_left(), "") << "left for the shell";
}

// A key that sends several bytes is one key: none of its bytes is left for
// the shell to read after the program.
class SeveralBytes : public testing::TestWithParam<KeyCase> {};

TEST_P(SeveralBytes, LeaveNoneForTheShell) {
  PtySession session(program_command());
  ASSERT_TRUE(session.wait_for(prompt, 20s)) << session.text();
  session.read_for(300ms);
  session.type(GetParam().key);
  EXPECT_EQ(session.wait_exit(exit_limit), 0);
  EXPECT_EQ(session.input_left(), "") << "left for the shell";
  EXPECT_TRUE(session.terminal_as_found());
}

INSTANTIATE_TEST_SUITE_P(Keys, SeveralBytes,
                         testing::Values(KeyCase{"arrow_up", "\033[A"}, KeyCase{"f5", "\033[15~"}),
                         [](const testing::TestParamInfo<KeyCase>& info) {
                           return info.param.name;
                         });

// Keys and Enters typed while the frames play, even during the last one,
// never reach the screen: the terminal shows the frames and nothing else,
// and none of them is left for the shell.  So it is with standard input
// elsewhere (`snowman </dev/null`, whose prompt then has no key to wait
// for), and once a run started in the background is brought to the
// foreground with fg.
struct TypedCase {
  const char* name;
  bool input_from_null;
  bool started_in_the_background;
};

void PrintTo(const TypedCase& c, std::ostream* out) { *out << c.name; }

class TypedDuringTheRun : public testing::TestWithParam<TypedCase> {};

TEST_P(TypedDuringTheRun, KeysAreNeitherShownNorLeft) {
  const TypedCase& c = GetParam();
  PtySession session(program_command(), {}, [c] {
    if (c.input_from_null) {
      const int fd = open("/dev/null", O_RDONLY);
      dup2(fd, STDIN_FILENO);
      close(fd);
    }
    if (c.started_in_the_background) tcsetpgrp(STDOUT_FILENO, getppid());
  });
  ASSERT_TRUE(session.wait_for("\n", 10s));
  if (c.started_in_the_background) {
    session.to_foreground();
    // Typed once the shell has handed the terminal over: until then the
    // keys are the shell's.
    for (int i = 0; i < 500 && (session.settings().c_lflag & ECHO) != 0; ++i) {
      std::this_thread::sleep_for(10ms);
    }
  }
  session.type("hello\r\r");
  // The curtain on the bottom row: the last frame is up.
  ASSERT_TRUE(session.wait_for(frame_table.back().rows.back(), 20s)) << session.text();
  session.type("abc\r\r\r\x7f");
  ASSERT_TRUE(session.wait_for(prompt, 20s)) << session.text();
  if (!c.input_from_null) {
    session.read_for(500ms);
    EXPECT_TRUE(session.running()) << "a key typed before the prompt ended the wait";
    session.type("x");
  }
  EXPECT_EQ(session.wait_exit(exit_limit), 0);
  EXPECT_EQ(session.text().find("hello"), std::string::npos) << session.text();
  EXPECT_EQ(session.text().find("abc"), std::string::npos) << session.text();
  EXPECT_TRUE(every_frame_then_the_prompt(session.output()));
  EXPECT_EQ(session.input_left(), "") << "left for the shell";
  EXPECT_TRUE(session.terminal_as_found());
}

INSTANTIATE_TEST_SUITE_P(Terminal, TypedDuringTheRun,
                         testing::Values(TypedCase{"AsStarted", false, false},
                                         TypedCase{"InputFromNull", true, false},
                                         TypedCase{"StartedInTheBackgroundThenFg", false, true}),
                         [](const testing::TestParamInfo<TypedCase>& info) {
                           return info.param.name;
                         });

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
  EXPECT_EQ(session.wait_exit(exit_limit), 0);
}

// Windows of other sizes: each picture is its top left part, as much as
// fits with the last line left for the cursor, and no row wraps.  At 36
// columns the widest rows fill their line and must keep their last
// character.  A window hundreds of lines tall needs as many line feeds to
// keep the user's lines, all in frame 2's one write.  A terminal that
// says 0 rows or 0 columns gets every frame drawn where frame 1 was.
// Each run is replayed below one line of the user's, and below a window
// full of them, since the program cannot tell where it starts.
class WindowSize : public testing::TestWithParam<Window> {};

// The smallest window that shows the whole picture, as the README and the
// manual page promise: a frame's rows and the cursor's line, each as wide
// as a row shows.
const Window whole_picture{static_cast<int>(rows_per_frame) + 1,
                           static_cast<int>(max_visible_length)};
// A window as wide as the prompt's text, which then fills its line with
// its last mark: the blank the cursor waits on has no room left.
const Window prompt_fills_its_line{
    10, static_cast<int>(console::pause_prompt.find_last_not_of(' ')) + 1};

TEST_P(WindowSize, EveryPictureIsCutToFit) {
  const Window window = GetParam();
  PtySession session(program_command(), {}, {}, window.pty_rows(), window.pty_columns());
  ASSERT_TRUE(session.wait_until(
      [&window](const std::string& output) { return prompt_is_up(output, window); }, 20s))
      << session.text();
  session.type("x");
  EXPECT_EQ(session.wait_exit(exit_limit), 0);
  EXPECT_TRUE(every_frame_then_the_prompt(session.output(), {}, window));
  EXPECT_TRUE(
      every_frame_then_the_prompt(session.output(), {}, window, std::min(window.rows - 1, 30)));
  // Autowrap, turned off within a picture at an unknown size, is on again
  // at the end: a long line of the shell's wraps as it did before.
  const std::size_t off = session.output().rfind("\033[?7l");
  EXPECT_TRUE(off == std::string::npos ||
              session.output().find("\033[?7h", off) != std::string::npos)
      << "autowrap left off";
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowSize,
                         testing::Values(Window{10, 30}, prompt_fills_its_line, whole_picture,
                                         Window{whole_picture.rows - 1, whole_picture.columns},
                                         Window{60, 100}, Window{500, 100},
                                         // As wide as tall, and no row is 80 long.
                                         Window{65535, 80, 65535, 65535},
                                         // No size, no width, no height.
                                         Window{24, 80, 0, 0}, Window{24, 80, 24, 0},
                                         Window{24, 80, 0, 80},
                                         // No size, and narrower than the widest rows,
                                         // which must not wrap.
                                         Window{24, 30, 0, 0}),
                         [](const testing::TestParamInfo<Window>& info) {
                           return name_of(info.param);
                         });

// A window no taller than a frame, whose terminal does not tell its size
// (an xterm after `stty rows 0 cols 0`): the frames may scroll there, since
// the program cannot know, but the prompt is on the screen at the end, in
// a window of any height, with the cursor waiting after it.
class ShortUnknownWindow : public testing::TestWithParam<Window> {};

TEST_P(ShortUnknownWindow, ThePromptIsOnTheScreen) {
  const Window window = GetParam();
  PtySession session(program_command(), {}, {}, 0, 0);
  ASSERT_TRUE(session.wait_for(prompt, 20s)) << session.text();
  session.read_for(300ms);
  ASSERT_TRUE(session.running()) << "it did not wait for a key";
  const std::string before_the_key = session.output();
  session.type("x");
  EXPECT_EQ(session.wait_exit(exit_limit), 0);
  EXPECT_TRUE(prompt_is_up(before_the_key, window)) << before_the_key;
}

INSTANTIATE_TEST_SUITE_P(Sizes, ShortUnknownWindow,
                         testing::Values(Window{whole_picture.rows - 1, 80, 0, 0},
                                         Window{10, 30, 0, 0}, Window{2, 40, 0, 0},
                                         Window{1, 80, 0, 0}),
                         [](const testing::TestParamInfo<Window>& info) {
                           return name_of(info.param);
                         });

// How many pictures have been drawn in place: each ends with an erase of
// what is below it.
int pictures_drawn(const std::string& output) {
  int n = 0;
  for (std::size_t at = output.find("\033[J"); at != std::string::npos;
       at = output.find("\033[J", at + 1)) {
    ++n;
  }
  return n;
}

// A pseudo-terminal nobody sized, given its size while the program is
// stopped with frame `unknown` up, or the prompt (a pane sized just after
// the start, a serial console set with stty mid-run): the user's lines still scroll into
// the history when the first known size comes, and no frame row does.
class KnownLate : public testing::TestWithParam<int> {};

TEST_P(KnownLate, TheUsersLinesStillGoToTheHistory) {
  const int unknown = GetParam();
  const Window now{24, 80};
  for (int tries = 0; tries < 10; ++tries) {
    PtySession session(program_command(), {}, {}, 0, 0);
    ASSERT_TRUE(session.wait_until(
        [&](const std::string& output) { return pictures_drawn(output) >= unknown; }, 10s))
        << session.text();
    session.send(SIGSTOP);
    session.wait_stopped(2s);
    const std::size_t before = session.output().size();
    session.read_for(50ms);
    if (pictures_drawn(session.output()) != unknown || session.output().size() != before) {
      continue;  // the next frame was on its way: try again
    }
    const std::vector<Resize> resizes = {{session.resize(now.rows, now.columns), now}};
    session.send(SIGCONT);
    ASSERT_TRUE(session.wait_until(
        [&now](const std::string& output) { return prompt_is_up(output, now); }, 20s))
        << session.text();
    session.type("x");
    EXPECT_EQ(session.wait_exit(exit_limit), 0);
    const Window untold{now.rows, now.columns, 0, 0};
    for (int old : {1, now.rows - 1}) {
      const Replay replay = replay_run(session.output(), {}, untold, old, resizes);
      EXPECT_EQ(replay.problem, "") << "below " << old << " of the user's lines";
    }
    return;
  }
  FAIL() << "the program never stopped between two frames";
}

// (The write after the last frame is the prompt: sized while it waits.)
INSTANTIATE_TEST_SUITE_P(Sizes, KnownLate, testing::Values(1, 2, write_after_the_last_frame),
                         [](const testing::TestParamInfo<int>& info) {
                           return info.param == write_after_the_last_frame
                                      ? std::string("at_the_prompt")
                                      : "after_" + std::to_string(info.param) + "_frames";
                         });

// What the shell writes while the program is stopped: its word about the
// stop, then the user's fg, echoed, and last the job's name on a line.
const std::string shell_last_line = "\nsnowman\n";
const std::string shell_lines = "\n[1]+  Stopped                 snowman\n$ fg" + shell_last_line;

// Everything the screen showed at the end of a run, the history first.
std::string everything_shown(const std::string& output, int rows = 24, int columns = 80) {
  Screen screen(rows, columns);
  for (char c : output) screen.feed(c);
  return what_shows(screen.scrollback()) + "\n" + screen.shows();
}

// Each of the shell's lines stands whole somewhere in what was shown.
testing::AssertionResult shells_lines_whole(const std::string& shown) {
  for (const char* line : {"[1]+  Stopped                 snowman", "$ fg", "snowman"}) {
    if (shown.find(std::string("\n") + line + "\n") == std::string::npos) {
      return testing::AssertionFailure() << "the shell's line \"" << line << "\" was drawn over:\n"
                                         << shown;
    }
  }
  return testing::AssertionSuccess();
}

// What shows below the shell's lines: every picture after the continue is
// drawn there, each over the last, so that only the last one is left.
std::string below_the_shells_lines(const std::string& shown) {
  const std::size_t at = shown.rfind(shell_last_line);
  return at == std::string::npos ? "(no shell's lines)" : shown.substr(at + shell_last_line.size());
}

// Stopped at an unknown size and continued, as the shell has written below
// the picture ("[1]+ Stopped", then "fg"): the next picture is drawn below
// what the shell wrote, as frame 1 was, the shell's lines stay whole, and
// the pictures after it are drawn there in place, each over the last.  So
// it is when the next picture is the prompt: stopped during the last
// frame's hold, the prompt comes once, below the shell's lines.
struct StopCase {
  const char* name;
  int after_frame;  // stopped once this frame has been drawn
};

void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

class StoppedAtAnUnknownSize : public testing::TestWithParam<StopCase> {};

TEST_P(StoppedAtAnUnknownSize, TheShellsLinesStay) {
  PtySession session(program_command(), {}, {}, 0, 0);
  const int after_frame = GetParam().after_frame;
  ASSERT_TRUE(session.wait_until(
      [after_frame](const std::string& output) { return pictures_drawn(output) >= after_frame; },
      20s))
      << session.text();
  session.type("\x1a");  // Ctrl-Z
  ASSERT_NE(session.wait_stopped(5s), std::optional<bool>(false)) << "it did not stop";
  session.shell_writes(shell_lines);
  session.send(SIGCONT);
  ASSERT_TRUE(session.wait_for(prompt, 20s)) << session.text();
  session.type("x");
  EXPECT_EQ(session.wait_exit(exit_limit), 0);
  const std::string everything = everything_shown(session.output());
  EXPECT_TRUE(shells_lines_whole(everything));
  EXPECT_EQ(below_the_shells_lines(everything), prompt)
      << "the pictures after the continue were not drawn in place:\n"
      << everything;
  const std::string& output = session.output();
  EXPECT_EQ(output.find(prompt), output.rfind(prompt)) << "the prompt was written twice";
}

INSTANTIATE_TEST_SUITE_P(Stopped, StoppedAtAnUnknownSize,
                         testing::Values(StopCase{"DuringFrame1", 1},
                                         StopCase{"DuringTheLastFramesHold", last_frame}),
                         [](const testing::TestParamInfo<StopCase>& info) {
                           return info.param.name;
                         });

// A size lost mid-run (stty rows 0 cols 0), a stop and continue while it
// is unknown, then the size known again: the shell's lines, which the
// pictures after the continue stood below, scroll into the history when
// the known size comes, as the user's lines did at the start.
TEST(Stopped, AtAnUnknownSizeTheShellsLinesStayOnceTheSizeIsKnownAgain) {
  PtySession session(program_command());
  ASSERT_TRUE(session.wait_for("\033[J", 20s)) << session.text();
  session.resize(0, 0);
  session.type("\x1a");  // Ctrl-Z
  ASSERT_NE(session.wait_stopped(5s), std::optional<bool>(false)) << "it did not stop";
  session.shell_writes(shell_lines);
  // The size comes back once a picture has been drawn after the continue.
  const int before = pictures_drawn(session.output());
  session.send(SIGCONT);
  ASSERT_TRUE(session.wait_until(
      [before](const std::string& output) { return pictures_drawn(output) > before; }, 10s))
      << session.text();
  session.resize(24, 80);
  ASSERT_TRUE(session.wait_for(prompt, 20s)) << session.text();
  session.type("x");
  EXPECT_EQ(session.wait_exit(exit_limit), 0);
  const std::string everything = everything_shown(session.output());
  EXPECT_TRUE(shells_lines_whole(everything));
}

// A size lost mid-run (stty rows 0 cols 0) after pictures cut to a small
// window (a serial console told 2 rows, on a screen that has more): the
// next picture goes back up over the last one, however few rows it drew,
// and every picture after it is drawn there, each over the last.  At the
// end the screen shows the prompt alone, at the top, and no row of a
// frame is left above it.
TEST(Sizes, LostAfterAOneRowPictureEachPictureIsDrawnOverTheLast) {
  PtySession session(program_command(), {}, {}, 2, 80);
  ASSERT_TRUE(session.wait_for("\033[J", 20s)) << session.text();
  session.resize(0, 0);
  ASSERT_TRUE(session.wait_for(prompt, 20s)) << session.text();
  session.type("x");
  EXPECT_EQ(session.wait_exit(exit_limit), 0);
  EXPECT_EQ(everything_shown(session.output()), "\n" + prompt);
}

// At an unknown size, another program writes on the terminal while the
// last frame is held, and leaves the cursor past the start of its line (a
// background job's "done", with no line end): the prompt still starts at
// the left, where frame 1 did, and nothing of that text is left under it.
TEST(WrittenBetweenFrames, AtAnUnknownSizeThePromptStillStartsAtTheLeft) {
  PtySession session(program_command(), {}, {}, 0, 0);
  // The curtain on the bottom row: the last frame is up.
  ASSERT_TRUE(session.wait_for(frame_table.back().rows.back(), 20s)) << session.text();
  session.shell_writes("done");
  ASSERT_TRUE(session.wait_for(prompt, 20s)) << session.text();
  session.type("x");
  EXPECT_EQ(session.wait_exit(exit_limit), 0);
  const std::string shown = everything_shown(session.output());
  EXPECT_EQ(shown.substr(shown.rfind('\n') + 1), prompt) << shown;
  EXPECT_EQ(shown.find("done"), std::string::npos) << shown;
}

// Stopped at the prompt (SIGTSTP: there Ctrl-Z is a key like any other)
// and brought back with fg: the prompt is drawn again, since the shell has
// written over or below it.  At a known size it is alone at the top left
// again; at an unknown size it stands below the shell's lines.  Either
// way the key is still waited for, and the terminal is left as found.
class StoppedAtThePrompt : public testing::TestWithParam<Window> {};

TEST_P(StoppedAtThePrompt, ThePromptIsDrawnAgain) {
  const Window window = GetParam();
  PtySession session(program_command(), {}, {}, window.pty_rows(), window.pty_columns());
  ASSERT_TRUE(session.wait_for(prompt, 20s)) << session.text();
  session.send(SIGTSTP);
  ASSERT_NE(session.wait_stopped(5s), std::optional<bool>(false)) << "it did not stop";
  session.shell_writes(shell_lines);
  ASSERT_TRUE(session.wait_for("$ fg", 5s)) << session.text();
  const std::size_t continued_at = session.output().size();
  session.send(SIGCONT);
  ASSERT_TRUE(session.wait_until(
      [continued_at](const std::string& output) {
        return output.find(prompt, continued_at) != std::string::npos;
      },
      10s))
      << "the prompt was not drawn again:\n"
      << session.text();
  session.read_for(300ms);
  ASSERT_TRUE(session.running()) << "it did not wait for a key";
  session.type("x");
  EXPECT_EQ(session.wait_exit(exit_limit), 0);
  EXPECT_TRUE(session.terminal_as_found()) << "the terminal was left changed";
  Screen screen(window.rows, window.columns);
  for (char c : session.output()) screen.feed(c);
  if (window.size_known()) {
    EXPECT_EQ(screen.shows(), what_shows(on_screen({prompt}, window))) << screen.shows();
    EXPECT_EQ(screen.cursor(), std::make_pair(1, 0)) << "not at the start of the second line";
  } else {
    const std::string everything = everything_shown(session.output(), window.rows, window.columns);
    EXPECT_EQ(below_the_shells_lines(everything), prompt) << everything;
  }
}

INSTANTIATE_TEST_SUITE_P(Stops, StoppedAtThePrompt,
                         testing::Values(Window{24, 80}, Window{24, 80, 0, 0}),
                         [](const testing::TestParamInfo<Window>& info) {
                           return name_of(info.param);
                         });

// `snowman </dev/null` in a small window: the frames still go to the
// terminal, which tells its size, so each is drawn in place from the top
// left and cut to fit; with no key to read, the run ends at the prompt.
TEST(Terminal, WithInputFromNullTheSizeIsTheOutputsTerminals) {
  const Window window{10, 30};
  PtySession session(
      program_command(), {},
      [] {
        const int fd = open("/dev/null", O_RDONLY);
        dup2(fd, STDIN_FILENO);
        close(fd);
      },
      window.rows, window.columns);
  EXPECT_EQ(session.wait_exit(20s), 0);
  EXPECT_TRUE(every_frame_then_the_prompt(session.output(), {}, window));
}

// With the frames redirected, the terminal belongs to whoever else uses it
// (a pager, the shell) while they play: its settings stay as they were
// until the prompt takes it for the key.  They are looked at all through
// the run, not only at its end.
TEST(Terminal, WithTheFramesRedirectedTheSettingsStayWhileTheyPlay) {
  PtySession session(program_command(), {}, frames_to_null);
  std::string changed;
  const bool prompt_came = session.wait_until(
      [&session, &changed](const std::string& output) {
        const termios now = session.settings();
        // One-key mode, for the prompt, has no line editing; anything else
        // is a change made while the frames played.
        if (changed.empty() && (now.c_lflag & ICANON) != 0 && !session.terminal_as_found()) {
          changed = "changed while the frames played";
        }
        return output.find(prompt) != std::string::npos;
      },
      20s);
  ASSERT_TRUE(prompt_came) << session.text();
  session.type("x");
  EXPECT_EQ(session.wait_exit(exit_limit), 0);
  EXPECT_EQ(changed, "");
  EXPECT_TRUE(session.terminal_as_found());
}

// With the frames in a file or a pipe, the terminal gets the prompt alone,
// and its line is ended there, so that the shell's next prompt starts on a
// line of its own.  Where standard input is not a terminal (`snowman
// </dev/null >file`), or not open at all (`snowman <&- >file`, where the
// controlling terminal opened for the prompt would take descriptor 0), the
// prompt still goes to the controlling terminal; with nothing to read, the
// run ends at once.
enum class Input { terminal, null, closed };

struct ElsewhereCase {
  const char* name;
  Input input;
};

void PrintTo(const ElsewhereCase& c, std::ostream* out) { *out << c.name; }

class FramesElsewhere : public testing::TestWithParam<ElsewhereCase> {};

TEST_P(FramesElsewhere, TheTerminalGetsThePromptOnALineOfItsOwn) {
  const Input input = GetParam().input;
  PtySession session(program_command(), {}, [input] {
    frames_to_null();
    if (input == Input::null) {
      const int fd = open("/dev/null", O_RDONLY);
      dup2(fd, STDIN_FILENO);
      close(fd);
    } else if (input == Input::closed) {
      close(STDIN_FILENO);
    }
  });
  if (input == Input::terminal) {
    ASSERT_TRUE(session.wait_for(prompt, 20s)) << session.text();
    session.read_for(300ms);
    session.type("x");
  }
  EXPECT_EQ(session.wait_exit(exit_limit), 0);
  EXPECT_EQ(session.text(), std::string(console::pause_prompt) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Terminal, FramesElsewhere,
                         testing::Values(ElsewhereCase{"InputFromTheTerminal", Input::terminal},
                                         ElsewhereCase{"InputFromNull", Input::null},
                                         ElsewhereCase{"InputClosed", Input::closed}),
                         [](const testing::TestParamInfo<ElsewhereCase>& info) {
                           return info.param.name;
                         });

// A line the user left unfinished (`printf 'Loading: '; snowman`), or keys
// typed ahead, leave the cursor after them: frame 1 starts on the next
// line, and the first clear scrolls the user's line whole into the
// history, where it stays: a line of one character, whose cursor a line's
// worth of blanks less one would leave on it, and a line that fills the
// window's width exactly, leaving the cursor waiting on its last column.
struct UnfinishedCase {
  const char* name;
  std::string line;
};

void PrintTo(const UnfinishedCase& c, std::ostream* out) { *out << c.name; }

class UnfinishedLine : public testing::TestWithParam<UnfinishedCase> {};

TEST_P(UnfinishedLine, StaysInTheHistory) {
  const std::string line = GetParam().line;
  PtySession session(program_command(), {}, [line] {
    if (write(STDOUT_FILENO, line.data(), line.size()) < 0) _exit(125);
  });
  ASSERT_TRUE(session.wait_for(prompt, 20s)) << session.text();
  session.type("x");
  EXPECT_EQ(session.wait_exit(exit_limit), 0);
  Screen screen;
  for (char c : session.output()) screen.feed(c);
  EXPECT_EQ(what_shows(screen.scrollback()), what_shows(line + "\n"))
      << "the user's line is not what the history holds";
  EXPECT_EQ(screen.shows(), prompt);
}

INSTANTIATE_TEST_SUITE_P(Terminal, UnfinishedLine,
                         testing::Values(UnfinishedCase{"Loading", "Loading: "},
                                         UnfinishedCase{"OneCharacter", "$"},
                                         UnfinishedCase{"AWholeLine", std::string(80, '=')}),
                         [](const testing::TestParamInfo<UnfinishedCase>& info) {
                           return info.param.name;
                         });

// TERM unset: drawn in place, as on any terminal that moves its cursor.
// (The harness sets TERM for every other test.)
TEST(Terminal, WithNoTermItDrawsInPlace) {
  PtySession session(program_command(), {"TERM"});
  ASSERT_TRUE(
      session.wait_until([](const std::string& output) { return prompt_is_up(output); }, 20s))
      << session.text();
  session.type("x");
  EXPECT_EQ(session.wait_exit(exit_limit), 0);
  EXPECT_TRUE(every_frame_then_the_prompt(session.output()));
}

// A window made smaller during the run, then larger again: each picture
// drawn after a resize fits the window as it is then, and what the larger
// picture before it left below it is erased.  Each resize comes while the
// program is stopped with a frame whole on the screen, so that the next
// frame is laid out after it, however slow the machine.
TEST(Resize, EachPictureFitsTheWindowItIsDrawnIn) {
  PtySession session(program_command());
  std::vector<Resize> resizes;
  // A frame from `first` on is up, whole, its last line feed come too.
  // The screen takes only what is new at each look, so that the test
  // keeps up with the frames even under an emulator on a busy machine.
  Screen screen;
  Window now;
  std::size_t fed = 0;
  for (char c : old_line + "\r\n") screen.feed(c);
  const auto frame_up = [&](int first) {
    return [&, first](const std::string& output) {
      for (; fed < output.size(); ++fed) {
        for (const Resize& resize : resizes) {
          if (resize.at == fed) {
            now = resize.window;
            screen.resize(now.rows, now.columns);
          }
        }
        screen.feed(output[fed]);
      }
      const int below = std::min(static_cast<int>(rows_per_frame), now.rows - 1);
      if (screen.cursor() != std::make_pair(below, 0)) return false;
      for (int k = first; k < static_cast<int>(frame_table.size()); ++k) {
        const auto& rows = frame_no(k).rows;
        if (screen.shows() == what_shows(on_screen({rows.begin(), rows.end()}, now))) return true;
      }
      return false;
    };
  };
  // Stops the program with such a frame up, resizes, and lets it go on;
  // where the next frame was already on its way, at the one after.
  const auto resize_at = [&](int first, const Window& to) {
    for (int tries = 0; tries < 10; ++tries) {
      if (!session.wait_until(frame_up(first), 10s)) return false;
      session.send(SIGSTOP);
      session.wait_stopped(2s);
      const std::size_t before = session.output().size();
      session.read_for(50ms);
      const bool still = session.output().size() == before;
      if (still) resizes.push_back({session.resize(to.rows, to.columns), to});
      session.send(SIGCONT);
      if (still) return true;
    }
    return false;
  };
  ASSERT_TRUE(resize_at(10, {8, 30})) << replay_run(session.output(), {}, {}, 1, resizes).problem;
  ASSERT_TRUE(resize_at(20, {24, 80})) << replay_run(session.output(), {}, {}, 1, resizes).problem;
  ASSERT_TRUE(session.wait_for(prompt, 10s)) << session.text();
  session.type("x");
  EXPECT_EQ(session.wait_exit(exit_limit), 0);
  const Replay replay = replay_run(session.output(), {}, {}, 1, resizes);
  EXPECT_EQ(replay.problem, "");
}

// The wall clock stepped forward and back by ten days, again and again
// through the run, as NTP or a person setting the date may: the holds go
// by the monotonic clock, so each still lasts its length and no more.
TEST(ClockStep, EveryHoldKeepsItsLength) {
  const std::string faketime = FAKETIME_LIBRARY;
  if (faketime.empty()) GTEST_SKIP() << "needs faketime's library, in a native build";
  const ScratchFolder scratch;
  const std::string offset = scratch / "clock-offset";
  // What faketime reads there is how far the wall clock is set off.
  auto step_to = [&offset](const char* how_far) {
    std::ofstream(offset + ".new") << how_far << "\n";
    std::rename((offset + ".new").c_str(), offset.c_str());
  };
  step_to("+0");
  PtySession session(program_command(),
                     {"LD_PRELOAD=" + faketime, "FAKETIME_TIMESTAMP_FILE=" + offset,
                      "FAKETIME_NO_CACHE=1", "FAKETIME_DONT_FAKE_MONOTONIC=1",
                      // The sanitizers' runtime would want to be loaded first.
                      "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0"});
  const auto step = [&](int n) { step_to(n % 3 == 0 ? "+0" : n % 3 == 1 ? "+10d" : "-10d"); };
  int n = 0;
  const bool up = session.wait_until(
      [&](const std::string& output) {
        step(++n);
        return output.find(prompt) != std::string::npos;
      },
      20s);
  ASSERT_TRUE(up) << session.text();
  session.type("x");
  EXPECT_EQ(session.wait_exit(exit_limit), 0);
  EXPECT_TRUE(every_hold_kept(session));
  EXPECT_GT(n, 30) << "the clock was stepped too seldom to tell";
}

// A dumb terminal cannot move its cursor: it gets the rows as a file does,
// then the prompt once on a line of its own, and the line end after the key.
TEST(DumbTerminal, GetsTheRowsThenThePrompt) {
  PtySession session(program_command(), {"TERM=dumb"});
  ASSERT_TRUE(session.wait_for(prompt, 20s)) << session.text();
  session.read_for(300ms);
  ASSERT_TRUE(session.running()) << "it did not wait for a key";
  session.type("x");
  EXPECT_EQ(session.wait_exit(exit_limit), 0);
  std::string rows;
  for (const Frame& frame : frame_table) rows += shown(frame);
  EXPECT_EQ(session.output().find('\033'), std::string::npos) << "cursor control sent";
  EXPECT_EQ(session.text(), rows + std::string(console::pause_prompt) + "\n");
  EXPECT_TRUE(session.terminal_as_found());
}

// Started on a terminal that is not its controlling terminal (as with
// `snowman </dev/pts/6 >/dev/pts/6` typed in another window): there are no
// jobs there to wait for.  Echo is off while it plays, and it takes the
// key without stopping itself.
void leave_the_controlling_terminal() { ioctl(STDIN_FILENO, TIOCNOTTY); }

TEST(OtherTerminal, PlaysAndTakesTheKeyWithoutStopping) {
  PtySession session(program_command(), {}, leave_the_controlling_terminal);
  ASSERT_TRUE(session.wait_for("\n", 10s)) << session.text();
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(session.settings().c_lflag & ECHO, 0u) << "echo is on while the frames play";
  ASSERT_TRUE(session.wait_for(prompt, 20s)) << session.text();
  session.read_for(300ms);
  EXPECT_EQ(session.stopped(), false) << "it stopped itself";
  session.type("x");
  EXPECT_EQ(session.wait_exit(exit_limit), 0);
  EXPECT_TRUE(session.terminal_as_found()) << "the terminal was left changed";
}

// The frames go to a file and there is no controlling terminal: the prompt
// shows on the terminal the key comes from, whether standard input is
// open for writing too (as a shell leaves it) or for reading alone (as
// `snowman </dev/pts/3 >file` opens it).
class FramesInAFile : public testing::TestWithParam<int> {};

TEST_P(FramesInAFile, ThePromptIsWhereTheKeyIs) {
  const ScratchFolder scratch;
  const std::string file = scratch / "frames";
  const int input_access = GetParam();
  PtySession session(program_command(), {}, [&file, input_access] {
    leave_the_controlling_terminal();
    if (input_access == O_RDONLY) {
      const int in = open(ttyname(STDIN_FILENO), O_RDONLY | O_NOCTTY);
      dup2(in, STDIN_FILENO);
      close(in);
    }
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, STDOUT_FILENO);
    close(fd);
  });
  EXPECT_TRUE(session.wait_for(prompt, 20s)) << "no prompt where the key comes from";
  session.type("x");
  EXPECT_EQ(session.wait_exit(exit_limit), 0);
  std::ifstream in(file);
  const std::string frames((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(std::count(frames.begin(), frames.end(), '\n'), rows_played)
      << "rows: the frame table's, rows_per_frame a frame";
  EXPECT_TRUE(session.terminal_as_found());
}

INSTANTIATE_TEST_SUITE_P(OtherTerminal, FramesInAFile, testing::Values(O_RDWR, O_RDONLY),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(info.param == O_RDONLY ? "read_only" : "read_write");
                         });

// Another program's settings, made from those it finds on the terminal.
struct OtherSettings {
  const char* name;
  void (*take)(termios&);
};

void PrintTo(const OtherSettings& c, std::ostream* out) { *out << c.name; }

// A job that sets it raw, and reads without waiting: no minimum, no time.
void raw_reading_without_waiting(termios& t) {
  t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
  t.c_iflag &= ~static_cast<tcflag_t>(IXON);
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
}

// `snowman | less -R`, with q pressed in less while the prompt waits:
// less had the terminal in its own mode when the program took it for the
// prompt, and has put back the user's settings since.  Those are left
// alone: the terminal ends as the user had it, not in less's mode.  So are
// settings another job takes meanwhile, raw and reading without waiting,
// though the program never turned echo off for frames it did not draw.
class PutMeanwhile : public testing::TestWithParam<OtherSettings> {};

TEST_P(PutMeanwhile, TheirSettingsAreLeftAlone) {
  PtySession session(program_command(), {}, frames_to_a_pager);
  ASSERT_TRUE(session.wait_for(prompt, 20s)) << session.text();
  session.read_for(300ms);
  termios theirs = session.initial_settings();
  GetParam().take(theirs);
  session.set_settings(theirs);
  session.type("x\r");
  EXPECT_EQ(session.wait_exit(exit_limit), 0);
  const termios now = session.settings();
  EXPECT_TRUE(now.c_iflag == theirs.c_iflag && now.c_oflag == theirs.c_oflag &&
              now.c_cflag == theirs.c_cflag && now.c_lflag == theirs.c_lflag &&
              std::memcmp(now.c_cc, theirs.c_cc, sizeof now.c_cc) == 0)
      << "another program's settings were put back";
  EXPECT_EQ(session.input_left(), "") << "the rest of the key was left for the shell";
}

INSTANTIATE_TEST_SUITE_P(
    OtherProgram, PutMeanwhile,
    testing::Values(OtherSettings{"the_users_own_as_less_quits", [](termios&) {}},
                    OtherSettings{"raw_reading_without_waiting", raw_reading_without_waiting}),
    [](const testing::TestParamInfo<OtherSettings>& info) { return info.param.name; });

// `snowman | less -R`, ended by a signal while it plays: it has not taken
// the terminal, which is less's, so it leaves less's settings as they are.
// Ended by SIGTERM while it plays, with `theirs` another program's settings
// on the terminal: they are as that program left them.
void ended_while_playing_leaves(PtySession& session, const termios& theirs) {
  session.send(SIGTERM);
  ASSERT_TRUE(session.wait_exit(exit_limit).has_value()) << "still running";
  EXPECT_EQ(session.ended_by(), SIGTERM);
  const termios now = session.settings();
  EXPECT_EQ(now.c_lflag, theirs.c_lflag) << "the other program's settings were changed";
  EXPECT_EQ(now.c_iflag, theirs.c_iflag) << "the other program's settings were changed";
  EXPECT_EQ(now.c_oflag, theirs.c_oflag) << "the other program's settings were changed";
  EXPECT_EQ(now.c_cc[VMIN], theirs.c_cc[VMIN]) << "the other program's settings were changed";
  EXPECT_EQ(now.c_cc[VTIME], theirs.c_cc[VTIME]) << "the other program's settings were changed";
}

TEST(OtherProgram, EndedWhilePlayingItLeavesThePagersSettings) {
  PtySession session(program_command(), {}, frames_to_a_pager);
  session.read_for(1s);
  ASSERT_TRUE(session.running()) << session.text();
  ended_while_playing_leaves(session, session.settings());
}

// Another program that takes the terminal while the frames play on it has
// settings none of the program's modes has, even where they come near one
// (the one for the key it has not yet asked for, or its own echo off):
// ended by a signal, it leaves them as they are.
class TakenWhilePlaying : public testing::TestWithParam<OtherSettings> {};

TEST_P(TakenWhilePlaying, TheirSettingsAreLeftAlone) {
  PtySession session(program_command());
  session.read_for(1s);
  ASSERT_TRUE(session.running()) << session.text();
  termios theirs = session.settings();
  GetParam().take(theirs);
  session.set_settings(theirs);
  ended_while_playing_leaves(session, theirs);
}

INSTANTIATE_TEST_SUITE_P(
    OtherProgram, TakenWhilePlaying,
    testing::Values(OtherSettings{"raw_reading_without_waiting", raw_reading_without_waiting},
                    // One that turns echo off and makes Ctrl-S a key (stty -echo
                    // -ixon): the program's own echo off, but for Ctrl-S.
                    OtherSettings{"echo_off_and_ctrl_s_a_key",
                                  [](termios& t) {
                                    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
                                    t.c_iflag &= ~static_cast<tcflag_t>(IXON);
                                  }}),
    [](const testing::TestParamInfo<OtherSettings>& info) { return info.param.name; });

// And where the other program still has the terminal when the key comes,
// its settings are the ones put back.
TEST(OtherProgram, ItsSettingsStillThereArePutBack) {
  PtySession session(program_command(), {}, frames_to_a_pager);
  ASSERT_TRUE(session.wait_for(prompt, 20s)) << session.text();
  session.read_for(300ms);
  ASSERT_TRUE(session.running()) << "it did not wait for a key";
  session.type("x");
  EXPECT_EQ(session.wait_exit(exit_limit), 0);
  const termios now = session.settings();
  EXPECT_EQ(now.c_lflag & (ICANON | ECHO | ISIG), session.initial_settings().c_lflag & ISIG)
      << "the pager's settings were not put back";
}

// `snowman | less -R`: the prompt is drawn on the pager's screen, which
// goes with the pager.  Once q has taken the pager away (the pipe's reader
// has gone) while the prompt waits, the prompt is drawn again, at the start
// of its line, on the terminal's own screen.  A pager that has gone before
// the prompt shows leaves nothing to draw again.
struct PagerCase {
  const char* name;
  bool quits_at_the_prompt;
};

void PrintTo(const PagerCase& c, std::ostream* out) { *out << c.name; }

class Pager : public testing::TestWithParam<PagerCase> {};

TEST_P(Pager, ThePromptIsOnTheScreenItLeaves) {
  const bool quits_at_the_prompt = GetParam().quits_at_the_prompt;
  const ScratchFolder scratch;
  const std::string fifo = scratch / "pager";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The program opens the pipe as its standard output once the pager has
  // it open: the pager is this test alone, which the frames all fit in.
  PtySession session(program_command(), {}, [&fifo] {
    const int fd = open(fifo.c_str(), O_WRONLY);
    if (fd < 0) _exit(125);
    dup2(fd, STDOUT_FILENO);
    close(fd);
  });
  const int pager = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(pager, 0);
  if (!quits_at_the_prompt) {
    // Once frame 1 is in the pipe, the program has it open.
    pollfd frame_1 = {pager, POLLIN, 0};
    ASSERT_EQ(poll(&frame_1, 1, 10000), 1) << "nothing came into the pipe";
    close(pager);
  }
  ASSERT_TRUE(session.wait_for(prompt, 20s)) << session.text();
  session.read_for(300ms);
  if (quits_at_the_prompt) {
    close(pager);  // q
    ASSERT_TRUE(session.wait_until(
        [](const std::string& output) { return output.find(prompt) != output.rfind(prompt); }, 10s))
        << "the prompt was not drawn again:\n"
        << session.text();
  }
  session.read_for(300ms);
  ASSERT_TRUE(session.running()) << "it did not wait for a key";
  session.type("x");
  EXPECT_EQ(session.wait_exit(exit_limit), 0);
  const std::string& output = session.output();
  EXPECT_EQ(output.find(prompt) != output.rfind(prompt), quits_at_the_prompt)
      << "the prompt came " << (quits_at_the_prompt ? "once" : "twice") << ":\n"
      << session.text();
  Screen screen;
  for (char c : output) screen.feed(c);
  EXPECT_EQ(screen.shows(), prompt);
  EXPECT_TRUE(session.terminal_as_found());
}

INSTANTIATE_TEST_SUITE_P(OtherProgram, Pager,
                         testing::Values(PagerCase{"QuitsAtThePrompt", true},
                                         PagerCase{"QuitsBeforeThePrompt", false}),
                         [](const testing::TestParamInfo<PagerCase>& info) {
                           return info.param.name;
                         });

// After su to another user, standard input's terminal is the first
// user's, and cannot be opened by its name; the prompt still shows there,
// through standard input where that is open for writing, else through the
// controlling terminal, and the key is waited for.  Without root, the
// terminal's own mode bits keep its owner out just the same.
struct OtherUserCase {
  const char* name;
  bool input_read_only;
  bool controlling;  // whether the terminal is the program's controlling terminal
};

void PrintTo(const OtherUserCase& c, std::ostream* out) { *out << c.name; }

class OtherUser : public testing::TestWithParam<OtherUserCase> {};

// The other user: nobody's uid and gid on Debian.
constexpr uid_t nobody = 65534;

TEST_P(OtherUser, ThePromptShowsOnATerminalItCannotOpenByName) {
  const OtherUserCase c = GetParam();
  std::vector<std::string> command = program_command();
  const std::string copy_dir = "/tmp/snowman-other-user-" + std::to_string(getpid());
  if (geteuid() == 0) {
    // A copy of the program that user can run, wherever the build is.
    const std::string copy = copy_dir + "/snowman";
    mkdir(copy_dir.c_str(), 0755);
    {
      std::ifstream from(program_path(), std::ios::binary);
      std::ofstream to(copy, std::ios::binary);
      to << from.rdbuf();
    }
    chmod(copy.c_str(), 0755);
    std::replace(command.begin(), command.end(), program_path(), copy);
    const pid_t child = fork();
    if (child == 0) {
      _exit(setgid(nobody) == 0 && setuid(nobody) == 0 &&
                    access(command.front().c_str(), X_OK) == 0 && access(copy.c_str(), X_OK) == 0
                ? 0
                : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::remove(copy.c_str());
      rmdir(copy_dir.c_str());
      GTEST_SKIP() << "another user cannot run the program even from " << copy_dir;
    }
  }
  // Taken away however the test ends, once the program has.
  struct CopyRemoved {
    std::string dir;
    ~CopyRemoved() {
      std::remove((dir + "/snowman").c_str());
      rmdir(dir.c_str());
    }
  } removed{copy_dir};
  const std::string file = "/tmp/snowman-frames-" + std::to_string(getpid());
  PtySession session(command, {}, [&file, c] {
    if (!c.controlling) leave_the_controlling_terminal();
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    dup2(fd, STDOUT_FILENO);
    close(fd);
    if (c.input_read_only) {
      const int in = open(ttyname(STDIN_FILENO), O_RDONLY);
      dup2(in, STDIN_FILENO);
      close(in);
    }
    if (geteuid() == 0) {
      if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0) _exit(125);
    } else {
      fchmod(STDIN_FILENO, 0);
    }
  });
  const bool shown = session.wait_for(prompt, 20s);
  std::remove(file.c_str());
  ASSERT_TRUE(shown) << "no prompt on the terminal:\n" << session.text();
  session.read_for(300ms);
  ASSERT_TRUE(session.running()) << "it did not wait for a key";
  session.type("x");
  EXPECT_EQ(session.wait_exit(exit_limit), 0);
  EXPECT_TRUE(session.terminal_as_found());
}

INSTANTIATE_TEST_SUITE_P(
    Terminal, OtherUser,
    testing::Values(OtherUserCase{"input_open_for_writing", false, true},
                    OtherUserCase{"input_read_only", true, true},
                    OtherUserCase{"input_open_for_writing_not_controlling", false, false}),
    [](const testing::TestParamInfo<OtherUserCase>& info) { return info.param.name; });

// The prompt's first words, which even a small window shows.
const std::string prompt_start = prompt.substr(0, 13);

// tmux is a real terminal emulator: what its pane shows is what a person
// sees, and what has scrolled off its top is in its history.
class Tmux : public testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs tmux";
    name_ = "/tmp/snowman-test-" + std::to_string(getpid());
    status_file_ = name_ + ".status";
  }
  void TearDown() override {
    tmux("kill-server");
    // The server leaves its socket behind.
    std::remove((name_ + ".tmux").c_str());
    std::remove(status_file_.c_str());
  }
  int tmux(const std::string& command) {
    // Each tmux command is given half a minute, never more.
    return std::system(
        ("timeout -k 5 30 tmux -S " + name_ + ".tmux -f /dev/null " + command + " 2>/dev/null")
            .c_str());
  }
  std::string tmux_output(const std::string& command) {
    const std::string file = name_ + ".out";
    tmux(command + " > " + file);
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(file.c_str());
    return text;
  }
  // What the pane shows now.
  std::string screen() { return tmux_output("capture-pane -p -t snowman"); }
  // The lines that have scrolled off the pane's top, oldest first.
  std::vector<std::string> history() {
    const int lines =
        std::atoi(tmux_output("display-message -p -t snowman '#{history_size}'").c_str());
    std::vector<std::string> history;
    if (lines == 0) return history;
    std::istringstream text(
        tmux_output("capture-pane -p -t snowman -S -" + std::to_string(lines) + " -E -1"));
    for (std::string line; std::getline(text, line);) history.push_back(line);
    return history;
  }
  // Runs the program in a shell in a new pane, below some old output.
  int start(const std::string& before = "printf 'old screen content\\n'", int columns = 80,
            int rows = 24) {
    return tmux("new-session -d -s snowman -x " + std::to_string(columns) + " -y " +
                std::to_string(rows) + " \"" + before + "; " + command_line() + "; echo \\$? > " +
                status_file_ + "; sleep 60\"");
  }
  void resize(int columns, int rows) {
    tmux("resize-window -t snowman -x " + std::to_string(columns) + " -y " + std::to_string(rows));
  }
  // What the pane shows once `text` shows, polled every `step`.
  std::string screen_once(const std::string& text, std::chrono::milliseconds step = 100ms,
                          int tries = 200) {
    return screen_when(
        [&](const std::string& shows) { return shows.find(text) != std::string::npos; }, step,
        tries);
  }
  // What the pane shows once `done` holds of it, polled every `step`.
  std::string screen_when(const std::function<bool(const std::string&)>& done,
                          std::chrono::milliseconds step, int tries) {
    std::string shows = screen();
    for (int i = 0; i < tries && !done(shows); ++i) {
      std::this_thread::sleep_for(step);
      shows = screen();
    }
    return shows;
  }
  // What the pane shows once it has stopped changing.
  std::string settled_screen() {
    std::string before = screen(), now;
    for (int i = 0; i < 50; ++i, before = now) {
      std::this_thread::sleep_for(50ms);
      now = screen();
      if (now == before) break;
    }
    return before;
  }
  // The program, run by the pane's shell (its one child), or -1.
  pid_t program_pid() {
    const std::string shell = std::to_string(
        std::atoi(tmux_output("display-message -p -t snowman '#{pane_pid}'").c_str()));
    for (int tries = 0; tries < 50; ++tries) {
      pid_t child = -1;
      // Linux lists a process's children in /proc; elsewhere pgrep says.
      std::ifstream children("/proc/" + shell + "/task/" + shell + "/children");
      if (children >> child) return child;
      if (FILE* pgrep = popen(("pgrep -P " + shell + " 2>/dev/null").c_str(), "r")) {
        const bool found = std::fscanf(pgrep, "%d", &child) == 1;
        pclose(pgrep);
        if (found) return child;
      }
      std::this_thread::sleep_for(100ms);
    }
    return -1;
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
  std::string name_;  // the test's own files: its server's socket, what tmux said
  std::string status_file_;
};

TEST_F(Tmux, AtThePromptTheScreenShowsOnlyThePrompt) {
  ASSERT_EQ(start(), 0);
  const std::string shows = screen_once(prompt_start);
  EXPECT_EQ(what_shows(shows), prompt) << shows;
  EXPECT_EQ(shows.find(prompt_start), 0u) << "the prompt is not at the top left";

  tmux("send-keys -t snowman q");
  EXPECT_EQ(exit_status(), "0");
}

// The lines the window showed before the run, and what had scrolled off
// it before, are all in the history afterwards, once each and in order,
// and no frame is.
TEST_F(Tmux, TheScrollbackKeepsWhatWasThere) {
  ASSERT_EQ(start("seq -f 'history line %g' 60"), 0);
  const std::string shows = screen_once(prompt_start);
  ASSERT_NE(shows.find(prompt_start), std::string::npos) << shows;
  std::vector<std::string> expected;
  for (int line = 1; line <= 60; ++line) {
    // Piece by piece: GCC 12 warns wrongly of overlap (-Wrestrict) on
    // "text" + string on 32-bit targets.
    expected.emplace_back("history line ");
    expected.back().append(std::to_string(line));
  }
  EXPECT_EQ(history(), expected);
  tmux("send-keys -t snowman q");
  EXPECT_EQ(exit_status(), "0");
}

// A line left unfinished before the program starts is kept whole in the
// history, on a line of its own.
TEST_F(Tmux, AnUnfinishedLineStaysInTheHistory) {
  ASSERT_EQ(start("printf 'Loading: '"), 0);
  const std::string shows = screen_once(prompt_start);
  ASSERT_NE(shows.find(prompt_start), std::string::npos) << shows;
  EXPECT_EQ(history(), std::vector<std::string>{"Loading:"});
  tmux("send-keys -t snowman q");
  EXPECT_EQ(exit_status(), "0");
}

// Every frame seen on the pane is one of the frames cut to the pane: its
// top left part, as much as fits, so that no row wraps and no frame
// scrolls into the history.
testing::AssertionResult a_frame_cut_to(const std::string& shows, const Window& window) {
  for (const Frame& frame : frame_table) {
    const std::vector<std::string_view> rows(frame.rows.begin(), frame.rows.end());
    if (what_shows(shows) == what_shows(on_screen(rows, window))) {
      return testing::AssertionSuccess();
    }
  }
  return testing::AssertionFailure()
         << "not a frame cut to " << window.columns << "x" << window.rows << ":\n"
         << shows;
}

TEST_F(Tmux, ASmallWindowShowsEachFrameCutToFit) {
  ASSERT_EQ(start("printf 'old screen content\\n'", 30, 10), 0);
  std::string shows = screen_once("*", 20ms);
  for (int i = 0; i < 20; ++i) {
    std::this_thread::sleep_for(90ms);
    shows = screen();
    if (shows.find(prompt_start) != std::string::npos) break;
    EXPECT_TRUE(a_frame_cut_to(shows, {10, 30}));
  }
  shows = screen_once(prompt_start);
  EXPECT_EQ(what_shows(shows), visible(prompt.substr(0, 30))) << shows;
  EXPECT_EQ(history(), std::vector<std::string>{"old screen content"});
  tmux("send-keys -t snowman q");
  EXPECT_EQ(exit_status(), "0");
}

// A window made smaller during the run, then larger again: each frame
// drawn after a resize fits the window as it is then.  The program is held
// (SIGSTOP) while the window changes and while the pane is judged, so that
// the run goes on only while a new frame is awaited, however slow tmux is.
TEST_F(Tmux, AResizeTakesEffectAtTheNextFrame) {
  ASSERT_EQ(start(), 0);
  screen_once("*", 20ms);
  const pid_t program = program_pid();
  ASSERT_GT(program, 0) << "no program under the pane's shell";
  kill(program, SIGSTOP);
  for (const Window window : {Window{10, 30}, Window{24, 80}}) {
    resize(window.columns, window.rows);
    kill(program, SIGCONT);
    // The next frame, at the new size; then held, and the pane judged.
    screen_when([&](const std::string& shows) { return bool(a_frame_cut_to(shows, window)); }, 20ms,
                250);
    kill(program, SIGSTOP);
    EXPECT_TRUE(a_frame_cut_to(settled_screen(), window));
  }
  kill(program, SIGCONT);
  const std::string shows = screen_once(prompt_start);
  EXPECT_EQ(what_shows(shows), prompt) << shows;
  // The old line, or nothing: a window made larger takes lines back from
  // the history to fill itself, and the frames are then drawn over them.
  const std::vector<std::string> history_now = history();
  EXPECT_TRUE(history_now.empty() || history_now == std::vector<std::string>{"old screen content"})
      << what_shows(history_now);
  tmux("send-keys -t snowman q");
  EXPECT_EQ(exit_status(), "0");
}

TEST_F(Tmux, KeysTypedDuringTheRunLeaveTheLastFrameWhole) {
  const std::string last_frame = what_shows(shown(frame_table.back()));
  ASSERT_EQ(start(), 0);
  screen_once("*", 20ms);
  tmux("send-keys -t snowman hello Enter");
  std::string shows = screen_when(
      [&](const std::string& shows) { return what_shows(shows) == last_frame; }, 10ms, 1000);
  ASSERT_EQ(what_shows(shows), last_frame) << shows;
  // Typed into the last frame, which stays up a second: held there
  // (SIGSTOP) while the keys go in and the pane is judged, so that a slow
  // tmux cannot see the prompt instead.
  const pid_t program = program_pid();
  ASSERT_GT(program, 0) << "no program under the pane's shell";
  kill(program, SIGSTOP);
  tmux("send-keys -t snowman abc Enter Enter Enter");
  shows = settled_screen();
  kill(program, SIGCONT);
  EXPECT_EQ(what_shows(shows), last_frame) << shows;

  shows = screen_once(prompt_start, 100ms, 50);
  EXPECT_EQ(what_shows(shows), prompt) << shows;
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(exit_status(0ms), "") << "the keys typed during the run ended the wait";
  tmux("send-keys -t snowman q");
  EXPECT_EQ(exit_status(), "0");
}

// GNU screen keeps every screen it is told to wipe in its history, so a
// run that wiped the screen for each frame would leave every old frame there,
// pushing out the user's own lines.  Drawn in place, a run adds nothing.
TEST(GnuScreen, KeepsNoOldFramesInItsHistory) {
  if (std::system("command -v screen >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs GNU screen";
  const std::string name = "snowman-test-" + std::to_string(getpid());
  const ScratchFolder scratch;
  const std::string rc = scratch / "screenrc", copy = scratch / "history";
  std::ofstream(rc) << "defscrollback 5000\n";
  auto screen = [&](const std::string& command) {
    // Each screen command is given half a minute, never more.
    return std::system(
        ("TERM=xterm timeout -k 5 30 screen -c " + rc + " " + command + " >/dev/null 2>&1")
            .c_str());
  };
  ASSERT_EQ(screen("-dmS " + name + " sh -c \"seq -f 'user line %g' 30; " + command_line() +
                   "; sleep 30\""),
            0);
  // Past the last frame and at the prompt, then the whole history copied,
  // again until the copy shows the prompt (a loaded machine starts late).
  std::this_thread::sleep_for(sum_of_holds());
  std::string history;
  for (int copies = 0; copies < 60 && history.find(prompt_start) == std::string::npos; ++copies) {
    std::this_thread::sleep_for(500ms);
    std::remove(copy.c_str());
    screen("-S " + name + " -X hardcopy -h " + copy);
    history.clear();
    for (int i = 0; i < 50 && history.empty(); ++i) {
      std::this_thread::sleep_for(100ms);
      std::ifstream in(copy);
      history.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  screen("-S " + name + " -X quit");
  ASSERT_NE(history.find("user line 1\n"), std::string::npos) << history;
  EXPECT_NE(history.find(prompt_start), std::string::npos) << "not at the prompt:\n" << history;
  // The user's 30 lines, frame 1 below them, and the screen: not every frame.
  EXPECT_LT(std::count(history.begin(), history.end(), '\n'), 30 + whole_picture.rows + 24 + 2)
      << history;
}

}  // namespace
