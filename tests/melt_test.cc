// The melt act, frames 8 to 14 today: where each piece and flake stands in each frame.  Its
// frames are counted from the act's own first (act_frame(1) is frame 8 today), and act_frame(0) is
// the snowfall's last; how long each is held is Shape's to check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/frames_testing.h"

namespace {

// The act's nth frame.
constexpr int act_frame(int nth) { return melt_first_frame + nth - 1; }
constexpr int last = thaw_first_frame - 1;

struct MeltFacts {
  int nth;
  int crown_row;
  std::string crown;  // a flake may cover part of it
  int brim_row;
  // The brim starts at column 11 except in frame 10, where it is one further left while the crown
  // stays put.
  int brim_column;
  std::string ground;  // row 10 from column 3
  // Equals 3 + the length of ground - 1: frame 8 has 26 characters, so 28.
  int ground_last_column;
};

const std::vector<MeltFacts>& melt_facts() {
  static const std::vector<MeltFacts> facts = {
      {1, 3, "___", 4, 11, R"(---*---\   o   /---------*)", 28},
      {2, 4, "___", 5, 11, R"(---.---\   o   /---------.)", 28},
      {3, 5, "___", 6, 10, R"(-*---*-\   o   /-----*-----*)", 30},
      {4, 6, "___", 7, 11, R"(-.--*.-\   o   /-----.--*--.)", 30},
      {5, 7, "___", 8, 11, R"(-*--.--\   o   /--------.---)", 30},
      {6, 8, "*__", 9, 11, R"(-./|\-\   o   /------*-----)", 29},
      {7, 9, "___", 10, 11, R"(---|----_|___|_-*-/!\--.-*---)", 31},
  };
  return facts;
}

TEST(Melt, TheHatSinksOneRowPerFrame) {
  EXPECT_EQ(text_at(act_frame(0), 2, 13, 3), "___");
  ASSERT_EQ(act_frame(static_cast<int>(melt_facts().size())), last);
  for (const MeltFacts& f : melt_facts()) {
    const int n = act_frame(f.nth);
    EXPECT_EQ(text_at(n, f.crown_row, 13, 3), f.crown) << "frame " << n;
    EXPECT_EQ(text_at(n, f.brim_row, f.brim_column, 7), "_|___|_") << "frame " << n;
    for (int row = 1; row < f.crown_row; ++row) {
      EXPECT_EQ(row_of(n, row).find("___"), std::string_view::npos)
          << "a crown above row " << f.crown_row << " in frame " << n;
    }
  }
}

TEST(Melt, GroundRows) {
  for (const MeltFacts& f : melt_facts()) {
    const int n = act_frame(f.nth);
    EXPECT_EQ(visible(n, 10), "   " + f.ground) << "frame " << n;
    EXPECT_EQ(last_visible_column(n, 10), f.ground_last_column) << "frame " << n;
  }
}

TEST(Melt, BottomRowHoldsTheBaseUntilTheLeftFootSinksIntoIt) {
  for (int n = act_frame(1); n < last; ++n) {
    EXPECT_EQ(visible(n, 11), R"(           '-----'`)") << "frame " << n;
  }
  EXPECT_EQ(visible(last, 11), R"(     /|\  '-----'`)");
}

TEST(Melt, OnlyTwoRowsOfTheActAreBlank) {
  for (int n = act_frame(1); n <= last; ++n) {
    for (int row = 1; row <= 11; ++row) {
      const bool expected = (n == act_frame(3) && row == 3) || (n == act_frame(4) && row == 4);
      EXPECT_EQ(is_blank(row_of(n, row)), expected) << "frame " << n << " row " << row;
    }
  }
}

// Where a stick stands in a frame: its top, a mark in a column of its
// own, and its foot, the same mark between two slants, the row below.
struct Stick {
  int nth;
  int top_row;
  int column;
  char mark;
};

TEST(Melt, TheSticksSinkWithTheHat) {
  const Stick sticks[] = {
      // the right stick: top in the crown's row
      {5, 7, 22, '|'},
      {6, 8, 22, '|'},
      {7, 9, 22, '!'},
      // the left stick: top in the brim's row
      {5, 8, 6, '|'},
      {6, 9, 6, '|'},
      {7, 10, 6, '|'},
  };
  for (const Stick& s : sticks) {
    const int n = act_frame(s.nth);
    EXPECT_EQ(text_at(n, s.top_row, s.column, 1), std::string(1, s.mark))
        << "the top, frame " << n << " row " << s.top_row << " column " << s.column;
    EXPECT_EQ(text_at(n, s.top_row + 1, s.column - 1, 3), (std::string{'/', s.mark, '\\'}))
        << "the foot, frame " << n << " row " << s.top_row + 1 << " column " << s.column - 1;
  }
}

TEST(Melt, TheBodyGoesPartByPart) {
  // Each part's last frame on screen, where it stands then.
  EXPECT_EQ(text_at(act_frame(0), 4, 10, 9), R"('=/a a\=')");
  EXPECT_EQ(row_of(act_frame(1), 4).find("a a"), std::string_view::npos);
  EXPECT_EQ(text_at(act_frame(1), 5, 12, 5), R"(\~_ /)");
  EXPECT_EQ(row_of(act_frame(2), 5).find('~'), std::string_view::npos);
  EXPECT_EQ(text_at(act_frame(2), 6, 13, 3), "'-'");
  EXPECT_EQ(text_at(act_frame(3), 7, 6, 15), R"(/   \  o  /   \)");
  EXPECT_EQ(text_at(act_frame(4), 8, 10, 9), R"(/ '---' \)");
  EXPECT_EQ(text_at(act_frame(5), 9, 8, 11), R"(|    o    |)");
  EXPECT_EQ(text_at(act_frame(6), 10, 9, 9), R"(\   o   /)");
  EXPECT_EQ(row_of(act_frame(7), 10).find('o'), std::string_view::npos);
}

TEST(Melt, ItsThirdFrameInFull) {
  const std::vector<std::string> expected = {
      R"(          *)",
      R"(     *       *     *)",
      R"()",
      R"(           *       *)",
      R"(       *  *  ___)",
      R"(    *_\__ _|___|_ _*_/_ *)",
      R"(      /   \  o  /   \    *)",
      R"(   *      / '---' \)",
      R"(      *  |    o    |        *)",
      R"(   -*---*-\   o   /-----*-----*)",
      R"(           '-----'`)",
  };
  EXPECT_EQ(visible_rows(act_frame(3)), expected);
}

}  // namespace
