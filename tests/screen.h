// A terminal's screen, for replaying what a program sent a terminal and
// seeing what a person would have seen at each moment: printable text,
// carriage return, line feed, and the control sequences for moving the
// cursor, erasing and autowrap (CUP, CUU, CUF, EL, ED, DECAWM) as xterm
// does them.  Lines that scroll
// off the top go into the scrollback.  Anything else is reported, not
// guessed at.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Screen {
 public:
  explicit Screen(int rows = 24, int columns = 80);
  // A window that is `wraps_at` columns wide, of which only the first
  // `columns` are kept: a window wider than anything drawn on it, such as
  // a terminal of 65535 columns, costs no more than an 80-column one.
  // Anything but a blank written past the columns kept is reported.
  Screen(int rows, int columns, int wraps_at);

  // One byte of the program's output, as the terminal takes it.  True if
  // what the screen shows may have changed.
  bool feed(char c);
  // The window made another size: the top lines are kept, cut or widened
  // to the new width, and lines are dropped or added at the bottom; the
  // cursor stays in the window.
  void resize(int rows, int columns);

  // The screen's lines from the top, each as wide as the screen.
  const std::string& line(int row) const { return lines_[row]; }
  int rows() const { return rows_; }
  // How many lines from the top may show anything: every line below them
  // is blank.
  int extent() const { return extent_; }
  // What shows: trailing blanks and the empty lines below the last one
  // that shows anything dropped.
  std::string shows() const;
  bool blank() const;
  // The lines that scrolled off the top, oldest first.
  const std::vector<std::string>& scrollback() const { return scrollback_; }
  // The first thing sent that this screen does not understand, or "".
  const std::string& unknown() const { return unknown_; }
  // Where the next character goes: line and column, from 0.
  std::pair<int, int> cursor() const { return {row_, column_}; }

 private:
  void sequence(char final);
  void erase(int row, int from, int to);

  int rows_, columns_;
  int wraps_at_;  // the window's width: columns_ of it are kept
  // A deque, so that a line feed on the last line of a window of
  // thousands of lines costs no more than on a small one.
  std::deque<std::string> lines_;
  std::vector<std::string> scrollback_;
  int extent_ = 0;
  int row_ = 0, column_ = 0;
  bool in_escape_ = false, in_sequence_ = false;
  bool autowrap_ = true;
  std::string parameters_;
  std::string unknown_;
};

// What shows of some lines, or of a text of lines each ending in a line
// break, as Screen::shows() puts it.
std::string what_shows(const std::vector<std::string>& lines);
std::string what_shows(std::string_view text);
