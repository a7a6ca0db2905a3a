// The snowfall act, frames 1 to 7 today: where each piece and flake stands in each frame.  The
// frames are counted from the act's first; how long each is held is Shape's to check.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "tests/frames_testing.h"

namespace {

// The act's frames: frame 1 to the frame before the melt.
constexpr int first = snowfall_first_frame, last = melt_first_frame - 1;

// The one frame compared whole, so a stray mark anywhere in it fails. The tests below pin down
// parts of each frame.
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
  EXPECT_EQ(visible_rows(first), expected);
}

// Rows count from 1 and columns from 0: the crown, after 13 blanks in the second row, is at 2, 13.
struct Piece {
  const char* name;
  int row;
  int column;
  // Its length sets how many columns are compared, and blanks inside it count: a flake drifting
  // between the strokes fails.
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
  for (int frame = first; frame <= last; ++frame) {
    for (const Piece& piece : figure) {
      EXPECT_EQ(text_at(frame, piece.row, piece.column, static_cast<int>(piece.text.size())),
                piece.text)
          << piece.name << " in frame " << frame;
    }
    // The arms' row is kept out of the table because it changes: in the last frame a flake lies on
    // each arm, at columns 6 + 2 = 8 and 6 + 13 = 19.
    const std::string arms = frame == last ? R"(_\*__/ '-' \_*_/_)" : R"(_\___/ '-' \___/_)";
    EXPECT_EQ(text_at(frame, 6, 6, 17), arms) << "arms in frame " << frame;
    EXPECT_EQ(text_at(frame, 11, 0, 11), std::string(11, ' ')) << "frame " << frame;
    // The base's 8 characters fill columns 11 to 18, so with the blanks checked before it nothing
    // else can stand in this row.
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
  // ASSERT, not EXPECT: a range of another length must end the test before the loop indexes past
  // the table.
  ASSERT_EQ(std::size(ground), static_cast<std::size_t>(last - first + 1));
  for (int frame = first; frame <= last; ++frame) {
    EXPECT_EQ(visible(frame, 10), "   " + ground[frame - first]) << "frame " << frame;
  }
}

TEST(Snowfall, SnowflakesPerFrame) {
  // Frame 1, row by row: 2+1+2+2+2+1+0+2+1+0 = 13. The dots on the ground are not counted.
  const int asterisks[] = {13, 13, 14, 16, 17, 17, 19};
  ASSERT_EQ(std::size(asterisks), static_cast<std::size_t>(last - first + 1));
  for (int frame = first; frame <= last; ++frame) {
    EXPECT_EQ(count_of('*', frame, 1, 10), asterisks[frame - first]) << "frame " << frame;
    EXPECT_EQ(count_of('*', frame, 11, 11), 0) << "frame " << frame;
    for (int row = 1; row <= 10; ++row) {
      EXPECT_LE(count_of('*', frame, row, row), 5) << "frame " << frame << " row " << row;
    }
    // Checked both ways: row 1 is blank in the act's third frame, and must show something in the
    // others.
    EXPECT_EQ(is_blank(row_of(frame, 1)), frame == first + 2) << "row 1 of frame " << frame;
  }
}

}  // namespace
