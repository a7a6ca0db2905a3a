// Checks that drops land where the landing rule puts them: a drop on row 9
// shows in the next frame as a full stop in the ground row, and nothing
// else on the ground changes its count of full stops.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "tests/frames_testing.h"

// A drop on row 9 of the frame before `frame`, at from_column, that lands
// in `frame`: a full stop in the ground row at `column`, or gone (-1) where
// it falls onto the hat's crown.
struct Landing {
  int frame;
  int from_column;
  int column;
};

inline int full_stops_on_the_ground(int frame) { return count_of('.', frame, 10, 10); }

// Every frame from first to last, against the landings listed for it.
inline void expect_landings(const std::vector<Landing>& landings, int first, int last) {
  for (int frame = first; frame <= last; ++frame) {
    int landed = 0;
    for (const Landing& l : landings) {
      if (l.frame != frame) continue;
      EXPECT_EQ(at(frame - 1, 9, l.from_column), '.') << "frame " << frame;
      if (l.column < 0) continue;
      ++landed;
      EXPECT_EQ(at(frame, 10, l.column), '.') << "frame " << frame << " column " << l.column;
      EXPECT_NE(at(frame - 1, 10, l.column), '.') << "frame " << frame << " column " << l.column;
    }
    EXPECT_EQ(full_stops_on_the_ground(frame), full_stops_on_the_ground(frame - 1) + landed)
        << "frame " << frame;
  }
}
