/*
 * Replays terminal output byte by byte into a grid of characters that tests can read back. feed()
 * is a small state machine: plain text and line breaks act at once, while an escape sequence is
 * gathered across calls and handed to sequence() on its final byte. Both move the shared cursor
 * and maintain extent_, an upper bound on the rows that may hold text, so that erasing and reading
 * can stop there. Input it cannot handle is noted in unknown_, which keeps the first case only,
 * and the replay goes on.
 */
#include "tests/screen.h"

#include <algorithm>
#include <cstdlib>

#include "player/frame.h"

Screen::Screen(int rows, int columns) : Screen(rows, columns, columns) {}

Screen::Screen(int rows, int columns, int wraps_at)
    : rows_(rows),
      columns_(columns),
      wraps_at_(std::max(wraps_at, columns)),
      lines_(rows, std::string(columns, ' ')) {}

bool Screen::feed(char c) {
  if (in_sequence_) {
    // Any byte outside this set, a '?' after the first place included, ends the sequence and is
    // taken as its final byte.
    if ((c >= '0' && c <= '9') || c == ';' || (c == '?' && parameters_.empty())) {
      parameters_ += c;
      return false;
    }
    in_sequence_ = false;
    sequence(c);
    return true;
  }
  if (in_escape_) {
    in_escape_ = false;
    if (c == '[') {
      in_sequence_ = true;
      parameters_.clear();
    } else if (unknown_.empty()) {
      unknown_ = std::string("ESC ") + c;
    }
    return false;
  }
  if (c == '\033') {
    in_escape_ = true;
  } else if (c == '\r') {
    column_ = 0;
  } else if (c == '\n') {
    if (row_ + 1 < rows_) {
      ++row_;
    } else {
      // The cursor stays on the last row while every line moves up one, so extent_ drops by one
      // too.
      scrollback_.push_back(std::move(lines_.front()));
      lines_.pop_front();
      lines_.emplace_back(columns_, ' ');
      extent_ = std::max(extent_ - 1, 0);
      return true;
    }
  } else if (c >= ' ' && c <= '~') {
    // A line that is full goes on at the start of the next, as xterm's
    // autowrap does; with autowrap off, the last column is written over.
    if (column_ == wraps_at_ && autowrap_) {
      // A line feed leaves the column alone, so it is reset here.
      column_ = 0;
      feed('\n');
    }
    if (!autowrap_) column_ = std::min(column_, wraps_at_ - 1);
    if (column_ < columns_) {
      lines_[row_][column_] = c;
    } else if (c != ' ' && unknown_.empty()) {
      unknown_ = std::string("'") + c + "' past the " + std::to_string(columns_) + " columns kept";
    }
    // With autowrap, a character in column 79 of 80 leaves column_ at 80, and the wrap waits for
    // the next printable one; without it, column_ stays at 79.
    column_ = std::min(column_ + 1, autowrap_ ? wraps_at_ : wraps_at_ - 1);
    extent_ = std::max(extent_, row_ + 1);
    return true;
  } else if (unknown_.empty()) {
    // The cast keeps bytes above 127 from printing as negative where char is signed.
    unknown_ = "byte " + std::to_string(static_cast<unsigned char>(c));
  }
  return false;
}

void Screen::resize(int rows, int columns) {
  // Only added lines get the new width here; kept ones need the loop below. rows must be at least
  // 1, or row_ becomes -1.
  lines_.resize(rows, std::string(columns, ' '));
  for (std::string& line : lines_) line.resize(columns, ' ');
  rows_ = rows;
  columns_ = wraps_at_ = columns;
  row_ = std::min(row_, rows - 1);
  column_ = std::min(column_, columns);
  extent_ = std::min(extent_, rows);
}

// Blanks from up to but not including to; the clamps matter when the cursor is past the columns
// kept.
void Screen::erase(int row, int from, int to) {
  from = std::min(from, columns_);
  to = std::min(to, columns_);
  std::fill(lines_[row].begin() + from, lines_[row].begin() + to, ' ');
}

void Screen::sequence(char final) {
  if (!parameters_.empty() && parameters_.front() == '?') {
    // A private mode: autowrap (DECAWM) is the one known here.
    if (parameters_ == "?7" && (final == 'h' || final == 'l')) {
      autowrap_ = final == 'h';
      return;
    }
    if (unknown_.empty()) unknown_ = "ESC [ " + parameters_ + " " + final;
    return;
  }
  std::vector<int> numbers;
  std::size_t start = 0;
  // Empty parameters still give one 0, so numbers.front() is valid; "12;40" gives 12 and 40.
  while (start <= parameters_.size()) {
    const std::size_t end = std::min(parameters_.find(';', start), parameters_.size());
    numbers.push_back(std::atoi(parameters_.substr(start, end - start).c_str()));
    start = end + 1;
  }
  const int first = numbers.front();
  // A cursor waiting to wrap counts as on the last column.
  const int column = std::min(column_, wraps_at_ - 1);
  switch (final) {
    case 'H': {  // cursor position, from 1;1 at the top left
      const int to_row = std::max(first, 1),
                to_column = std::max(numbers.size() > 1 ? numbers[1] : 1, 1);
      row_ = std::min(to_row, rows_) - 1;
      column_ = std::min(to_column, wraps_at_) - 1;
      return;
    }
    case 'A':  // cursor up, by 1 if no count is given; no further than the top
      row_ = std::max(row_ - std::max(first, 1), 0);
      column_ = column;
      return;
    case 'C':  // cursor forward, by 1 if no count is given; no further than the last column
      column_ = std::min(column + std::max(first, 1), wraps_at_ - 1);
      return;
    case 'K':  // erase in line
      if (first == 0)
        erase(row_, column, columns_);
      else if (first == 1)
        erase(row_, 0, column + 1);
      else if (first == 2)
        erase(row_, 0, columns_);
      else
        break;
      return;
    case 'J':  // erase in display
      if (first == 0) {
        erase(row_, column, columns_);
        for (int r = row_ + 1; r < extent_; ++r) erase(r, 0, columns_);
        // With the cursor at column 0 its own row is blank now too; min() keeps extent_ from
        // growing.
        extent_ = std::min(extent_, column == 0 ? row_ : row_ + 1);
      } else if (first == 1) {
        for (int r = 0; r < row_; ++r) erase(r, 0, columns_);
        erase(row_, 0, column + 1);
      } else if (first == 2) {
        for (int r = 0; r < extent_; ++r) erase(r, 0, columns_);
        extent_ = 0;
      } else if (first == 3) {
        scrollback_.clear();
      } else {
        break;
      }
      return;
  }
  // Reached by unlisted finals and by K or J with an unlisted argument.
  if (unknown_.empty()) unknown_ = "ESC [ " + parameters_ + " " + final;
}

std::string what_shows(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text.append(visible(line));
    text += '\n';
  }
  const std::size_t end = text.find_last_not_of('\n');
  return end == std::string::npos ? "" : text.substr(0, end + 1);
}

std::string what_shows(std::string_view text) {
  std::vector<std::string> lines;
  for (std::size_t end; (end = text.find('\n')) != std::string_view::npos;) {
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  // The rest after the last line break, perhaps empty, is a line too.
  lines.emplace_back(text);
  return what_shows(lines);
}

std::string Screen::shows() const {
  return what_shows(std::vector<std::string>(lines_.begin(), lines_.begin() + extent_));
}

bool Screen::blank() const {
  return std::all_of(lines_.begin(), lines_.begin() + extent_, [](const std::string& line) {
    return line.find_first_not_of(' ') == std::string::npos;
  });
}
