// The pacing benchmark's reference for a whole run: the frame table's
// holds slept one after another, each from the end of a one-byte write,
// as simply as a program can.  It pays the wake-up of every hold, as the
// player does, and nothing of the player's own work (the layout, the
// frames' larger writes), so the player's run over this one is what that
// work costs.  Writes "." for each frame, then "!" once the last hold is
// over.
#include <time.h>
#include <unistd.h>

#include "scenes/frame_table.h"

int main() {
  for (const Frame& frame : frame_table) {
    if (write(STDOUT_FILENO, ".", 1) != 1) return 1;
    timespec hold = {static_cast<time_t>(frame.hold_ms / 1000),
                     static_cast<long>(frame.hold_ms % 1000) * 1000000L};
    while (nanosleep(&hold, &hold) != 0) {
    }
  }
  return write(STDOUT_FILENO, "!", 1) == 1 ? 0 : 1;
}
