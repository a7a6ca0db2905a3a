// A run on a terminal replayed on a screen, picture by picture.
#pragma once

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/frames_testing.h"
#include "tests/screen.h"

// The terminal window a run is replayed on, and the size the terminal
// tells the program, where that is another: 0 rows or 0 columns is a size
// the terminal does not know, and a window wider than every row shows the
// same as an 80-column one.
struct Window {
  int rows = 24, columns = 80;
  int told_rows = -1, told_columns = -1;  // -1: the window's own
  int pty_rows() const { return told_rows < 0 ? rows : told_rows; }
  int pty_columns() const { return told_columns < 0 ? columns : told_columns; }
  bool size_known() const { return pty_rows() != 0 && pty_columns() != 0; }
};

inline std::string name_of(const Window& window) {
  std::string name = std::to_string(window.pty_columns()) + "x" + std::to_string(window.pty_rows());
  if (window.pty_columns() != window.columns || window.pty_rows() != window.rows) {
    name += "_on_" + std::to_string(window.columns) + "x" + std::to_string(window.rows);
  }
  return name;
}

inline void PrintTo(const Window& window, std::ostream* out) { *out << name_of(window); }

// A row as a line of the window shows it.  Where the size is known the
// program cuts it to the width.  Where it is not, the row is written with
// autowrap off and then erased to the end of the line: one that reaches
// the last column leaves the cursor there, and the erase takes that
// column.
inline std::string_view shown_row(std::string_view row, const Window& window) {
  const std::size_t width = static_cast<std::size_t>(window.columns);
  if (window.size_known() || visible(row).size() < width) return row.substr(0, width);
  return row.substr(0, width - 1);
}

// A picture as it stands on the window: its lines from the top, each as
// the window shows it, blank below them, as many lines as `lines` asks.
// Where the size is known, the window's last line is left for the cursor
// (unless `cursor_line` says otherwise), so a picture has one line fewer
// than the window at most.
inline std::vector<std::string> on_screen(const std::vector<std::string_view>& rows,
                                          const Window& window = {}, int lines = -1,
                                          int cursor_line = -1) {
  if (cursor_line < 0) cursor_line = window.size_known() ? 1 : 0;
  std::vector<std::string> screen(lines < 0 ? window.rows : lines,
                                  std::string(window.columns, ' '));
  for (std::size_t r = 0; r < rows.size() && r < screen.size(); ++r) {
    if (cursor_line > 0 && r + 1 >= static_cast<std::size_t>(window.rows)) break;
    const std::string_view row = shown_row(rows[r], window);
    screen[r].replace(0, row.size(), row);
  }
  return screen;
}

// A picture and what to call it.
struct Picture {
  std::string name;
  std::vector<std::string> lines;  // the top lines of the window; the rest is blank
  bool moved = false;              // a frame shown again, moved: not a picture of its own
  int frame = 0;  // the write it shows: a frame's number, or the prompt's after the last
};

// What the screen shows before the run: its lines, the cursor below them.
inline const std::string old_line = "old screen content";
inline std::vector<std::string> old_lines(int count) {
  if (count == 1) return {old_line};
  std::vector<std::string> lines;
  for (int n = 1; n <= count; ++n) {
    lines.push_back(old_line);
    lines.back().append(" ").append(std::to_string(n));
  }
  return lines;
}

// How a run is drawn on a window below `old` lines of the user's.
class Layout {
 public:
  Layout(const Window& window, int old) : window_(window), old_(old_lines(old)) {
    const int frame_rows = static_cast<int>(rows_per_frame);
    drawn_ = window.size_known() ? std::min(frame_rows, window.rows - 1) : frame_rows;
    // Writing frame 1 and the line feed after its last row scrolls off
    // what no longer fits.
    scrolled_ = std::max(0, old + drawn_ + 1 - window.rows);
    // Every picture stands in these lines; below them all is blank.
    span_ = std::min(window.rows, old + frame_rows + 1);
  }
  int span() const { return span_; }

  // Rows written as text below the old lines, once `scrolled` lines have
  // gone off the top.  Until a line feed scrolls it, text may stand on
  // the window's last line too.
  std::vector<std::string> written(const std::vector<std::string_view>& rows, int scrolled) const {
    std::vector<std::string_view> lines(old_.begin(), old_.end());
    for (std::size_t r = 0; r < rows.size() && r < static_cast<std::size_t>(drawn_); ++r) {
      lines.push_back(rows[r]);
    }
    lines.erase(lines.begin(), lines.begin() + std::min<std::size_t>(scrolled, lines.size()));
    // No line left for the cursor: the rows are already as many as fit.
    return on_screen(lines, window_, span_, 0);
  }
  std::vector<std::string> frame_written(int k, int scrolled) const {
    return written(rows_of(k), scrolled);
  }
  // Write k (a frame, or the prompt) moved to the top left, as the first
  // clear at a known size leaves it.
  std::vector<std::string> frame_at_the_top(int k) const {
    return on_screen(rows_of(k), window_, span_);
  }

  // The pictures of a run.  Where the size is known: frame 1 where the
  // cursor was, below the old lines; then frame 1 again at the top left,
  // the old lines scrolled into the history; each later frame from the top
  // left; then the prompt alone at the top left.  Where it is not, every
  // picture is drawn where frame 1 was, below the old lines.
  std::vector<Picture> pictures(const std::set<int>& lost_frames) const {
    std::vector<Picture> pictures;
    for (int k = 1; k <= static_cast<int>(frame_table.size()); ++k) {
      if (lost_frames.count(k) != 0) continue;
      const auto& rows = frame_no(k).rows;
      const std::vector<std::string_view> frame(rows.begin(), rows.end());
      if (!window_.size_known()) {
        pictures.push_back({"frame " + std::to_string(k), written(frame, scrolled_), false, k});
      } else if (k == 1) {
        pictures.push_back({"frame 1", frame_written(1, scrolled_), false, 1});
        const std::vector<std::string> at_the_top = frame_at_the_top(1);
        if (pictures.back().lines != at_the_top) {
          pictures.push_back({"frame 1 at the top", at_the_top, true, 1});
        }
      } else {
        pictures.push_back(
            {"frame " + std::to_string(k), on_screen(frame, window_, span_), false, k});
      }
    }
    pictures.push_back(
        {"the prompt",
         window_.size_known() ? on_screen({prompt}, window_, span_) : written({prompt}, scrolled_),
         false, write_after_the_last_frame});
    return pictures;
  }
  std::vector<std::string> before() const {
    return on_screen({old_.begin(), old_.end()}, window_, span_);
  }
  // What the history holds after the run: the old lines that scrolled
  // off, each as wide as a line of the screen.  Where the size is known,
  // that is all of them.
  std::vector<std::string> history() const {
    std::vector<std::string> lines(old_.begin(),
                                   old_.begin() + (window_.size_known() ? old_.size() : scrolled_));
    for (std::string& line : lines) line.resize(window_.columns, ' ');
    return lines;
  }
  const std::vector<std::string>& old() const { return old_; }

 private:
  // What write k shows: frame k's rows, or the prompt after the last.
  static std::vector<std::string_view> rows_of(int k) {
    if (k == write_after_the_last_frame) return {prompt};
    const auto& rows = frame_no(k).rows;
    return {rows.begin(), rows.end()};
  }

  Window window_;
  std::vector<std::string> old_;
  int drawn_, scrolled_, span_;
};

// Where in the output each frame and the prompt was complete on the
// screen, and where the screen first changed from it again (the output's
// size if it never did).
struct Replay {
  std::string problem;  // empty if the run showed what it should
  std::vector<std::size_t> shown_at, left_at;
};

// The window made another size once `at` bytes of the output had come.
struct Resize {
  std::size_t at;
  Window window;
};

// Replays a run on a screen that shows `old` lines.  Each picture must
// come in turn, and at every byte on the way from one to the next the
// screen may show only what one of the two shows at each place: nothing
// half-cleared, no blank screen, no stray text, no lost or broken frame.
// Frame 1 is written as text is, and may scroll old lines off a short
// window on its way.  At the end the history holds the old lines that
// scrolled off and no frame.  Frames listed as lost are not expected.
// Where the window is resized during the run (after frame 2), each
// picture drawn after that fits the window as it is then.  Where the
// terminal told no size until a resize, the first picture after it
// scrolls the old lines away from above the frame drawn last, as the
// first clear does.
inline Replay replay_run(const std::string& output, const std::set<int>& lost_frames = {},
                         Window window = {}, int old = 1, const std::vector<Resize>& resizes = {}) {
  Layout layout(window, old);
  std::vector<Picture> pictures = layout.pictures(lost_frames);
  const Picture before = {"the screen before the run", layout.before()};
  int span = layout.span();
  Picture resized;  // what the screen shows just after a resize
  Replay replay;
  Screen screen(window.rows, window.columns, window.pty_columns());
  for (const std::string& line : layout.old()) {
    for (char c : line + "\r\n") screen.feed(c);
  }
  auto shows = [&](const std::vector<std::string>& lines) {
    for (int r = 0; r < span; ++r) {
      if (screen.line(r) != lines[r]) return false;
    }
    return true;
  };
  std::size_t next = 0;
  const Picture* current = &before;
  const Picture* shown = &before;  // the last picture that was not a moved one
  auto fail = [&](std::size_t at, const std::string& what) {
    replay.problem = "byte " + std::to_string(at) + " of " + std::to_string(output.size()) +
                     ", after " + current->name + ": " + what + ". The screen:\n" + screen.shows() +
                     "\n";
  };
  auto next_resize = resizes.begin();
  int below_the_old_lines = 1;  // the frame drawn last below the old lines
  for (std::size_t at = 0; at < output.size(); ++at) {
    if (next_resize != resizes.end() && next_resize->at == at) {
      const bool known_now = !window.size_known() && next_resize->window.size_known();
      window = next_resize++->window;
      screen.resize(window.rows, window.columns);
      layout = Layout(window, old);
      span = layout.span();
      // The pictures still to come, as the new size lays them out.
      for (const Picture& picture : layout.pictures(lost_frames)) {
        for (std::size_t p = next; p < pictures.size(); ++p) {
          if (pictures[p].name == picture.name) pictures[p].lines = picture.lines;
        }
      }
      resized = {current->name + " in the resized window", {}, false, current->frame};
      for (int r = 0; r < span; ++r) resized.lines.push_back(screen.line(r));
      current = shown = &resized;
      if (known_now && current->frame > 0) {
        below_the_old_lines = current->frame;
        const std::vector<std::string> at_the_top = layout.frame_at_the_top(current->frame);
        if (at_the_top != current->lines) {
          pictures.insert(pictures.begin() + static_cast<std::ptrdiff_t>(next),
                          {current->name + " at the top", at_the_top, true, current->frame});
        }
      }
    }
    if (!screen.feed(output[at])) continue;
    if (!screen.unknown().empty()) {
      fail(at, "a control the screen does not know: " + screen.unknown());
      return replay;
    }
    if (screen.extent() > span) {
      fail(at, "line " + std::to_string(screen.extent()) + " shows text, below every picture");
      return replay;
    }
    if (replay.left_at.size() < replay.shown_at.size() && !shows(shown->lines)) {
      replay.left_at.push_back(at);
    }
    if (next < pictures.size() && shows(pictures[next].lines)) {
      current = &pictures[next++];
      if (!current->moved) {
        shown = current;
        replay.shown_at.push_back(at);
      }
      continue;
    }
    // The first clear scrolls the old lines away one line feed at a time,
    // the frame below them with them.
    if (window.size_known() && current->frame == below_the_old_lines && !current->moved &&
        shows(layout.frame_written(below_the_old_lines,
                                   static_cast<int>(screen.scrollback().size())))) {
      continue;
    }
    // Frame 1 on its way is moved up by what has scrolled so far.
    const std::vector<std::string> coming =
        next == 0 ? layout.frame_written(1, static_cast<int>(screen.scrollback().size()))
        : next < pictures.size() ? pictures[next].lines
                                 : current->lines;
    // A blank screen on the way from one picture to the next is a wipe,
    // unless no line shows text in both (a small window's cut pictures
    // may have their text on other lines, or none).
    auto share_a_line = [&span](const std::vector<std::string>& a,
                                const std::vector<std::string>& b) {
      for (int r = 0; r < span; ++r) {
        if (a[r].find_first_not_of(' ') != std::string::npos &&
            b[r].find_first_not_of(' ') != std::string::npos) {
          return true;
        }
      }
      return false;
    };
    if (current != &before && screen.blank() && share_a_line(current->lines, coming)) {
      fail(at, "the screen went blank");
      return replay;
    }
    for (int r = 0; r < span; ++r) {
      const std::string& line = screen.line(r);
      for (std::size_t c = 0; c < line.size(); ++c) {
        if (line[c] == current->lines[r][c] || line[c] == coming[r][c]) continue;
        // At an unknown size a row wider than the window is written with
        // autowrap off: the last column takes each of its characters past
        // the width in turn, until the erase after the row.
        if (!window.size_known() && c + 1 == line.size() && screen.cursor().first == r) continue;
        fail(at, "at line " + std::to_string(r + 1) + ", column " + std::to_string(c) +
                     " it shows '" + line[c] + "', which " +
                     (next < pictures.size() ? "neither picture has there"
                                             : "the prompt's screen does not show"));
        return replay;
      }
    }
  }
  if (replay.left_at.size() < replay.shown_at.size()) replay.left_at.push_back(output.size());
  if (next < pictures.size()) {
    replay.problem = "the output ends after " + current->name + ", before " + pictures[next].name +
                     ". The screen:\n" + screen.shows() + "\n";
    return replay;
  }
  if (screen.scrollback() != layout.history()) {
    replay.problem = "the history holds " + std::to_string(screen.scrollback().size()) +
                     " lines, not the " + std::to_string(layout.history().size()) +
                     " old lines that scrolled off:\n" + what_shows(screen.scrollback()) + "\n";
  }
  return replay;
}
