#pragma once

#include <cstdint>
#include <span>

#include "platform/screen/picture.h"
#include "platform/screen/screen.h"

namespace kestovan::testing {

// The size of a captured block, from its header.
inline int spriteWidth(std::span<const std::uint16_t> sprite) { return sprite[0] / 8; }
inline int spriteHeight(std::span<const std::uint16_t> sprite) { return sprite[1]; }

// The palette index of pixel (x, y) of a captured block, counted from its
// top-left pixel.
inline std::uint8_t spritePixel(std::span<const std::uint16_t> sprite, int x, int y) {
  const auto index = static_cast<std::size_t>(4 + y * spriteWidth(sprite) + x);
  const std::uint16_t word = sprite[index / 2];
  return static_cast<std::uint8_t>(index % 2 == 0 ? word & 0xFF : word >> 8);
}

// How many pixels of the block placed at (left, top) the picture shows
// otherwise; the part of the block off the screen is not counted.
inline int pixelsUnlikeSprite(const Picture& picture, std::span<const std::uint16_t> sprite, int left, int top) {
  int unlike = 0;
  for (int y = 0; y < spriteHeight(sprite); ++y) {
    for (int x = 0; x < spriteWidth(sprite); ++x) {
      const int px = left + x;
      const int py = top + y;
      if (px < 0 || px >= kScreenWidth || py < 0 || py >= kScreenHeight) continue;
      if (picture.pixel(px, py) != spritePixel(sprite, x, y)) ++unlike;
    }
  }
  return unlike;
}

// Whether the picture shows the block, pixel for pixel, with its top-left
// pixel at (left, top).
inline bool showsSprite(const Picture& picture, std::span<const std::uint16_t> sprite, int left, int top) {
  return pixelsUnlikeSprite(picture, sprite, left, top) == 0;
}

// How many pixels of the picture hold `colour`.
inline int pixelsOfColour(const Picture& picture, std::uint8_t colour) {
  int count = 0;
  for (const std::uint8_t pixel : picture.pixels) count += pixel == colour ? 1 : 0;
  return count;
}

}  // namespace kestovan::testing
