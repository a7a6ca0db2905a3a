// The frame player: writes each frame, holds it, clears the console, and
// after the last frame waits for a key.
#include <cstdio>
#include <string_view>

#include "player/console.h"
#include "player/frame.h"
#include "scenes/frame_table.h"

// The command line is not looked at: every run plays the same animation.
int main() {
  console::prepare();
  for (const Frame& frame : frame_table) {
    for (std::string_view row : frame.rows) {
      // A row that cannot be written is lost; the run goes on regardless.
      std::printf("%.*s\n", static_cast<int>(row.size()), row.data());
    }
    std::fflush(stdout);  // the whole frame is out before its hold starts
    console::hold(frame.hold_ms);
    console::clear();
  }
  console::pause();
  return 0;
}
