// What a terminal received from a whole run, checked the way a person
// watching it would see it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/frames_testing.h"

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

// Frame 1 first, with no clear before it; a clear before every later
// frame and after the last; the prompt on the cleared screen; and nothing
// else in between (no echoed key, no lost or broken frame).
inline testing::AssertionResult every_frame_then_the_prompt(const std::string& text) {
  const std::vector<std::string> pieces = split(text, clear_screen);
  if (pieces.size() != frame_table.size() + 1) {
    return testing::AssertionFailure()
           << pieces.size() - 1 << " clears, not " << frame_table.size() << ":\n"
           << text;
  }
  testing::AssertionResult result = testing::AssertionSuccess();
  for (std::size_t k = 0; k < frame_table.size(); ++k) {
    if (pieces[k] != shown(frame_table[k])) {
      if (result) result = testing::AssertionFailure();
      result << "frame " << k + 1 << " shows:\n" << pieces[k] << "\n";
    }
  }
  if (pieces.back() != prompt) {
    if (result) result = testing::AssertionFailure();
    result << "after the last clear:\n" << pieces.back() << "\n";
  }
  return result;
}
