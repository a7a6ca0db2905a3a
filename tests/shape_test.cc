// The shape rules that every frame is checked against when it compiles.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "player/console.h"
#include "player/frame.h"
#include "scenes/frame_table.h"
#include "tests/frames_testing.h"

namespace {

struct RowCase {
  std::string_view row;
  bool ok;
};

// A frame with row as its first row, held 100 ms.
Frame with_row(std::string_view row) {
  Frame frame{{}, 100};
  frame.rows[0] = row;
  return frame;
}

bool passes_check(const Frame& frame) {
  try {
    check(frame);
    return true;
  } catch (const char*) {
    return false;
  }
}

TEST(Shape, RowRules) {
  const RowCase cases[] = {
      {"", true},
      {"                                        ", true},    // 40 blanks
      {"                                         ", false},  // 41 blanks
      {"------------------------------------", true},        // 36 visible
      {"-------------------------------------", false},      // 37 visible
      {"------------------------------------    ", true},    // 36 + 4 trailing
      {"------------------------------------     ", false},  // 36 + 5 trailing
      {R"(BY YORB !'*-./=\_`|~ az)", true},
      {"BY 2ORB", false},  // digits are not drawn with
      {"a\tb", false},
      {"a\nb", false},
      {"a\"b", false},
      {"a(b", false},
      {"\x7f", false},
      {"\xe2\x80\x94", false},  // no characters beyond ASCII
  };
  for (const RowCase& c : cases) {
    EXPECT_EQ(passes_check(with_row(c.row)), c.ok) << '"' << c.row << '"';
  }
}

constexpr Frame eleven_rows = picture(100, R"(
one
two

four
five
six
seven
eight
nine
ten
eleven
)");

TEST(Shape, PictureRowsAreItsLines) {
  EXPECT_EQ(eleven_rows.rows[0], "one");
  EXPECT_EQ(eleven_rows.rows[2], "");
  EXPECT_EQ(eleven_rows.rows[10], "eleven");
  EXPECT_EQ(eleven_rows.hold_ms, 100u);
  EXPECT_TRUE(passes_check(eleven_rows));
}

TEST(Shape, AFrameIsHeldForSomeTime) {
  Frame held_for_nothing = eleven_rows;
  held_for_nothing.hold_ms = 0;
  EXPECT_FALSE(passes_check(held_for_nothing));
}

// Every frame is held as long as the scene tests' one account of the
// holds says (tests/frames_testing.h).
TEST(Shape, EachFrameIsHeldAsLongAsTheHoldsSay) {
  for (int frame = 1; frame <= last_frame; ++frame) {
    EXPECT_EQ(frame_no(frame).hold_ms, hold_of(frame))
        << "frame " << frame << ": its hold in the scenes differs from hold_of() in "
        << "tests/frames_testing.h; change the one that is wrong";
  }
}

// A time in seconds as the documents give it: to the nearest tenth.
std::string seconds_to_a_tenth(std::chrono::milliseconds ms) {
  const long long tenths = (ms.count() + 50) / 100;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

// The numbers the shell, Python and CMake checks and the documents take
// from CMake, which reads them off the acts: the table's own.
TEST(Shape, CMakeReadsTheFrameTable) {
  std::vector<unsigned> table_holds;
  for (const Frame& frame : frame_table) table_holds.push_back(frame.hold_ms);
  EXPECT_EQ(std::vector<unsigned>(SNOWMAN_CMAKE_HOLDS), table_holds)
      << "cmake/frame_table.cmake read other holds than the table's";
  EXPECT_EQ(SNOWMAN_CMAKE_ROWS_PER_FRAME, rows_per_frame);
  EXPECT_EQ(SNOWMAN_CMAKE_COLUMNS, max_visible_length);
  EXPECT_EQ(SNOWMAN_CMAKE_PROMPT, console::pause_prompt);
  // And what it works out from them for the documents.
  EXPECT_EQ(SNOWMAN_CMAKE_FRAMES, frame_table.size());
  EXPECT_EQ(SNOWMAN_CMAKE_ROWS_PLAYED, rows_played);
  EXPECT_EQ(SNOWMAN_CMAKE_SCREEN_ROWS, rows_per_frame + 1)
      << "a frame's rows and the cursor's line";
  EXPECT_EQ(SNOWMAN_CMAKE_WINDOWS_COLUMNS, max_visible_length + 1)
      << "the Windows console wraps a row as wide as its window";
  EXPECT_EQ(std::chrono::milliseconds(SNOWMAN_CMAKE_HOLDS_MS), sum_of_holds());
  EXPECT_EQ(SNOWMAN_CMAKE_RUN_SECONDS, seconds_to_a_tenth(sum_of_holds()));
}

}  // namespace
