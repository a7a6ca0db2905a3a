// The closing act, from frame 22 today to the last: where each piece, flake and drop stands in each
// frame.  Its loops run to the table's last frame, whatever its number: the curtain comes down
// a row a frame until it lies on the bottom row, and stays there.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/frames_testing.h"
#include "tests/landings.h"

namespace {

const char* const banner[] = {
    R"(      ___    __       __)",
    R"(       |  |_||_       |_ |\||\)",
    R"(       |  | ||_       |_ |\||/)",
};
const char* const remains = R"(     /!\   _|___|_   /!\)";

constexpr int first = closing_first_frame;  // frame 22 today
// The act's nth frame, counted from its first.
constexpr int act_frame(int nth) { return first + nth - 1; }
constexpr int bottom = static_cast<int>(rows_per_frame);

// The row the curtain lies on: row 1 in the act's first frame, one lower
// each frame, then the bottom row.
int curtain_row(int frame) { return std::min(frame - first + 1, bottom); }

TEST(Closing, TheLastFrameInFull) {
  const std::vector<std::string> expected = {
      "",
      banner[0],
      banner[1],
      banner[2],
      "",
      "",
      "",
      "",
      "              BY YORB",
      "",
      "     " + std::string(30, '_'),
  };
  EXPECT_EQ(visible_rows(last_frame), expected);
}

TEST(Closing, TheCurtainComesDownOneRowPerFrame) {
  for (int frame = first; frame <= last_frame; ++frame) {
    const int row = curtain_row(frame);
    const int column = row == bottom ? 5 : frame >= act_frame(4) ? 3 : 2;
    const int length = row == bottom ? 30 : frame >= act_frame(4) ? 31 : frame == first ? 33 : 34;
    EXPECT_EQ(visible(frame, row), std::string(column, ' ') + std::string(length, '_'))
        << "frame " << frame;
    for (int other = 1; other <= 11; ++other) {
      if (other == row) continue;
      EXPECT_EQ(row_of(frame, other).find("____"), std::string_view::npos)
          << "frame " << frame << " row " << other;
    }
  }
}

TEST(Closing, TheBannerIsUncoveredAboveTheCurtain) {
  for (int frame = first; frame <= last_frame; ++frame) {
    const int curtain = curtain_row(frame);
    if (curtain != 1) {
      EXPECT_TRUE(is_blank(row_of(frame, 1))) << "frame " << frame;
    }
    for (int row = 2; row <= 4; ++row) {
      if (row == curtain) continue;
      const bool shown = frame >= first + row;  // row 2 from the act's third frame on, and so on
      EXPECT_EQ(visible(frame, row) == banner[row - 2], shown) << "frame " << frame;
      if (!shown) {
        EXPECT_TRUE(is_blank(row_of(frame, row))) << "frame " << frame;
      }
    }
    for (int row = 5; row < curtain; ++row) {
      const bool credit = row == 9 && frame >= act_frame(10);
      EXPECT_EQ(visible(frame, row), std::string(credit ? "              BY YORB" : ""))
          << "frame " << frame << " row " << row;
    }
  }
}

TEST(Closing, BelowTheCurtainTheThawGoesOn) {
  const std::string ground_4th_to_9th = "   ...!..-...___-..-..-!..----.---";
  for (int frame = first; curtain_row(frame) < bottom; ++frame) {
    EXPECT_EQ(visible(frame, bottom), remains) << "frame " << frame;
  }
  for (int frame = act_frame(4); frame <= act_frame(9); ++frame) {
    EXPECT_EQ(visible(frame, 10), ground_4th_to_9th) << "frame " << frame;
    EXPECT_EQ(count_of('.', frame, 1, 9), 0) << "frame " << frame;
  }
  EXPECT_EQ(visible(act_frame(1), 10), "   .-.!..-.-.___-..-.--!.-----.---");
  EXPECT_EQ(visible(act_frame(3), 10), "   .-.!..-...___-..-.--!.-----.---");
  EXPECT_EQ(marks_listed('.', act_frame(1), 2, 9), "row 8: 3, 20, 25; row 9: 11");
  EXPECT_EQ(marks_listed('.', act_frame(3), 4, 9), "row 9: 3, 20, 25");
  // Nothing moves below the curtain between the act's first two frames.
  for (int row = 3; row <= 11; ++row) {
    EXPECT_EQ(row_of(act_frame(2), row), row_of(act_frame(1), row)) << "row " << row;
  }
  // The last frame before the curtain came down had its drop one column over.
  EXPECT_EQ(at(act_frame(0), 8, 24), '.');
  EXPECT_EQ(at(act_frame(1), 8, 25), '.');
  EXPECT_EQ(at(act_frame(1), 8, 24), ' ');
}

TEST(Closing, DropsLandWhereTheRuleSays) {
  const std::vector<Landing> landings = {
      {act_frame(1), 5, 5},   {act_frame(1), 8, 8},
      {act_frame(1), 17, 18},  // column 17 already holds a full stop
      {act_frame(3), 11, 11},  // a frame late: it stayed on row 9 in the frame before
      {act_frame(4), 3, 4},   {act_frame(4), 20, 21},
      {act_frame(4), 25, 25},
  };
  expect_landings(landings, first, act_frame(4));
}

}  // namespace
