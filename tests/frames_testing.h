// Looking into frames by number, row and column, as the tests of the acts do:
// frames numbered from 1, rows from 1 (top), columns from 0.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "player/console.h"
#include "player/frame.h"
#include "scenes/frame_table.h"

inline const Frame& frame_no(int number) { return frame_table.at(number - 1); }

inline std::string_view row_of(int frame, int row) { return frame_no(frame).rows.at(row - 1); }

// The text shown at row, column: blanks past the end of the row.
inline std::string text_at(int frame, int row, int column, int length) {
  std::string row_text(row_of(frame, row));
  row_text.resize(static_cast<std::size_t>(column + length), ' ');
  return row_text.substr(static_cast<std::size_t>(column));
}

// A row up to its last character that shows.
inline std::string_view visible(int frame, int row) { return visible(row_of(frame, row)); }

// The frame's rows as they show, top to bottom.
inline std::vector<std::string> visible_rows(int frame) {
  std::vector<std::string> rows;
  for (std::string_view row : frame_no(frame).rows) rows.emplace_back(visible(row));
  return rows;
}

inline char at(int frame, int row, int column) { return text_at(frame, row, column, 1)[0]; }

inline bool is_blank(std::string_view row) {
  return row.find_first_not_of(' ') == std::string_view::npos;
}

inline int count_of(char mark, int frame, int first_row, int last_row) {
  int count = 0;
  for (int row = first_row; row <= last_row; ++row) {
    for (char c : row_of(frame, row)) count += c == mark;
  }
  return count;
}

// The last column that shows anything, or -1 for a blank row.
inline int last_visible_column(int frame, int row) {
  return static_cast<int>(visible(frame, row).size()) - 1;
}

// Drops (or flakes) listed row by row, as the tests of the acts list them:
// "row 1: 8, 20; row 2: 3, 17".  Returns the same text for a frame's
// marks in rows first_row to last_row, so the two can be compared.
inline std::string marks_listed(char mark, int frame, int first_row, int last_row) {
  std::string list;
  for (int row = first_row; row <= last_row; ++row) {
    std::string columns;
    const std::string_view text = row_of(frame, row);
    for (std::size_t column = 0; column < text.size(); ++column) {
      if (text[column] != mark) continue;
      columns += (columns.empty() ? "" : ", ") + std::to_string(column);
    }
    if (columns.empty()) continue;
    list += (list.empty() ? "" : "; ") + ("row " + std::to_string(row) + ": " + columns);
  }
  return list;
}

// What a frame puts on the screen: its rows, each ending in a line break.
inline std::string shown(const Frame& frame) {
  std::string text;
  for (std::string_view row : frame.rows) {
    text.append(row);
    text += '\n';
  }
  return text;
}

inline std::chrono::milliseconds sum_of_holds() {
  std::chrono::milliseconds total{};
  for (const Frame& frame : frame_table) total += std::chrono::milliseconds(frame.hold_ms);
  return total;
}

// The frames in the order the program writes them: frame k is write k,
// and the prompt is the write after the last frame.
inline constexpr int last_frame = static_cast<int>(frame_table.size());
inline constexpr int write_after_the_last_frame = last_frame + 1;
// Every row of every frame, as a file gets them.
inline constexpr long rows_played = static_cast<long>(frame_table.size() * rows_per_frame);

// Each act's first frame, in the order the table joins the acts.  An
// act's tests count their frames from it, so that a frame put into one
// act leaves the other acts' tests as they were.
inline constexpr int snowfall_first_frame = 1;
inline constexpr int melt_first_frame =
    snowfall_first_frame + static_cast<int>(snowfall_act.size());
inline constexpr int thaw_first_frame = melt_first_frame + static_cast<int>(melt_act.size());
inline constexpr int closing_first_frame = thaw_first_frame + static_cast<int>(thaw_act.size());
static_assert(closing_first_frame + static_cast<int>(closing_act.size()) - 1 == last_frame,
              "the table is the four acts, the closing act last");

// How long each frame is held, said once for every scene test: a tenth of
// a second, and the last frame a second, so that the end stays up.
inline constexpr unsigned usual_hold_ms = 100, last_hold_ms = 1000;
inline constexpr unsigned hold_of(int frame) {
  return frame == last_frame ? last_hold_ms : usual_hold_ms;
}

// What shows of the prompt the program shows at the end: its text, up to
// the blank after it where the cursor waits.
inline const std::string prompt(visible(console::pause_prompt));
