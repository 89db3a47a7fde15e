#pragma once

#include <cstddef>

namespace kestovan::sdl {

struct Size {
  int width = 0;
  int height = 0;

  friend bool operator==(const Size&, const Size&) = default;
};

constexpr std::size_t pixelCount(Size size) {
  return static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
}

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  friend bool operator==(const Rect&, const Rect&) = default;
};

// How a picture fills a drawable: stretched to 4:3, as a VGA monitor showed
// both of its modes, and letterboxed in the middle. To keep the pixels crisp
// it is first scaled by nearest neighbour to whole multiples of its size
// (`sharp`, at least the picture's own size), and only the last step from
// there to `shown` is smoothed.
struct PictureLayout {
  Rect shown;
  Size sharp;

  friend bool operator==(const PictureLayout&, const PictureLayout&) = default;
};

PictureLayout layoutPicture(Size drawable, Size picture);

// The largest 4:3 window up to 1280 x 960 that fits the desktop.
Size defaultWindowSize(Size desktop);

}  // namespace kestovan::sdl
