// The snowfall act, frames 1 to 7: where each piece, flake and drop stands in each frame, and how
// long it is held.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/frames_testing.h"

namespace {

// The one picture written out whole; the tests below check pieces, ground and counts across all
// seven frames.
TEST(Snowfall, FrameOneInFull) {
  const std::vector<std::string> expected = {
      R"(*     *)",
      R"(             ___   *)",
      R"(       *   _|___|_      *)",
      R"(  *       '=/a a\='  *)",
      R"(      *     \~_ /        *)",
      R"(     *_\___/ '-' \___/_)",
      R"(       /   \  o  /   \)",
      R"(  *       / '---' \   *)",
      R"(         |    o    |      *)",
      R"(   ---.---\   o   /-----.---)",
      R"(           '-----'`)",
  };
  EXPECT_EQ(visible_rows(1), expected);
}

// Rows count from 1 and columns from 0: the crown, behind 13 blanks in the second row, is 2, 13.
struct Piece {
  const char* name;
  int row;
  int column;
  std::string text;
};

TEST(Snowfall, TheFigureStandsStillInEveryFrame) {
  const std::vector<Piece> figure = {
      {"crown", 2, 13, R"(___)"},
      {"brim", 3, 11, R"(_|___|_)"},
      {"face", 4, 10, R"('=/a a\=')"},
      {"nose and mouth", 5, 12, R"(\~_ /)"},
      {"upper body", 7, 7, R"(/   \  o  /   \)"},
      {"waist", 8, 10, R"(/ '---' \)"},
      {"lower body", 9, 9, R"(|    o    |)"},
      {"body bottom", 10, 10, R"(\   o   /)"},
      {"base", 11, 11, R"('-----'`)"},
  };
  for (int frame = 1; frame <= 7; ++frame) {
    for (const Piece& piece : figure) {
      // Only the piece's own width is compared, so flakes beside it may move from frame to frame.
      EXPECT_EQ(text_at(frame, piece.row, piece.column, static_cast<int>(piece.text.size())),
                piece.text)
          << piece.name << " in frame " << frame;
    }
    // The arms are kept out of the table because in frame 7 a flake replaces one underscore in
    // each, at columns 8 and 19.
    const std::string arms = frame == 7 ? R"(_\*__/ '-' \_*_/_)" : R"(_\___/ '-' \___/_)";
    EXPECT_EQ(text_at(frame, 6, 6, 17), arms) << "arms in frame " << frame;
    EXPECT_EQ(text_at(frame, 11, 0, 11), std::string(11, ' ')) << "frame " << frame;
    // With the check above, this leaves row 11 nothing outside the base: eight characters from
    // column 11 end at column 18.
    EXPECT_EQ(row_of(frame, 11).find_last_not_of(' '), 18u) << "frame " << frame;
  }
}

TEST(Snowfall, GroundRowsStartAtColumnThree) {
  const std::vector<std::string> ground = {
      R"(---.---\   o   /-----.---)", R"(-------\   o   /-----.---)",
      R"(-------\   o   /-----*---)", R"(--*----\   o   /-----.---)",
      R"(--.----\   o   /--*------)", R"(-------\   o   /--.------)",
      R"(-------\   o   /---------)",
  };
  for (int frame = 1; frame <= 7; ++frame) {
    // A flake that lands becomes a drop in the same column one frame later: column 24 in frames 3
    // and 4, column 21 in 5 and 6.
    EXPECT_EQ(visible(frame, 10), "   " + ground[frame - 1]) << "frame " << frame;
  }
}

TEST(Snowfall, SnowflakesPerFrame) {
  const int asterisks[] = {13, 13, 14, 16, 17, 17, 19};
  for (int frame = 1; frame <= 7; ++frame) {
    // Row 10 is included, so landed flakes count, as do the two on the arms in frame 7.
    EXPECT_EQ(count_of('*', frame, 1, 10), asterisks[frame - 1]) << "frame " << frame;
    EXPECT_EQ(count_of('*', frame, 11, 11), 0) << "frame " << frame;
    for (int row = 1; row <= 10; ++row) {
      EXPECT_LE(count_of('*', frame, row, row), 5) << "frame " << frame << " row " << row;
    }
    // Comparing two truth values checks both ways: row 1 must be blank in frame 3 and must show
    // something in the others.
    EXPECT_EQ(is_blank(row_of(frame, 1)), frame == 3) << "row 1 of frame " << frame;
  }
}

}  // namespace
