// The thaw act, frames 15 to 21 today: where each piece and drop stands in each frame.  Its
// frames are counted from the act's own first (act_frame(1) is frame 15 today), and act_frame(0) is
// the melt's last; how long each is held is Shape's to check.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "tests/frames_testing.h"
#include "tests/landings.h"

namespace {

// The act's nth frame.
constexpr int act_frame(int nth) { return thaw_first_frame + nth - 1; }
constexpr int last = closing_first_frame - 1;

struct ThawFrame {
  int nth;
  std::string drops;   // rows 1 to 9
  // The first character is column 3, so a mark at index i of this string stands at column i + 3.
  // In frame 15 the first '!' is at index 3, hence column 6.
  std::string ground;  // row 10 from column 3
};

TEST(Thaw, DropsAndGroundRows) {
  const ThawFrame frames[] = {
      {1,
       "row 1: 8, 20; row 2: 3, 17; row 3: 11, 24; row 4: 5; row 5: 7, 12; "
       "row 6: 15, 20, 23; row 7: 15; row 8: 3; row 9: 10, 16",
       "---!------___---.---!------.---"},
      {2,
       "row 2: 3, 20; row 3: 8, 17; row 4: 5, 11, 24; row 6: 7, 12; row 7: 15, 20, 23; "
       "row 8: 15; row 9: 3",
       "---!---.--___.--.---!------.---"},
      {3,
       "row 3: 3, 20; row 4: 8, 11, 24; row 5: 5, 17; row 7: 7, 12; row 8: 15, 20, 23; "
       "row 9: 15",
       ".--!---.--___.--.--!------.---"},
      {4, "row 4: 3, 20; row 5: 8, 11, 24; row 6: 5, 17; row 8: 7, 12, 20, 23; row 9: 15",
       ".--!---.--___.--.---!------.---"},
      {5, "row 5: 3, 20; row 6: 8, 11, 24; row 7: 5, 17; row 8: 23; row 9: 7, 12",
       ".--!---.--___-.--.--!------.---"},
      {6, "row 6: 3, 20; row 7: 11, 24; row 8: 5, 8, 17; row 9: 23",
       ".--!.--.-.___-.--.--!------.---"},
      {7, "row 7: 3, 20; row 8: 11, 24; row 9: 5, 8, 17", ".--!.--.-.___-.--.--!.-----.---"},
  };
  ASSERT_EQ(act_frame(static_cast<int>(std::size(frames))), last);
  for (const ThawFrame& f : frames) {
    const int n = act_frame(f.nth);
    EXPECT_EQ(marks_listed('.', n, 1, 9), f.drops) << "frame " << n;
    EXPECT_EQ(visible(n, 10), "   " + f.ground) << "frame " << n;
  }
}

TEST(Thaw, NoSnowFromTheActsFirstFrameOn) {
  for (int n = act_frame(1); n <= last_frame; ++n) {
    EXPECT_EQ(count_of('*', n, 1, 11), 0) << "frame " << n;
  }
  // The act's first drops stand where the melt's last flakes were, but for row 2.
  EXPECT_EQ(marks_listed('*', act_frame(0), 3, 9), marks_listed('.', act_frame(1), 3, 9));
  EXPECT_EQ(marks_listed('*', act_frame(0), 1, 1), marks_listed('.', act_frame(1), 1, 1));
}

TEST(Thaw, TheSkyEmptiesFromTheTop) {
  for (int nth = 2; act_frame(nth) <= last; ++nth) {
    const int n = act_frame(nth);
    for (int row = 1; row < nth; ++row) {
      EXPECT_TRUE(is_blank(row_of(n, row))) << "frame " << n << " row " << row;
    }
    EXPECT_FALSE(is_blank(row_of(n, nth))) << "frame " << n;
  }
}

TEST(Thaw, TheRemainsLieOnTheGround) {
  for (int n = act_frame(1); n <= last; ++n) {
    EXPECT_EQ(visible(n, 11), R"(     /!\   _|___|_   /!\)") << "frame " << n;
    EXPECT_EQ(at(n, 10, 6), '!') << "frame " << n;
    EXPECT_EQ(text_at(n, 10, 13, 3), "___") << "frame " << n;
    const int right_stick = n == act_frame(3) ? 22 : 23;
    EXPECT_EQ(at(n, 10, right_stick), '!') << "frame " << n;
    EXPECT_EQ(last_visible_column(n, 10), n == act_frame(3) ? 32 : 33) << "frame " << n;
  }
}

TEST(Thaw, DropsLandWhereTheRuleSays) {
  const std::vector<Landing> landings = {
      {act_frame(2), 10, 10}, {act_frame(2), 16, 16},  // on hyphens
      {act_frame(3), 3, 3},   {act_frame(4), 15, -1},  // onto the crown: gone
      {act_frame(5), 15, -1}, {act_frame(6), 7, 7},
      {act_frame(6), 12, 12}, {act_frame(7), 23, 24},  // column 23 holds the stick's top
  };
  expect_landings(landings, act_frame(2), last);
}

}  // namespace
