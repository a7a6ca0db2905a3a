// The console on Windows: standard output, the kernel's wait and the
// command interpreter's own CLS and PAUSE.
#include <windows.h>
// After windows.h, which it needs.
#include <timeapi.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "player/console.h"

// Room for a whole frame, so that each frame goes out in one write when it
// is flushed: no half-drawn screen.
static char out_buffer[4096];
static_assert(sizeof out_buffer >= rows_per_frame * (max_row_length + 2));

// Sleep wakes on the system timer's tick, 15.6 ms by default, which would
// stretch every hold by up to a tick.  For the run the timer ticks
// every millisecond; the pause gives the setting back.  If the resolution
// cannot be had, the holds are merely a little long.
void console::prepare() {
  std::setvbuf(stdout, out_buffer, _IOFBF, sizeof out_buffer);
  timeBeginPeriod(1);
}

void console::draw(const Frame& frame) {
  for (std::string_view row : frame.rows) {
    // A row that cannot be written is lost; the run goes on regardless.
    std::printf("%.*s\n", static_cast<int>(row.size()), row.data());
  }
  // The whole frame is out before its hold starts, and the command
  // interpreter's output never overtakes it.
  std::fflush(stdout);
}

void console::hold(unsigned hold_ms) { Sleep(hold_ms); }

void console::clear() {
  // If CLS cannot be run, the frames stand one below the other; no matter.
  std::system("CLS");
}

void console::pause() {
  // If PAUSE cannot be run, the program just ends without waiting.
  std::system("PAUSE");
  timeEndPeriod(1);
}
