// What the player needs from the console it plays on.  Each platform has
// its own implementation beside this header.  The player flushes standard
// output after every frame, so hold, clear and pause find it flushed.
#pragma once

namespace console {

// Gets the console ready before the first frame is written.
void prepare();

// Keeps the frame just written on screen for hold_ms milliseconds.
void hold(unsigned hold_ms);

// Empties the console so that the next frame starts at the top left.
void clear();

// Shows a prompt to press any key and returns once a key is pressed.
void pause();

}  // namespace console
