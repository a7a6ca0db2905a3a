// The frame table: every act's frames, in the order they are played.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

#include "player/frame.h"
#include "scenes/closing.h"
#include "scenes/melt.h"
#include "scenes/snowfall.h"
#include "scenes/thaw.h"

// Lays the acts end to end at compile time; nothing is copied at run time.
template <std::size_t... N>
constexpr auto join(const std::array<Frame, N>&... acts) {
  std::array<Frame, (N + ...)> all{};
  auto next = all.begin();
  ((next = std::copy(acts.begin(), acts.end(), next)), ...);
  return all;
}

inline constexpr auto frame_table = join(snowfall_act, melt_act, thaw_act, closing_act);

// The animation's published shape, pinned here: the documents, the
// changelog and the packages describe it, and every test and check takes
// its numbers from the table (the scene tests their holds from hold_of() in
// tests/frames_testing.h).  A change here is a change to what users were
// promised.
static_assert(frame_table.size() == 32, "the animation has 32 frames");
static_assert(rows_per_frame == 11, "a frame has 11 rows");
static_assert(frame_table.back().hold_ms == 1000, "the last frame is held 1000 ms");
