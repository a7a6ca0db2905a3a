// What a terminal received from a whole run, checked the way a person
// watching it would see it: replayed byte by byte on a screen.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/frames_testing.h"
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
  Screen screen(window.rows, window.columns);
  for (char c : old_line + "\r\n" + output) screen.feed(c);
  const std::string cut = prompt.substr(0, static_cast<std::size_t>(window.columns));
  const auto [row, column] = screen.cursor();
  int last = screen.extent() - 1;
  while (last > row && screen.line(last).find_first_not_of(' ') == std::string::npos) --last;
  return last == row && column == static_cast<int>(cut.size()) &&
         screen.line(row).compare(0, cut.size(), cut) == 0;
}
