// The thaw act, frames 15 to 21: where each piece, flake and drop stands in each frame, and how
// long it is held.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/frames_testing.h"
#include "tests/landings.h"

namespace {

struct ThawFrame {
  int frame;
  std::string drops;   // rows 1 to 9
  // The first character is column 3, so a mark at index i of this string stands at column i + 3.
  // In frame 15 the first '!' is at index 3, hence column 6.
  std::string ground;  // row 10 from column 3
};

TEST(Thaw, DropsAndGroundRows) {
  const ThawFrame frames[] = {
      {15,
       "row 1: 8, 20; row 2: 3, 17; row 3: 11, 24; row 4: 5; row 5: 7, 12; "
       "row 6: 15, 20, 23; row 7: 15; row 8: 3; row 9: 10, 16",
       "---!------___---.---!------.---"},
      {16,
       "row 2: 3, 20; row 3: 8, 17; row 4: 5, 11, 24; row 6: 7, 12; row 7: 15, 20, 23; "
       "row 8: 15; row 9: 3",
       "---!---.--___.--.---!------.---"},
      {17,
       "row 3: 3, 20; row 4: 8, 11, 24; row 5: 5, 17; row 7: 7, 12; row 8: 15, 20, 23; "
       "row 9: 15",
       ".--!---.--___.--.--!------.---"},
      {18, "row 4: 3, 20; row 5: 8, 11, 24; row 6: 5, 17; row 8: 7, 12, 20, 23; row 9: 15",
       ".--!---.--___.--.---!------.---"},
      {19, "row 5: 3, 20; row 6: 8, 11, 24; row 7: 5, 17; row 8: 23; row 9: 7, 12",
       ".--!---.--___-.--.--!------.---"},
      {20, "row 6: 3, 20; row 7: 11, 24; row 8: 5, 8, 17; row 9: 23",
       ".--!.--.-.___-.--.--!------.---"},
      {21, "row 7: 3, 20; row 8: 11, 24; row 9: 5, 8, 17", ".--!.--.-.___-.--.--!.-----.---"},
  };
  for (const ThawFrame& f : frames) {
    // A row without drops is left out of the listing: frame 16's text goes from row 4 straight to
    // row 6.
    EXPECT_EQ(marks_listed('.', f.frame, 1, 9), f.drops) << "frame " << f.frame;
    EXPECT_EQ(visible(f.frame, 10), "   " + f.ground) << "frame " << f.frame;
  }
}

TEST(Thaw, NoSnowFromFrameFifteenOn) {
  // Frames count from 1, so the table's size is itself the last frame number and the bound is
  // inclusive.
  for (int frame = 15; frame <= static_cast<int>(frame_table.size()); ++frame) {
    EXPECT_EQ(count_of('*', frame, 1, 11), 0) << "frame " << frame;
  }
  // Frame 15's drops stand where frame 14's flakes were, but for row 2.
  EXPECT_EQ(marks_listed('*', 14, 3, 9), marks_listed('.', 15, 3, 9));
  EXPECT_EQ(marks_listed('*', 14, 1, 1), marks_listed('.', 15, 1, 1));
}

// Each frame clears one more row: in frame 18 rows 1 to 3 are blank and row 4 holds the topmost
// drops. Checking that next row too pins the edge exactly.
TEST(Thaw, TheSkyEmptiesFromTheTop) {
  for (int frame = 16; frame <= 21; ++frame) {
    for (int row = 1; row <= frame - 15; ++row) {
      EXPECT_TRUE(is_blank(row_of(frame, row))) << "frame " << frame << " row " << row;
    }
    EXPECT_FALSE(is_blank(row_of(frame, frame - 14))) << "frame " << frame;
  }
}

TEST(Thaw, TheRemainsLieOnTheGround) {
  for (int frame = 15; frame <= 21; ++frame) {
    EXPECT_EQ(visible(frame, 11), R"(     /!\   _|___|_   /!\)") << "frame " << frame;
    EXPECT_EQ(at(frame, 10, 6), '!') << "frame " << frame;
    EXPECT_EQ(text_at(frame, 10, 13, 3), "___") << "frame " << frame;
    // Frame 17's ground row is one character shorter before the right stick, so the stick and the
    // row's end both stand one column further left.
    const int right_stick = frame == 17 ? 22 : 23;
    EXPECT_EQ(at(frame, 10, right_stick), '!') << "frame " << frame;
    EXPECT_EQ(last_visible_column(frame, 10), frame == 17 ? 32 : 33) << "frame " << frame;
  }
}

TEST(Thaw, DropsLandWhereTheRuleSays) {
  // Each entry gives the frame of landing, the column the drop had in row 9 one frame before, and
  // the column of its mark in row 10, or -1 for none. Frame 20 has a drop at column 23, where the
  // stick stands, so frame 21 shows it at 24.
  const std::vector<Landing> landings = {
      {16, 10, 10}, {16, 16, 16},                              // on hyphens
      {17, 3, 3},   {18, 15, -1},                              // onto the crown: gone
      {19, 15, -1}, {20, 7, 7},   {20, 12, 12}, {21, 23, 24},  // column 23 holds the stick's top
  };
  expect_landings(landings, 16, 21);
}

}  // namespace
