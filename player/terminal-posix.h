// The terminal's settings on a POSIX system: the program changes them
// twice (echo off while the frames play, one-key mode while the prompt
// waits) and puts back the ones it found however it ends, unless another
// program has changed them since.
#pragma once

namespace terminal {

// Handlers for the signals that end or stop the program, so that each of
// them puts the terminal back first.  Comes before any change.
void watch_signals();

// Echo off for the run, when the program both reads and draws on the
// terminal and is its foreground job; otherwise nothing changes.
void quiet();

// One-key mode for the prompt, where standard input is a terminal that
// can have it: each key is read as soon as it is pressed.
void take_keys();

// Puts back the settings the program found, if it changed them and the
// terminal still has what it set; either way the rest of the key is
// dropped.
void put_back();

// Whether the program has been continued after a stop (SIGCONT) since
// this was last asked.
bool continued();

// The terminal the prompt stands on, with the cursor after it, or -1 once
// its line is ended: a signal that ends the program at the prompt ends
// that line first, as a key would.
void prompt_shown_on(int fd);

}  // namespace terminal
