// One frame of the animation, and the rules every frame obeys.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

inline constexpr std::size_t rows_per_frame = 11;
// A row shows at most 36 characters.  It may carry blanks after them,
// which show as nothing, up to 40 in all (no frame has any today).  A POSIX
// terminal narrower than 36 columns gets each row cut to fit; the Windows
// console wraps a row as wide as its window, so there it takes 37.
inline constexpr std::size_t max_row_length = 40;  // with trailing blanks
inline constexpr std::size_t max_visible_length = 36;

struct Frame {
  std::array<std::string_view, rows_per_frame> rows;  // top to bottom
  unsigned hold_ms;                                   // how long the frame stays up once written
};

// What shows of a row: its text up to its last character that is not a
// blank.  The blanks after it show as nothing.
constexpr std::string_view visible(std::string_view row) {
  return row.substr(0, row.find_last_not_of(' ') + 1);
}

// The characters a row may hold: the blank, letters and a few marks.
constexpr bool allowed_in_row(char c) {
  constexpr std::string_view marks = R"( !'*-./=\_`|~)";
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         marks.find(c) != std::string_view::npos;
}

// Every rule a frame obeys beyond its 11 rows, which its type holds: each
// row's characters and width, and a hold of some time.  Throws the rule a
// frame breaks.  picture() calls it at compile time, where the throw stops
// the build and the compiler's message quotes the line with the rule.
constexpr void check(const Frame& frame) {
  for (std::string_view row : frame.rows) {
    for (char c : row) {
      if (!allowed_in_row(c)) throw "a row holds a character that is not allowed";
    }
    if (visible(row).size() > max_visible_length) throw "a row shows more than 36 characters";
    if (row.size() > max_row_length) throw "a row is over 40 characters with its blanks";
  }
  if (frame.hold_ms == 0) throw "a frame is held for some time";
}

// Builds a frame from a picture written as a raw string literal: the
// literal opens with a line break and every row ends with one, so the
// picture stands in the source exactly as it shows on screen.  A picture
// that does not have exactly 11 rows, or breaks a rule of check(), does not
// compile, and the compiler's message quotes the rule.
consteval Frame picture(unsigned hold_ms, std::string_view text) {
  if (text.empty() || text.front() != '\n') {
    throw "a picture starts on the line after its opening R\"(";
  }
  text.remove_prefix(1);
  Frame result{{}, hold_ms};
  for (std::string_view& row : result.rows) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) throw "a picture has 11 rows";
    row = text.substr(0, end);
    text.remove_prefix(end + 1);
  }
  if (!text.empty()) throw "a picture has 11 rows";
  check(result);
  return result;
}
