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

// The terminal window a run is replayed on.
struct Window {
  int rows = 24, columns = 80;
};

inline void PrintTo(const Window& window, std::ostream* out) {
  *out << window.columns << "x" << window.rows;
}

// A picture as it stands on the window: its lines from the top, each cut
// to the width, blank below them.  The window's last line is left for the
// cursor, so a picture has one line fewer than the window at most.
inline std::vector<std::string> on_screen(const std::vector<std::string_view>& rows,
                                          const Window& window = {}) {
  std::vector<std::string> lines(window.rows, std::string(window.columns, ' '));
  for (std::size_t r = 0; r < rows.size() && r + 1 < lines.size(); ++r) {
    const std::string_view row = rows[r].substr(0, window.columns);
    lines[r].replace(0, row.size(), row);
  }
  return lines;
}

// A picture and what to call it.
struct Picture {
  std::string name;
  std::vector<std::string> lines;
  bool moved = false;  // a frame shown again, moved: not a picture of its own
};

// What the screen shows before the run: one line, the cursor below it.
inline const std::string old_line = "old screen content";

// Frame 1's rows as the window shows them.
inline std::vector<std::string_view> first_frame(const Window& window) {
  const auto& rows = frame_no(1).rows;
  std::vector<std::string_view> lines(rows.begin(), rows.end());
  lines.resize(std::min<std::size_t>(lines.size(), window.rows - 1));
  return lines;
}

// Frame 1 written below the old line, as plain text is, once `scrolled`
// lines have gone off the top of the window.  Until a line feed scrolls
// it, text may stand on the window's last line too.
inline std::vector<std::string> first_frame_written(const Window& window, std::size_t scrolled) {
  std::vector<std::string_view> lines = first_frame(window);
  lines.insert(lines.begin(), old_line);
  lines.erase(lines.begin(), lines.begin() + std::min(scrolled, lines.size()));
  std::vector<std::string> screen = on_screen(lines, {window.rows + 1, window.columns});
  screen.pop_back();
  return screen;
}

// The pictures of a run: frame 1 where the cursor was, below the old line;
// then frame 1 again at the top left, the old line scrolled into the
// history; each later frame from the top left; then the prompt alone at
// the top left.
inline std::vector<Picture> pictures_of_a_run(const std::set<int>& lost_frames,
                                              const Window& window) {
  std::vector<Picture> pictures;
  for (int k = 1; k <= static_cast<int>(frame_table.size()); ++k) {
    if (lost_frames.count(k) != 0) continue;
    const auto& rows = frame_no(k).rows;
    const std::vector<std::string> lines =
        on_screen(std::vector<std::string_view>(rows.begin(), rows.end()), window);
    if (k == 1) {
      // Where the window is too short for the old line, frame 1 and the
      // cursor's line, the old line has scrolled off.
      const bool scrolled = first_frame(window).size() + 2 > static_cast<std::size_t>(window.rows);
      pictures.push_back({"frame 1", first_frame_written(window, scrolled ? 1 : 0)});
      if (pictures.back().lines == lines) continue;
      pictures.push_back({"frame 1 at the top", lines, true});
    } else {
      pictures.push_back({"frame " + std::to_string(k), lines});
    }
  }
  pictures.push_back({"the prompt", on_screen({prompt}, window)});
  return pictures;
}

// Where in the output each frame and the prompt was complete on the
// screen, and where the screen first changed from it again (the output's
// size if it never did).
struct Replay {
  std::string problem;  // empty if the run showed what it should
  std::vector<std::size_t> shown_at, left_at;
};

// Replays a run on a screen that shows the old line.  Each picture must
// come in turn, and at every byte on the way from one to the next the
// screen may show only what one of the two shows at each place: nothing
// half-cleared, no blank screen, no stray text, no lost or broken frame.
// Frame 1 is written as text is, and may scroll the old line off a short
// window on its way.  At the end the history holds the old line and no
// frame.  Frames listed as lost are not expected.
inline Replay replay_run(const std::string& output, const std::set<int>& lost_frames = {},
                         const Window& window = {}) {
  const std::vector<Picture> pictures = pictures_of_a_run(lost_frames, window);
  const Picture before = {"the screen before the run", on_screen({old_line}, window)};
  Replay replay;
  Screen screen(window.rows, window.columns);
  for (char c : old_line + "\r\n") screen.feed(c);
  std::size_t next = 0;
  const Picture* current = &before;
  const Picture* shown = &before;  // the last picture that was not a moved one
  auto fail = [&](std::size_t at, const std::string& what) {
    replay.problem = "byte " + std::to_string(at) + " of " + std::to_string(output.size()) +
                     ", after " + current->name + ": " + what + ". The screen:\n" + screen.shows() +
                     "\n";
  };
  for (std::size_t at = 0; at < output.size(); ++at) {
    if (!screen.feed(output[at])) continue;
    if (!screen.unknown().empty()) {
      fail(at, "a control the screen does not know: " + screen.unknown());
      return replay;
    }
    const auto& lines = screen.lines();
    if (replay.left_at.size() < replay.shown_at.size() && lines != shown->lines) {
      replay.left_at.push_back(at);
    }
    if (next < pictures.size() && lines == pictures[next].lines) {
      current = &pictures[next++];
      if (!current->moved) {
        shown = current;
        replay.shown_at.push_back(at);
      }
      continue;
    }
    if (current != &before && screen.blank()) {
      fail(at, "the screen went blank");
      return replay;
    }
    // Frame 1 on its way is moved up by what has scrolled so far.
    const std::vector<std::string> coming =
        next == 0                ? first_frame_written(window, screen.scrollback().size())
        : next < pictures.size() ? pictures[next].lines
                                 : current->lines;
    for (std::size_t r = 0; r < lines.size(); ++r) {
      for (std::size_t c = 0; c < lines[r].size(); ++c) {
        if (lines[r][c] == current->lines[r][c] || lines[r][c] == coming[r][c]) continue;
        fail(at, "at line " + std::to_string(r + 1) + ", column " + std::to_string(c) +
                     " it shows '" + lines[r][c] + "', which " +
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
  std::string history = old_line;
  history.resize(window.columns, ' ');  // as wide as a line of the screen
  if (screen.scrollback() != std::vector<std::string>{history}) {
    replay.problem = "the history holds " + std::to_string(screen.scrollback().size()) +
                     " lines, not the old line alone:\n" + what_shows(screen.scrollback()) + "\n";
  }
  return replay;
}
