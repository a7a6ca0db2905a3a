// What a terminal received from a whole run, checked the way a person
// watching it would see it: replayed byte by byte on a screen.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/frames_testing.h"
#include "tests/pty_session.h"
#include "tests/replay.h"

// Frame 1 where the cursor was, then moved to the top left with the lines
// above it scrolled into the history, each later frame drawn over the one
// before it, then the prompt alone on the screen; or, where the terminal
// does not know its size, every picture drawn where frame 1 was.  The run
// is replayed below `old` lines of the user's.
inline testing::AssertionResult every_frame_then_the_prompt(const std::string& output,
                                                            const std::set<int>& lost = {},
                                                            const Window& window = {},
                                                            int old = 1) {
  const Replay replay = replay_run(output, lost, window, old);
  if (replay.problem.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << replay.problem;
}

// Whether the whole prompt is up on a window: the cursor waits right after
// it, on the last line that shows anything.  A program that ends here
// without showing it is not waited for.
inline bool prompt_is_up(const std::string& output, const Window& window = {}) {
  // Only once the prompt's text has come is the whole run replayed: a
  // window thousands of lines tall is slow to replay, under an emulator
  // all the more.
  const std::string cut(shown_row(prompt, window));
  // (Where the prompt fills its line, its last character comes after the
  // erase below it.)
  if (output.find(cut.substr(0, cut.size() - 1)) == std::string::npos) return false;
  Screen screen(window.rows, window.columns, window.pty_columns());
  for (char c : old_line + "\r\n" + output) screen.feed(c);
  const auto [row, column] = screen.cursor();
  int last = screen.extent() - 1;
  while (last > row && screen.line(last).find_first_not_of(' ') == std::string::npos) --last;
  // Right after the prompt, or on the last column where it fills its line
  // (the screen says the column past it while a wrap is pending).
  const int after = std::min(static_cast<int>(console::pause_prompt.size()), window.columns - 1);
  return last == row && std::min(column, window.columns - 1) == after &&
         screen.line(row).compare(0, cut.size(), cut) == 0;
}

// The whole run, replayed, showed every frame and then the prompt, and
// each frame stayed up at least its hold: what replaces frame k cannot
// arrive before all the holds up to frame k have passed since the start.
inline testing::AssertionResult every_hold_kept(const PtySession& session) {
  const Replay replay = replay_run(session.output());
  if (!replay.problem.empty()) return testing::AssertionFailure() << replay.problem;
  auto due = session.started();
  for (std::size_t k = 0; k < frame_table.size(); ++k) {
    due += std::chrono::milliseconds(frame_table[k].hold_ms);
    const auto early = due - session.arrival(replay.left_at[k]);
    if (early > PtySession::Clock::duration::zero()) {
      return testing::AssertionFailure()
             << "frame " << k + 1 << " was replaced "
             << std::chrono::duration<double, std::milli>(early).count() << " ms early";
    }
  }
  return testing::AssertionSuccess();
}
