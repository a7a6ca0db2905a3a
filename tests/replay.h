// A run on a terminal replayed on a screen, picture by picture.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/frames_testing.h"
#include "tests/screen.h"

// A picture as it stands on a 24 by 80 screen: its lines from the top,
// blank below them.
inline std::vector<std::string> on_screen(const std::vector<std::string_view>& rows) {
  std::vector<std::string> lines(24, std::string(80, ' '));
  for (std::size_t r = 0; r < rows.size(); ++r) lines[r].replace(0, rows[r].size(), rows[r]);
  return lines;
}

// A picture and what to call it.
struct Picture {
  std::string name;
  std::vector<std::string> lines;
};

// What the screen shows before the run: one line, the cursor below it.
inline const std::string old_line = "old screen content";

// The pictures of a run: frame 1 where the cursor was, below the old line,
// each later frame from the top left, then the prompt alone at the top
// left.
inline std::vector<Picture> pictures_of_a_run(const std::set<int>& lost_frames) {
  std::vector<Picture> pictures;
  for (int k = 1; k <= static_cast<int>(frame_table.size()); ++k) {
    if (lost_frames.count(k) != 0) continue;
    const auto& rows = frame_no(k).rows;
    std::vector<std::string_view> lines(rows.begin(), rows.end());
    if (k == 1) lines.insert(lines.begin(), old_line);
    pictures.push_back({"frame " + std::to_string(k), on_screen(lines)});
  }
  pictures.push_back({"the prompt", on_screen({prompt})});
  return pictures;
}

// Where in the output each picture was complete on the screen, and where
// the screen first changed from it again (the output's size if it never
// did).
struct Replay {
  std::string problem;  // empty if the run showed what it should
  std::vector<std::size_t> shown_at, left_at;
};

// Replays a run on a screen that shows the old line.  Each picture must
// come in turn, and at every byte on the way from one to the next the
// screen may show only what one of the two shows at each place: nothing
// half-cleared, no blank screen, no stray text, no lost or broken frame.
// Frames listed as lost are not expected.
inline Replay replay_run(const std::string& output, const std::set<int>& lost_frames = {}) {
  const std::vector<Picture> pictures = pictures_of_a_run(lost_frames);
  const Picture before = {"the screen before the run", on_screen({old_line})};
  Replay replay;
  Screen screen;
  for (char c : old_line + "\r\n") screen.feed(c);
  std::size_t next = 0;
  const Picture* current = &before;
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
    if (replay.left_at.size() < replay.shown_at.size() && lines != current->lines) {
      replay.left_at.push_back(at);
    }
    if (next < pictures.size() && lines == pictures[next].lines) {
      current = &pictures[next++];
      replay.shown_at.push_back(at);
      continue;
    }
    if (current != &before && screen.blank()) {
      fail(at, "the screen went blank");
      return replay;
    }
    const std::vector<std::string>& coming =
        next < pictures.size() ? pictures[next].lines : current->lines;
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
  }
  return replay;
}
