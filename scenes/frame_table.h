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

static_assert(frame_table.size() == 32);
