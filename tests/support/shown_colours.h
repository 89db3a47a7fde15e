#pragma once

#include <cmath>
#include <cstdint>

#include "platform/screen/picture.h"

namespace kestovan::testing {

// A palette entry as a display shows it, 0x00RRGGBB: each 6-bit component
// scaled from 0..63 to 0..255 and rounded to the nearest (21 is 85, 32 is 130,
// 42 is 170), worked out here in floating point, apart from the code's own.
inline std::uint32_t shownRgb(Rgb6 colour) {
  const auto eightBits = [](std::uint8_t component) {
    return static_cast<std::uint32_t>(std::lround(component * 255.0 / 63.0));
  };
  return eightBits(colour.red) << 16 | eightBits(colour.green) << 8 | eightBits(colour.blue);
}

}  // namespace kestovan::testing
