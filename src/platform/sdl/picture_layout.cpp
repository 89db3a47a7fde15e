/*
 * Computes in whole pixels where a 4:3 picture sits in a drawable, and how large a new window
 * should be.
 */
#include "platform/sdl/picture_layout.h"

#include <algorithm>

namespace kestovan::sdl {

namespace {

constexpr int kAspectWidth = 4;
constexpr int kAspectHeight = 3;

// The largest 4:3 size within `bounds`, rounded to the nearest pixel.
Size largestFourByThree(Size bounds) {
  // Cross-multiplying compares the two shapes without division. Bounds that are too wide keep
  // their height, others their width; adding half the divisor rounds, so a width of 1001 gives a
  // height of 751, not 750.
  if (bounds.width * kAspectHeight > bounds.height * kAspectWidth) {
    return {(bounds.height * kAspectWidth * 2 + kAspectHeight) / (kAspectHeight * 2), bounds.height};
  }
  return {bounds.width, (bounds.width * kAspectHeight * 2 + kAspectWidth) / (kAspectWidth * 2)};
}

// A picture side of 400 shown at 1080 gives 800; shown at 300 it stays 400.
int wholeMultiple(int shown, int picture) { return std::max(1, shown / picture) * picture; }

}  // namespace

PictureLayout layoutPicture(Size drawable, Size picture) {
  const Size shown = largestFourByThree({std::max(0, drawable.width), std::max(0, drawable.height)});
  return PictureLayout{
      Rect{(drawable.width - shown.width) / 2, (drawable.height - shown.height) / 2, shown.width, shown.height},
      Size{wholeMultiple(shown.width, picture.width), wholeMultiple(shown.height, picture.height)}};
}

Size defaultWindowSize(Size desktop) {
  constexpr Size kLargest{1280, 960};
  // A width divisible by 4 makes the height exactly three quarters of it.
  const int width = std::min({kLargest.width, desktop.width, desktop.height * kAspectWidth / kAspectHeight});
  // A desktop of 1022 x 800 allows a width of 1022, cut to 1020, and so a height of 765.
  const int fourByThreeWidth = std::max(kAspectWidth, width - width % kAspectWidth);
  return {fourByThreeWidth, fourByThreeWidth * kAspectHeight / kAspectWidth};
}

}  // namespace kestovan::sdl
