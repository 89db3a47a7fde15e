#pragma once

#include <array>

#include "platform/screen/picture.h"

namespace kestovan {

namespace detail {
// The VGA BIOS's mode 13h colour table. Entries 32..247 are a wheel of 24
// hues, blue through magenta, red, yellow, green and cyan back to blue, in
// three intensities of three saturations each; a wheel is made of five levels
// from its low to its high component.
constexpr std::array<std::array<std::uint8_t, 5>, 9> kWheelLevels{{
    {0, 16, 31, 47, 63},
    {31, 39, 47, 55, 63},
    {45, 49, 54, 58, 63},
    {0, 7, 14, 21, 28},
    {14, 17, 21, 24, 28},
    {20, 22, 24, 26, 28},
    {0, 4, 8, 12, 16},
    {8, 10, 12, 14, 16},
    {11, 12, 13, 15, 16},
}};

constexpr std::array<Rgb6, 16> kStandardColours{{
    {0, 0, 0},
    {0, 0, 42},
    {0, 42, 0},
    {0, 42, 42},
    {42, 0, 0},
    {42, 0, 42},
    {42, 21, 0},
    {42, 42, 42},
    {21, 21, 21},
    {21, 21, 63},
    {21, 63, 21},
    {21, 63, 63},
    {63, 21, 21},
    {63, 21, 63},
    {63, 63, 21},
    {63, 63, 63},
}};

constexpr std::array<std::uint8_t, 16> kGreyRamp{0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};

// Hue h (0..23) of a wheel: which level each component takes. Red rises while
// blue is full, then blue falls, green rises, red falls, blue rises, green falls.
constexpr Rgb6 wheelColour(const std::array<std::uint8_t, 5>& level, int hue) {
  const auto ramp = [&](int step) { return level[static_cast<std::size_t>(step)]; };
  const int phase = hue / 4;
  const int step = hue % 4;
  switch (phase) {
    case 0:
      return {ramp(step), ramp(0), ramp(4)};
    case 1:
      return {ramp(4), ramp(0), ramp(4 - step)};
    case 2:
      return {ramp(4), ramp(step), ramp(0)};
    case 3:
      return {ramp(4 - step), ramp(4), ramp(0)};
    case 4:
      return {ramp(0), ramp(4), ramp(step)};
    default:
      return {ramp(0), ramp(4 - step), ramp(4)};
  }
}

constexpr std::array<Rgb6, kPaletteSize> makeDefaultPalette() {
  std::array<Rgb6, kPaletteSize> palette{};
  for (std::size_t i = 0; i < kStandardColours.size(); ++i) palette[i] = kStandardColours[i];
  for (std::size_t i = 0; i < kGreyRamp.size(); ++i) palette[16 + i] = {kGreyRamp[i], kGreyRamp[i], kGreyRamp[i]};
  for (std::size_t wheel = 0; wheel < kWheelLevels.size(); ++wheel) {
    for (int hue = 0; hue < 24; ++hue)
      palette[32 + wheel * 24 + static_cast<std::size_t>(hue)] = wheelColour(kWheelLevels[wheel], hue);
  }
  return palette;  // 248..255 stay black
}

}  // namespace detail

// The colour table the VGA BIOS loads for the 320 x 200 mode. Its first 16
// entries are also the colours of the text mode.
inline constexpr std::array<Rgb6, kPaletteSize> kDefaultPalette = detail::makeDefaultPalette();

}  // namespace kestovan
