// The shape rules that every frame is checked against when it compiles.
#include <gtest/gtest.h>

#include <string_view>

#include "player/frame.h"

namespace {

struct RowCase {
  std::string_view row;
  bool ok;
};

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
    EXPECT_EQ(well_formed(c.row), c.ok) << '"' << c.row << '"';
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
  EXPECT_TRUE(well_formed(eleven_rows));
}

TEST(Shape, AFrameIsHeldForSomeTime) {
  Frame held_for_nothing = eleven_rows;
  held_for_nothing.hold_ms = 0;
  EXPECT_FALSE(well_formed(held_for_nothing));
}

}  // namespace
