// What the player needs from the console it plays on.  Each platform has
// its own implementation beside this header.
#pragma once

#include <string_view>

#include "player/frame.h"

namespace console {

// What the pause shows on a POSIX terminal.  On Windows the command
// interpreter's PAUSE shows its own.
inline constexpr std::string_view pause_prompt = "Press any key to continue . . . ";

// Gets the console ready before the first frame is written.
void prepare();

// Puts the frame's rows on standard output, the whole frame before it
// returns.  After a clear, the frame takes the place of what was shown.
// Output that cannot be written (a hard error) loses the rest of the
// frame, and the run goes on.
void draw(const Frame& frame);

// Keeps the frame just drawn on screen for hold_ms milliseconds.
void hold(unsigned hold_ms);

// Marks the end of a picture: what is drawn next replaces it.  On Windows
// the console is emptied at once; on a POSIX terminal nothing is written
// until the next picture, which is drawn over this one from the top left.
void clear();

// Shows a prompt to press any key and returns once a key is pressed, or
// at once at the end of its input or on an error reading it.
void pause();

}  // namespace console
