// What the arcs keep to be fast, against the plain forms it stands for: the
// rectangle around a stretch of an outline's points found from its ends, and
// a sine's sign taken in before the radius multiplies it.
#include "platform/screen/screen_caches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

namespace kestovan {
namespace {

using screen_caches::ArcOutline;

// left, top, right, bottom
using Rectangle = std::array<int, 4>;

Rectangle around(ArcOutline::Offset point) { return {point.x, point.y, point.x, point.y}; }

Rectangle joined(const Rectangle& a, const Rectangle& b) {
  return {std::min(a[0], b[0]), std::min(a[1], b[1]), std::max(a[2], b[2]), std::max(a[3], b[3])};
}

// Every stretch of every outline whose circle can lie wholly on the screen
// (at most 159 pixels aside): where its first and last points share a run,
// the rectangle around those two is the one around all its points.
TEST(ArcOutlineTest, AStretchWithinOneRunLiesInTheRectangleOfItsEnds) {
  constexpr int kWidestOnTheScreen = 159;
  screen_caches::ArcOutlines outlines;
  for (int r = 0; r <= kWidestOnTheScreen; ++r) {
    const ArcOutline& outline = outlines.of(r);
    const auto count = static_cast<std::uint32_t>(outline.points.size());
    ASSERT_EQ(outline.runOf.size(), count) << "radius " << r;
    for (std::uint32_t from = 0; from < count; ++from) {
      Rectangle every = around(outline.points[from]);
      for (std::uint32_t last = from; last < count; ++last) {
        every = joined(every, around(outline.points[last]));
        if (outline.runOf[from] != outline.runOf[last]) continue;
        const Rectangle ends = joined(around(outline.points[from]), around(outline.points[last]));
        if (ends != every) FAIL() << "radius " << r << ", points " << from << " to " << last;
      }
    }
  }
}

// Positions are measured as r * (sign * s) where the plain form is
// sign * (r * s): a single negated, and a product with one factor negated,
// are exact, so the two agree bit for bit. Checked for every radius an
// outline is kept for and a wide spread of singles between 0 and 1.
TEST(ArcDirectionTest, TheSignTakenInBeforeTheRadiusMovesNoPosition) {
  constexpr std::uint32_t kOne = 0x3F800000;  // 1.0f
  constexpr std::uint32_t kSpread = 65537;
  for (int r = 0; r < 256; ++r) {
    const auto radius = static_cast<float>(r);
    for (std::uint32_t bits = 0; bits <= kOne; bits += kSpread) {
      const auto s = std::bit_cast<float>(bits);
      for (const float sign : {1.0f, -1.0f}) {
        const float plain = sign * (radius * s);
        const float early = radius * (sign * s);
        if (std::bit_cast<std::uint32_t>(plain) != std::bit_cast<std::uint32_t>(early)) {
          FAIL() << "radius " << r << ", sine bits " << bits << ", sign " << sign;
        }
      }
    }
  }
}

}  // namespace
}  // namespace kestovan
