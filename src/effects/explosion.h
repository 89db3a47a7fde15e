#pragma once

#include <cstdint>

#include "core/game.h"

namespace kestovan {

// One fragment of an explosion: an arc that grows outward one pixel a frame.
struct Fragment {
  std::int16_t radius = 0;  // 0 while it waits to start
  std::int16_t colour = 0;  // palette index of its newest arc; 131 when spent
  float startAngle = 0;
  float endAngle = 0;
};

// Plays an explosion of `size` frames around the centre and puts back the
// screen it covered. The colour levels are the caller's scratch variables:
// `green` and `red` are changed, `red` is set to 63 before it is read.
void explode(Game& game, std::int16_t& green, std::int16_t& blue, std::int16_t& red, float& centreX, float& centreY,
             float& size);

}  // namespace kestovan
