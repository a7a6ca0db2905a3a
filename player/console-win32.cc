// The console on Windows: the kernel's wait and the command interpreter's
// own CLS and PAUSE.
#include <windows.h>

#include <cstdlib>

#include "player/console.h"

void console::prepare() {}  // the command interpreter needs nothing set up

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
}
