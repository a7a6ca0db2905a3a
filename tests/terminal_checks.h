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
// before it, then the prompt alone on the screen.
inline testing::AssertionResult every_frame_then_the_prompt(const std::string& output,
                                                            const std::set<int>& lost = {},
                                                            const Window& window = {}) {
  const Replay replay = replay_run(output, lost, window);
  if (replay.problem.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << replay.problem;
}
