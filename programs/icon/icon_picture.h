#pragma once

#include <cstdint>
#include <vector>

namespace kestovan::icon {

// A square picture: palette indices row by row from the top, and the colours
// they stand for as 0x00RRGGBB.
struct IconPicture {
  int size = 0;
  std::vector<std::uint8_t> pixels;
  std::vector<std::uint32_t> palette;

  std::uint8_t pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y * size + x)]; }
};

// The game's own blue castle with a tank rolling at it, on the ground under
// the night sky, one pixel for each pixel of the game's screen.
IconPicture drawIconScene();

// The picture at another size, each pixel taken from the one under its
// centre.
IconPicture scaledTo(const IconPicture& picture, int size);

// A maskable icon of `size`: the picture scaled to half of it in its middle,
// on the sky's black, so that any mask a system lays over it (the largest is
// a circle of 80 % of the icon) leaves the whole picture.
IconPicture maskableOf(const IconPicture& picture, int size);

}  // namespace kestovan::icon
