// The console on Windows: the kernel's wait and the command interpreter's
// own CLS and PAUSE.
#include <windows.h>
// After windows.h, which it needs.
#include <timeapi.h>

#include <cstdlib>

#include "player/console.h"

// Sleep wakes on the system timer's tick, 15.6 ms by default, which would
// stretch every 100 ms hold by up to a tick.  For the run the timer ticks
// every millisecond; the pause gives the setting back.  If the resolution
// cannot be had, the holds are merely a little long.
void console::prepare() { timeBeginPeriod(1); }

void console::hold(unsigned hold_ms) { Sleep(hold_ms); }

// The player has flushed the frame before each of these, so the command
// interpreter's output never overtakes it.

void console::clear() {
  // If CLS cannot be run, the frames stand one below the other; no matter.
  std::system("CLS");
}

void console::pause() {
  // If PAUSE cannot be run, the program just ends without waiting.
  std::system("PAUSE");
  timeEndPeriod(1);
}
