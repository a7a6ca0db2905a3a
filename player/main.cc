// The frame player: writes each frame, holds it, clears the console, and
// after the last frame waits for a key.
#include <cstdio>
#include <string_view>

#include "player/console.h"
#include "player/frame.h"
#include "scenes/frame_table.h"

// Room for a whole frame and a clear before it, so that each frame goes
// out in one write when it is flushed: no half-drawn screen.
static char out_buffer[4096];

// The command line is not looked at: every run plays the same animation.
int main() {
  std::setvbuf(stdout, out_buffer, _IOFBF, sizeof out_buffer);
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
