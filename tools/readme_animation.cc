// Writes the README's animated picture of the run, from the frame table
// itself: an SVG image in which each frame is shown for its hold with CSS
// keyframes, then the cleared screen with the pause prompt, then it starts
// over.  No script and no font file, so repository pages show it as it is.
//   readme_animation OUTPUT.svg
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "player/console.h"
#include "player/frame.h"
#include "scenes/frame_table.h"

namespace {

// The screen: a terminal's dark background, light monospaced text.
constexpr int font_px = 14;
constexpr int line_px = 17;
constexpr double column_px = 8.43;  // a monospaced font's advance at 14 px
constexpr int margin_px = 10;
constexpr int columns = static_cast<int>(max_visible_length);
constexpr int screen_rows = static_cast<int>(rows_per_frame) + 1;  // and the cursor's line
constexpr int width = 2 * margin_px + static_cast<int>(columns * column_px + 0.999);
constexpr int height = 2 * margin_px + screen_rows * line_px;

// After the last frame: the cleared screen with the prompt, then again.
constexpr unsigned prompt_ms = 1500;

unsigned cycle_ms() {
  unsigned total = prompt_ms;
  for (const Frame& frame : frame_table) total += frame.hold_ms;
  return total;
}

std::string escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// One animation per length of time on screen: shown from the start of
// its cycle for hold_ms, hidden for the rest.  The share of the cycle is
// rounded down (to a billionth of a percent), so that a frame ends a few
// nanoseconds early rather than late: two frames are never shown at once.
std::string keyframes(unsigned hold_ms) {
  constexpr unsigned long long places = 1000000000ULL;
  const unsigned long long share = 100ULL * places * hold_ms / cycle_ms();
  std::string fraction = std::to_string(places + share % places).substr(1);
  fraction.erase(fraction.find_last_not_of('0') + 1);
  const std::string percent =
      std::to_string(share / places) + (fraction.empty() ? "" : "." + fraction);
  return "@keyframes h" + std::to_string(hold_ms) + "{0%{opacity:1}" + percent + "%{opacity:0}}\n";
}

// A screenful shown from start_ms for hold_ms in every cycle.
std::string screen(const char* comment, unsigned start_ms, unsigned hold_ms,
                   const std::string_view* rows, std::size_t count) {
  std::string out =
      "<!-- " + std::string(comment) + " -->\n<g class=\"frame h" + std::to_string(hold_ms) +
      "\" style=\"animation-delay:" + std::to_string(start_ms) + "ms\" xml:space=\"preserve\">\n";
  for (std::size_t row = 0; row < count; ++row) {
    out += "<text y=\"" + std::to_string(font_px + static_cast<int>(row) * line_px) + "\">" +
           escaped(rows[row]) + "</text>\n";
  }
  return out + "</g>\n";
}

std::string svg() {
  std::set<unsigned> holds = {prompt_ms};
  for (const Frame& frame : frame_table) holds.insert(frame.hold_ms);

  std::ostringstream out;
  out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << 2 * width << "\" height=\""
      << 2 * height << "\" viewBox=\"0 0 " << width << ' ' << height << "\">\n"
      << "<title>snowman: a snowman melts in the snow, the snow turns to rain, THE END</title>\n"
      << "<style>\n"
      << "text{font-family:ui-monospace,Menlo,Consolas,'DejaVu Sans Mono','Liberation "
         "Mono',monospace;font-size:"
      << font_px << "px;fill:#e8e8e8;white-space:pre}\n"
      << ".frame{opacity:0;animation:" << cycle_ms() << "ms steps(1,end) infinite}\n";
  for (unsigned hold : holds) out << ".h" << hold << "{animation-name:h" << hold << "}\n";
  for (unsigned hold : holds) out << keyframes(hold);
  out << "</style>\n"
      << "<rect width=\"100%\" height=\"100%\" rx=\"6\" fill=\"#1c1c1c\"/>\n"
      << "<g transform=\"translate(" << margin_px << ' ' << margin_px << ")\">\n";
  unsigned start = 0;
  int number = 1;
  for (const Frame& frame : frame_table) {
    const std::string comment = "frame " + std::to_string(number++);
    out << screen(comment.c_str(), start, frame.hold_ms, frame.rows.data(), frame.rows.size());
    start += frame.hold_ms;
  }
  out << screen("the pause prompt", start, prompt_ms, &console::pause_prompt, 1);
  out << "</g>\n</svg>\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " OUTPUT.svg\n";
    return 2;
  }
  std::ofstream file(argv[1], std::ios::binary);
  file << svg();
  file.close();
  if (!file) {
    std::cerr << argv[0] << ": cannot write " << argv[1] << '\n';
    return 1;
  }
  return 0;
}
