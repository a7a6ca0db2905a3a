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
void draw(const Frame& frame);

// Keeps the frame just drawn on screen for hold_ms milliseconds.
void hold(unsigned hold_ms);

// Empties the console, so that the next frame starts at the top left.
void clear();

// Shows a prompt to press any key and returns once a key is pressed.
void pause();

}  // namespace console
