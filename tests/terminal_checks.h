// What a terminal received from a whole run, checked the way a person
// watching it would see it: replayed byte by byte on a screen.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/frames_testing.h"
#include "tests/replay.h"

inline std::vector<std::string> split(const std::string& text, const std::string& separator) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(separator, start)) != std::string::npos;) {
    pieces.push_back(text.substr(start, at - start));
    start = at + separator.size();
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

// Frame 1 where the cursor was, each later frame drawn over the one before
// it, then the prompt alone on the screen.
inline testing::AssertionResult every_frame_then_the_prompt(const std::string& output,
                                                            const std::set<int>& lost = {}) {
  const Replay replay = replay_run(output, lost);
  if (replay.problem.empty()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << replay.problem;
}
