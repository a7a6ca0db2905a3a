// The frame player: draws each frame, holds it, clears the console, and
// after the last frame waits for a key.
#include "player/console.h"
#include "player/frame.h"
#include "scenes/frame_table.h"

// The command line is not looked at: every run plays the same animation.
int main() {
  console::prepare();
  for (const Frame& frame : frame_table) {
    console::draw(frame);  // a frame that cannot be written is lost; the run goes on
    console::hold(frame.hold_ms);
    console::clear();
  }
  console::pause();
  return 0;
}
