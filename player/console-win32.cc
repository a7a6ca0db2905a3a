// The console on Windows: the kernel's wait and the command interpreter's
// own CLS and PAUSE.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "player/console.h"

namespace {

// Big enough for a whole frame, which the player flushes in one piece.
char out_buffer[4096];

}  // namespace

void console::prepare() { std::setvbuf(stdout, out_buffer, _IOFBF, sizeof out_buffer); }

void console::hold(unsigned hold_ms) { Sleep(hold_ms); }

void console::clear() {
  std::fflush(stdout);  // the interpreter's output never overtakes a frame
  // If CLS cannot be run, the frames stand one below the other; no matter.
  std::system("CLS");
}

void console::pause() {
  std::fflush(stdout);
  // If PAUSE cannot be run, the program just ends without waiting.
  std::system("PAUSE");
}
