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

// The characters a row may hold: the blank, letters and a few marks.
constexpr bool allowed_in_row(char c) {
  constexpr std::string_view marks = R"( !'*-./=\_`|~)";
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         marks.find(c) != std::string_view::npos;
}

constexpr bool only_allowed_characters(std::string_view row) {
  for (char c : row) {
    if (!allowed_in_row(c)) return false;
  }
  return true;
}

// The length of a row up to its last character that is not a blank.
constexpr std::size_t visible_length(std::string_view row) {
  const std::size_t last = row.find_last_not_of(' ');
  return last == std::string_view::npos ? 0 : last + 1;
}

constexpr bool well_formed(std::string_view row) {
  return only_allowed_characters(row) && row.size() <= max_row_length &&
         visible_length(row) <= max_visible_length;
}

constexpr bool well_formed(const Frame& frame) {
  for (std::string_view row : frame.rows) {
    if (!well_formed(row)) return false;
  }
  return frame.hold_ms > 0;
}

template <std::size_t N>
constexpr bool well_formed(const std::array<Frame, N>& frames) {
  for (const Frame& frame : frames) {
    if (!well_formed(frame)) return false;
  }
  return true;
}

// Builds a frame from a picture written as a raw string literal: the
// literal opens with a line break and every row ends with one, so the
// picture stands in the source exactly as it shows on screen.  A picture
// that does not have exactly 11 rows, or has a row that breaks a rule,
// does not compile, and the compiler's message quotes the rule.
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
    if (!only_allowed_characters(row)) throw "a row holds a character that is not allowed";
    if (visible_length(row) > max_visible_length) throw "a row shows more than 36 characters";
    if (row.size() > max_row_length) throw "a row is over 40 characters with its blanks";
    text.remove_prefix(end + 1);
  }
  if (!text.empty()) throw "a picture has 11 rows";
  return result;
}
