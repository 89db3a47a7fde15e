#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/screen/picture.h"

// What the Screen keeps between its operations only to tell an idle poll
// from a busy one, or to do its work faster: none of it shows in what the
// Screen does. Private to the Screen: only screen.h includes it, and the
// tests that check a fast form against the plain one it stands for.
namespace kestovan::screen_caches {

// A poll is idle when it finds the world exactly as the previous poll of
// its kind left it, with no key read in between: same reading, same
// picture, same random state.
struct PollStamp {
  std::uint64_t generation = 0;
  std::uint32_t randomState = 0;
  std::uint32_t reading = 0;
  friend bool operator==(const PollStamp&, const PollStamp&) = default;
};
inline constexpr PollStamp kNoPoll{~0ULL, 0, 0};

// The clock's last reading in seconds and the tick it was read at: the
// game reads the clock many times a tick.
struct ClockReading {
  std::uint32_t ticks = ~0U;  // none: no tick of a day
  float seconds = 0;
};

// The last poll of each kind, and the clock's last reading (keyboard.cpp,
// clock_random.cpp). The clock's readings are counted, so that a key poll
// can tell that the program asked nothing but the keyboard since the last.
struct Polls {
  PollStamp lastClockPoll = kNoPoll;
  ClockReading lastReading;
  PollStamp lastKeyPoll = kNoPoll;
  std::uint64_t clockReadings = 0;
  std::uint64_t clockReadingsAtKeyPoll = 0;
};

// floodFill's runs waiting to be worked on, allocated by the first fill. A
// run waits at most once, so a screen's worth of runs (every other pixel
// of every row) always fits.
struct WaitingRun {
  std::int16_t row = 0;
  std::int16_t left = 0;
  std::int16_t right = 0;
};
inline constexpr std::size_t kMaxWaitingRuns = std::size_t{(kScreenWidth + 1) / 2} * kScreenHeight;

// The points of a circle's outline that an arc may set, as offsets from the
// centre in the order of their positions along the outline (screen_shapes.cpp
// tells how positions run), so that an arc's points are one stretch of them.
struct ArcOutline {
  struct Offset {
    std::int16_t x = 0;
    std::int16_t y = 0;
  };
  std::vector<Offset> points;
  // firstAt[p]: the index in `points` of the first point at position p or
  // beyond, for p = 0 .. the last position + 1.
  std::vector<std::uint32_t> firstAt;
  // One eighth of the outline, in positions.
  int eighth = 0;
  int lastPosition() const { return static_cast<int>(firstAt.size()) - 2; }
  // pixelSteps[i]: how far points[i] lies from the centre among the
  // picture's pixels, y * kScreenWidth + x.
  std::vector<std::int32_t> pixelSteps;
  // runOf[i]: the run of points[i]. The points are cut into runs where x or
  // y turns back, so that along a run each coordinate only grows or only
  // shrinks, and the rectangle around the points of a stretch within one run
  // is the one around its two ends.
  std::vector<std::uint32_t> runOf;
};

// The outline of radius r as drawArc sets its points. The explosion draws
// hundreds of arcs a frame at a few dozen radii, so the outlines of small
// radii are kept once walked (screen_shapes.cpp).
class ArcOutlines {
 public:
  const ArcOutline& of(int r) {
    const auto radius = static_cast<std::size_t>(r);
    if (radius < placesKept_ && !byRadius_[radius].firstAt.empty()) return byRadius_[radius];
    return walked(r);
  }

 private:
  // The outline of radius r walked, and kept if it is small.
  const ArcOutline& walked(int r);

  static constexpr std::size_t kKept = 256;
  std::vector<ArcOutline> byRadius_;
  // byRadius_.size(), kept beside it: every arc asks, and a vector works its
  // size out as a division by the size of what it holds.
  std::size_t placesKept_ = 0;
  ArcOutline large_;
};

// Where an arc's start or end angle points on every outline: the quarter
// of the outline and the sine or cosine that measures positions in it,
// negated where positions run against it (see screen_shapes.cpp). A single
// times -1 is exact, and so is a product with one negated factor, so the
// sign taken in early moves no position.
struct ArcDirection {
  int quarter = 0;
  float signedSineOrCosine = 0;
};

// The directions of the angles met, in a table indexed by the angle's bits.
// The explosion draws each of its 65 fragments' arcs between the same two
// angles frame after frame (screen_shapes.cpp); the table is large enough
// that its 130 angles seldom share a place, since two that did would put
// each other out, and have their sines found anew, every frame.
class ArcDirections {
 public:
  ArcDirection of(float angle);

 private:
  static ArcDirection directionOf(float angle);

  struct Known {
    float angle = std::numeric_limits<float>::quiet_NaN();  // none: no angle equals it
    ArcDirection direction;
  };
  static constexpr int kIndexBits = 12;
  std::array<Known, std::size_t{1} << kIndexBits> known_{};
};

}  // namespace kestovan::screen_caches
