// The melt act, frames 8 to 14: where each piece, flake and drop stands in each frame, and how long
// it is held.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/frames_testing.h"

namespace {

// Where the hat and the ground stand in one frame of the act. Rows count from 1 and columns from
// 0, as text_at takes them. In the listed frames the brim is one row below the crown, and the
// crown starts at column 13.
struct MeltFacts {
  int frame;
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

// Built on the first call and shared by the tests that walk it. The crown's row is the frame less
// 5, so a new entry must keep that step.
const std::vector<MeltFacts>& melt_facts() {
  static const std::vector<MeltFacts> facts = {
      {8, 3, "___", 4, 11, R"(---*---\   o   /---------*)", 28},
      {9, 4, "___", 5, 11, R"(---.---\   o   /---------.)", 28},
      {10, 5, "___", 6, 10, R"(-*---*-\   o   /-----*-----*)", 30},
      {11, 6, "___", 7, 11, R"(-.--*.-\   o   /-----.--*--.)", 30},
      {12, 7, "___", 8, 11, R"(-*--.--\   o   /--------.---)", 30},
      {13, 8, "*__", 9, 11, R"(-./|\-\   o   /------*-----)", 29},
      {14, 9, "___", 10, 11, R"(---|----_|___|_-*-/!\--.-*---)", 31},
  };
  return facts;
}

TEST(Melt, TheHatSinksOneRowPerFrame) {
  // Frame 7, before the act, has the crown on row 2, so the step into frame 8 is one row too.
  EXPECT_EQ(text_at(7, 2, 13, 3), "___");
  for (const MeltFacts& f : melt_facts()) {
    EXPECT_EQ(text_at(f.frame, f.crown_row, 13, 3), f.crown) << "frame " << f.frame;
    EXPECT_EQ(text_at(f.frame, f.brim_row, f.brim_column, 7), "_|___|_") << "frame " << f.frame;
    // Stops short of the crown's own row, since crown and brim both hold "___"; a match higher up
    // would be a hat left behind.
    for (int row = 1; row < f.crown_row; ++row) {
      EXPECT_EQ(row_of(f.frame, row).find("___"), std::string_view::npos)
          << "a crown above row " << f.crown_row << " in frame " << f.frame;
    }
  }
}

TEST(Melt, GroundRows) {
  for (const MeltFacts& f : melt_facts()) {
    // In frame 14 this row also carries the brim, the left stick and the right stick's foot, so
    // moving any of them changes this text.
    EXPECT_EQ(visible(f.frame, 10), "   " + f.ground) << "frame " << f.frame;
    EXPECT_EQ(last_visible_column(f.frame, 10), f.ground_last_column) << "frame " << f.frame;
  }
}

TEST(Melt, BottomRowHoldsTheBaseUntilTheLeftFootSinksIntoIt) {
  for (int frame = 8; frame <= 13; ++frame) {
    EXPECT_EQ(visible(frame, 11), R"(           '-----'`)") << "frame " << frame;
  }
  EXPECT_EQ(visible(14, 11), R"(     /|\  '-----'`)");
}

TEST(Melt, OnlyTwoRowsOfTheActAreBlank) {
  for (int frame = 8; frame <= 14; ++frame) {
    for (int row = 1; row <= 11; ++row) {
      // The blank row moves down one row from frame 10 to 11. Comparing both ways also catches a
      // row that should be blank but isn't.
      const bool expected = (frame == 10 && row == 3) || (frame == 11 && row == 4);
      EXPECT_EQ(is_blank(row_of(frame, row)), expected) << "frame " << frame << " row " << row;
    }
  }
}

struct StickPart {
  int frame;
  int row;
  int column;
  std::string text;
};

// A foot is three wide and starts one column left of its top: 21 under 22, 5 under 6.
TEST(Melt, TheSticksSinkWithTheHat) {
  const StickPart parts[] = {
      // the right stick: top in the crown's row, foot below it
      {12, 7, 22, "|"},
      {12, 8, 21, R"(/|\)"},
      {13, 8, 22, "|"},
      {13, 9, 21, R"(/|\)"},
      {14, 9, 22, "!"},
      {14, 10, 21, R"(/!\)"},
      // the left stick: top in the brim's row, foot below it
      {12, 8, 6, "|"},
      {12, 9, 5, R"(/|\)"},
      {13, 9, 6, "|"},
      {13, 10, 5, R"(/|\)"},
      {14, 10, 6, "|"},
      {14, 11, 5, R"(/|\)"},
  };
  for (const StickPart& p : parts) {
    // text_at pads with blanks, so a row that ends too early fails the comparison here.
    EXPECT_EQ(text_at(p.frame, p.row, p.column, static_cast<int>(p.text.size())), p.text)
        << "frame " << p.frame << " row " << p.row << " column " << p.column;
  }
}

// Each part is read on row frame - 3, the row the brim takes in the next frame: the face on row 4
// in frame 7 gives way to the brim there in frame 8.
TEST(Melt, TheBodyGoesPartByPart) {
  // Each part's last frame on screen, where it stands then.
  EXPECT_EQ(text_at(7, 4, 10, 9), R"('=/a a\=')");
  EXPECT_EQ(row_of(8, 4).find("a a"), std::string_view::npos);
  EXPECT_EQ(text_at(8, 5, 12, 5), R"(\~_ /)");
  EXPECT_EQ(row_of(9, 5).find('~'), std::string_view::npos);
  EXPECT_EQ(text_at(9, 6, 13, 3), "'-'");
  EXPECT_EQ(text_at(10, 7, 6, 15), R"(/   \  o  /   \)");
  EXPECT_EQ(text_at(11, 8, 10, 9), R"(/ '---' \)");
  EXPECT_EQ(text_at(12, 9, 8, 11), R"(|    o    |)");
  EXPECT_EQ(text_at(13, 10, 9, 9), R"(\   o   /)");
  EXPECT_EQ(row_of(14, 10).find('o'), std::string_view::npos);
}

TEST(Melt, FrameTenInFull) {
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
  // Comparing whole vectors checks the number of rows as well, and the flakes in the air, which
  // the other tests here leave out.
  EXPECT_EQ(visible_rows(10), expected);
}

}  // namespace
