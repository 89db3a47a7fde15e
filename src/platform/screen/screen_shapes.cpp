// Lines, circle outlines, arcs and the flood fill.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <utility>

#include "platform/screen/screen.h"

namespace kestovan {

namespace {

using screen_caches::ArcDirection;

struct Point {
  int x = 0;
  int y = 0;
};

// --- Lines ---

// Which edges of the screen a point lies beyond.
enum OutsideBits : unsigned { kLeftOf = 1, kRightOf = 2, kAbove = 4, kBelow = 8 };

unsigned outsideBits(Point p) {
  unsigned bits = 0;
  if (p.x < 0) bits |= kLeftOf;
  if (p.x > kScreenWidth - 1) bits |= kRightOf;
  if (p.y < 0) bits |= kAbove;
  if (p.y > kScreenHeight - 1) bits |= kBelow;
  return bits;
}

// The coordinate `a` of the line from (a1, b1) to (a2, b2) where it crosses
// b = edge, rounded to a whole pixel (halves to even). The products stay well
// inside a double's exact integers, so a crossing exactly halfway between two
// pixels is seen as such.
int crossing(int a1, int b1, int a2, int b2, int edge) {
  const double exact = a1 + static_cast<double>(a2 - a1) * (edge - b1) / (b2 - b1);
  return static_cast<int>(std::nearbyint(exact));
}

// Moves `p`, off the screen, along the line towards `q` to the edge it lies
// beyond. `q` is not beyond that same edge, so the line does cross it.
Point moveToEdge(Point p, Point q, unsigned bits) {
  constexpr int kRight = kScreenWidth - 1;
  constexpr int kBottom = kScreenHeight - 1;
  if ((bits & kLeftOf) != 0) return {0, crossing(p.y, p.x, q.y, q.x, 0)};
  if ((bits & kRightOf) != 0) return {kRight, crossing(p.y, p.x, q.y, q.x, kRight)};
  if ((bits & kAbove) != 0) return {crossing(p.x, p.y, q.x, q.y, 0), 0};
  return {crossing(p.x, p.y, q.x, q.y, kBottom), kBottom};
}

// Cuts the line to the screen, one edge at a time; false when it misses the
// screen.
bool clipToScreen(Point& a, Point& b) {
  for (;;) {
    const unsigned bitsA = outsideBits(a);
    const unsigned bitsB = outsideBits(b);
    if ((bitsA | bitsB) == 0) return true;
    if ((bitsA & bitsB) != 0) return false;
    if (bitsA != 0) {
      a = moveToEdge(a, b, bitsA);
    } else {
      b = moveToEdge(b, a, bitsB);
    }
  }
}

// --- Circles and arcs ---

// Pixels are taller than wide on a 4:3 display of 320 x 200, so vertical
// distances shrink to 213/256, rounded.
constexpr int scaledVertically(int v) { return (213 * v + 128) / 256; }

// One eighth of the outline in the arcs' measure of position along it.
int eighthOfOutline(int r) { return static_cast<int>(Screen::roundedHalfToEven(static_cast<float>(r) * 0.70710677f)); }

// Walks the steps of the outline of radius r: step(d, big) for d = 0, 1, ...
// with the other offset of the eighth's point (d, big), up to the step at
// which d reaches big.
template <typename Step>
void walkOutlineSteps(int r, Step&& step) {
  int d = 0;
  int big = r;
  int error = 1 - r;
  for (;;) {
    step(d, big);
    if (d >= big) return;
    if (error < 0) {
      error += 2 * d + 3;
    } else {
      error += 2 * (d - big) + 5;
      --big;
    }
    ++d;
  }
}

// The eight points of each step, in their order, as an offset from the
// centre, the choice of (d, big) and their signs: a point's x is
// xSign * (xFromBig ? big : d), its y ySign * scaled (xFromBig ? d : big).
// Its position along the outline (0 at the rightmost point, growing
// counterclockwise on the screen to 8 eighths back at the rightmost point)
// is eighths * eighth + positionSign * d.
struct OutlinePoint {
  bool xFromBig;
  int xSign;
  int ySign;
  int eighths;
  int positionSign;
};

constexpr std::array<OutlinePoint, 8> kOutlinePoints{{
    {true, 1, -1, 0, 1},
    {false, -1, -1, 2, 1},
    {true, -1, 1, 4, 1},
    {false, 1, 1, 6, 1},
    {false, 1, -1, 2, -1},
    {true, -1, -1, 4, -1},
    {false, -1, 1, 6, -1},
    {true, 1, 1, 8, -1},
}};

constexpr Point offsetOf(OutlinePoint point, int d, int big) {
  const int across = point.xFromBig ? big : d;
  const int upDown = point.xFromBig ? d : big;
  return {point.xSign * across, point.ySign * scaledVertically(upDown)};
}

// Whether every point of the outline of radius r around the centre lies on
// the screen: its points lie at most r across and r scaled up or down.
bool circleOnScreen(Point centre, int r) {
  const int upDown = scaledVertically(r);
  return centre.x - r >= 0 && centre.x + r < kScreenWidth && centre.y - upDown >= 0 &&
         centre.y + upDown < kScreenHeight;
}

constexpr float kFullTurn = 6.2831855f;  // 2 pi as a single

// An angle above 2 pi, or below 0, as the same direction within 0..2 pi. The
// explosion's arcs end at up to about 6.3 and are meant as short arcs through
// the rightmost point.
float withinOneTurn(float angle) {
  if (angle > kFullTurn) return std::fmod(angle, kFullTurn);
  if (angle < 0.0f) return std::fmod(angle, kFullTurn) + kFullTurn;
  return angle;
}

// Angles are measured on the unscaled circle, eighth by eighth. Which quarter of the outline, from the rightmost
// point's eighth on either side (0) to the bottom's (3) and back (4), an angle in 0..2 pi points into.
int quarterOf(float angle) {
  constexpr float kEighthsPerRadian = 4.0f / 3.1415927f;
  const int eighthIndex = std::min(static_cast<int>(angle * kEighthsPerRadian), 8);
  return (eighthIndex + 1) / 2;
}

// The position along the outline of radius r that an angle points at, from
// its quarter's eighths of the outline and its signed sine or cosine
// (ArcDirection). From a table rather than a switch: the explosion's angles
// fall in any quarter, so a jump among cases would be mispredicted every
// other arc.
inline int positionOf(ArcDirection direction, int r, int eighth) {
  static constexpr std::array<int, 5> kQuarterEighths{0, 2, 4, 6, 8};
  const float along = static_cast<float>(r) * direction.signedSineOrCosine;
  const float position =
      static_cast<float>(kQuarterEighths[static_cast<std::size_t>(direction.quarter)] * eighth) + along;
  return static_cast<int>(Screen::roundedHalfToEven(position));
}

// Where a point of the kind lies along the outline at step d.
int positionAt(const OutlinePoint& point, int eighth, int d) { return point.eighths * eighth + point.positionSign * d; }

// ArcOutline::runOf for the points: a run goes on as long as neither
// coordinate turns back against the way it went so far in the run (the
// sign of its last move that was not 0).
std::vector<std::uint32_t> runsOf(const std::vector<screen_caches::ArcOutline::Offset>& points) {
  std::vector<std::uint32_t> runOf(points.size(), 0);
  std::uint32_t run = 0;
  int xWay = 0;
  int yWay = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const int x = points[i].x - points[i - 1].x;
    const int y = points[i].y - points[i - 1].y;
    if (x * xWay < 0 || y * yWay < 0) {
      ++run;
      xWay = 0;
      yWay = 0;
    } else {
      xWay = x != 0 ? x : xWay;
      yWay = y != 0 ? y : yWay;
    }
    runOf[i] = run;
  }
  return runOf;
}

// Every kind's point at every step of the outline of radius r, counted out by
// position (each lies between 0 and eight eighths).
screen_caches::ArcOutline arcOutlineOf(int r) {
  std::vector<int> bigs;
  bigs.reserve(static_cast<std::size_t>(r) + 1);  // a step for each d up to r at most
  walkOutlineSteps(r, [&](int /*d*/, int big) { bigs.push_back(big); });
  const int eighth = eighthOfOutline(r);
  const auto forEachPoint = [&](auto&& visit) {
    for (const OutlinePoint& point : kOutlinePoints) {
      for (std::size_t d = 0; d < bigs.size(); ++d) {
        const int step = static_cast<int>(d);
        visit(static_cast<std::size_t>(positionAt(point, eighth, step)), offsetOf(point, step, bigs[d]));
      }
    }
  };
  screen_caches::ArcOutline outline;
  outline.eighth = eighth;
  outline.firstAt.assign(static_cast<std::size_t>(8 * eighth) + 2, 0);
  forEachPoint([&](std::size_t position, Point) { ++outline.firstAt[position + 1]; });
  std::partial_sum(outline.firstAt.begin(), outline.firstAt.end(), outline.firstAt.begin());
  outline.points.resize(outline.firstAt.back());
  outline.pixelSteps.resize(outline.firstAt.back());
  std::vector<std::uint32_t> next(outline.firstAt.begin(), outline.firstAt.end() - 1);
  forEachPoint([&](std::size_t position, Point offset) {
    const std::uint32_t at = next[position]++;
    outline.points[at] = {static_cast<std::int16_t>(offset.x), static_cast<std::int16_t>(offset.y)};
    outline.pixelSteps[at] = offset.y * kScreenWidth + offset.x;
  });
  outline.runOf = runsOf(outline.points);
  return outline;
}

// The rectangle around the pixels set so far.
struct PixelsSet {
  int left = kScreenWidth;
  int top = kScreenHeight;
  int right = -1;
  int bottom = -1;
  void add(int x, int y) {
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
  // A run of a row, left..right.
  void add(int row, int runLeft, int runRight) {
    add(runLeft, row);
    right = std::max(right, runRight);
  }
  bool any() const { return bottom >= 0; }
};

// Adds the points[from] .. points[to - 1] of the outline around the centre,
// from < to: within one run, the two ends alone (ArcOutline::runOf).
void addStretch(PixelsSet& set, const screen_caches::ArcOutline& outline, Point centre, std::uint32_t from,
                std::uint32_t to) {
  const auto add = [&](std::uint32_t p) { set.add(centre.x + outline.points[p].x, centre.y + outline.points[p].y); };
  if (outline.runOf[from] == outline.runOf[to - 1]) {
    add(from);
    add(to - 1);
    return;
  }
  for (std::uint32_t p = from; p < to; ++p) add(p);
}

// --- Flood fill ---

struct Run {
  int left = 0;
  int right = 0;
};

// The run of a row that holds x: the pixels left and right of it up to a
// border pixel or the edge of the screen.
Run runThrough(const std::uint8_t* row, int x, std::uint8_t border) {
  Run run{x, x};
  while (run.left > 0 && row[run.left - 1] != border) --run.left;
  while (run.right < kScreenWidth - 1 && row[run.right + 1] != border) ++run.right;
  return run;
}

bool whollyIn(const std::uint8_t* row, Run run, std::uint8_t colour) {
  return std::all_of(row + run.left, row + run.right + 1, [colour](std::uint8_t pixel) { return pixel == colour; });
}

void paint(std::uint8_t* row, Run run, std::uint8_t colour) { std::fill(row + run.left, row + run.right + 1, colour); }

}  // namespace

namespace screen_caches {

inline ArcDirection ArcDirections::of(float angle) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &angle, sizeof bits);
  constexpr std::uint32_t kSpread = 0x9E3779B1;  // the golden ratio's bits mix all of them into the top ones
  Known& known = known_[(bits * kSpread) >> (32 - kIndexBits)];
  if (!(known.angle == angle)) known = {angle, directionOf(angle)};
  return known.direction;
}

ArcDirection ArcDirections::directionOf(float angle) {
  // A quarter measures positions by the sine where the outline runs up or
  // down it, by the cosine where across, on it or against it.
  static constexpr std::array<float, 5> kQuarterSigns{1, -1, -1, 1, 1};
  const float within = withinOneTurn(angle);
  const int quarter = quarterOf(within);
  const float sineOrCosine = quarter == 1 || quarter == 3 ? std::cos(within) : std::sin(within);
  return {quarter, kQuarterSigns[static_cast<std::size_t>(quarter)] * sineOrCosine};
}

const ArcOutline& ArcOutlines::walked(int r) {
  const auto radius = static_cast<std::size_t>(r);
  if (radius >= kKept) return large_ = arcOutlineOf(r);
  if (placesKept_ <= radius) {
    byRadius_.resize(radius + 1);
    placesKept_ = radius + 1;
  }
  return byRadius_[radius] = arcOutlineOf(r);
}

}  // namespace screen_caches

void Screen::drawLine(float x1, float y1, float x2, float y2, std::int16_t colour, CallSite site) {
  Point a{toCoordinate(x1, site), toCoordinate(y1, site)};
  Point b{toCoordinate(x2, site), toCoordinate(y2, site)};
  const std::uint8_t index = toColour(colour, site);
  if (!clipToScreen(a, b)) return;

  if (b.x < a.x) std::swap(a, b);
  const int dx = b.x - a.x;
  const int dy = std::abs(b.y - a.y);
  const int towardsB = b.y < a.y ? -1 : 1;
  const bool xIsMajor = dy < dx;
  const int major = xIsMajor ? dx : dy;
  const int minor = xIsMajor ? dy : dx;
  const Point majorStep = xIsMajor ? Point{1, 0} : Point{0, towardsB};
  const Point minorStep = xIsMajor ? Point{0, towardsB} : Point{1, 0};

  const int top = std::min(a.y, b.y);
  const int bottom = std::max(a.y, b.y);
  const int left = a.x;
  const int right = b.x;
  Point p = a;
  int error = 4 * minor - major;
  for (int step = 0; step <= major; ++step) {
    pixelAt(p.x, p.y) = index;
    if (error < 0) {
      error += 4 * minor;
    } else {
      error += 4 * (minor - major);
      p.x += minorStep.x;
      p.y += minorStep.y;
    }
    p.x += majorStep.x;
    p.y += majorStep.y;
  }
  touchArea(left, top, right, bottom);
}

void Screen::drawCircle(float centreX, float centreY, float radius, std::int16_t colour, CallSite site) {
  const Point centre{toCoordinate(centreX, site), toCoordinate(centreY, site)};
  const int r = toRadius(radius, site);
  const std::uint8_t index = toColour(colour, site);
  // The outline's points, kept for the arcs, in the order of their positions
  // rather than step by step: every point has the same colour, so the order
  // shows nowhere.
  const std::vector<screen_caches::ArcOutline::Offset>& points = arcOutlines_.of(r).points;
  if (circleOnScreen(centre, r)) {
    for (const screen_caches::ArcOutline::Offset point : points)
      pixelAt(centre.x + point.x, centre.y + point.y) = index;
    const int upDown = scaledVertically(r);
    touchArea(centre.x - r, centre.y - upDown, centre.x + r, centre.y + upDown);
    return;
  }
  PixelsSet set;
  for (const screen_caches::ArcOutline::Offset point : points) {
    const int x = centre.x + point.x;
    const int y = centre.y + point.y;
    if (!onScreen(x, y)) continue;
    pixelAt(x, y) = index;
    set.add(x, y);
  }
  if (set.any()) touchArea(set.left, set.top, set.right, set.bottom);
}

void Screen::drawArc(float centreX, float centreY, float radius, std::int16_t colour, float startAngle, float endAngle,
                     CallSite site) {
  const Point centre{toCoordinate(centreX, site), toCoordinate(centreY, site)};
  const int r = toRadius(radius, site);
  const std::uint8_t index = toColour(colour, site);
  if (!std::isfinite(startAngle) || !std::isfinite(endAngle)) errorStop(kIllegalFunctionCall, site);

  const screen_caches::ArcOutline& outline = arcOutlines_.of(r);
  const auto positionAlong = [&](screen_caches::ArcDirection direction) {
    return positionOf(direction, r, outline.eighth);
  };
  const int start = positionAlong(arcDirections_.of(startAngle));
  const int end = positionAlong(arcDirections_.of(endAngle));

  // Every point of one call has the same colour, so the order in which they
  // are set shows nowhere: the points are set in the order of their
  // positions, one stretch of the outline's points from start to end, or two
  // where a start beyond the end wraps through the rightmost point.
  const std::uint32_t* firstAt = outline.firstAt.data();
  const int lastPosition = outline.lastPosition();
  const auto setStretches = [&](auto&& setPoints) {
    const auto setStretch = [&](int first, int last) {
      first = std::max(first, 0);
      last = std::min(last, lastPosition);
      if (first <= last && firstAt[first] < firstAt[last + 1]) setPoints(firstAt[first], firstAt[last + 1]);
    };
    if (start <= end) {
      setStretch(start, end);
    } else {
      setStretch(start, lastPosition);
      setStretch(0, end);
    }
  };
  PixelsSet set;
  if (circleOnScreen(centre, r)) {
    // No point needs checking against the screen's edges: each lies its
    // step away from the centre's pixel.
    std::uint8_t* centrePixel = &pixelAt(centre.x, centre.y);
    const std::int32_t* steps = outline.pixelSteps.data();
    setStretches([&](std::uint32_t from, std::uint32_t to) {
      for (std::uint32_t p = from; p < to; ++p) centrePixel[steps[p]] = index;
      addStretch(set, outline, centre, from, to);
    });
  } else {
    const screen_caches::ArcOutline::Offset* points = outline.points.data();
    setStretches([&](std::uint32_t from, std::uint32_t to) {
      for (std::uint32_t p = from; p < to; ++p) {
        const int x = centre.x + points[p].x;
        const int y = centre.y + points[p].y;
        if (!onScreen(x, y)) continue;
        pixelAt(x, y) = index;
        set.add(x, y);
      }
    });
  }
  if (set.any()) touchArea(set.left, set.top, set.right, set.bottom);
}

void Screen::floodFill(float x, float y, std::int16_t fillColour, std::int16_t borderColour, CallSite site) {
  const Point start{toCoordinate(x, site), toCoordinate(y, site)};
  const std::uint8_t fill = toColour(fillColour, site);
  const std::uint8_t border = toColour(borderColour, site);
  if (!onScreen(start.x, start.y) || pixelAt(start.x, start.y) == border) return;

  // Every run is painted when it is reached, so a run waits at most once and
  // the stack never holds more runs than a screen can have.
  if (waitingRuns_.capacity() < screen_caches::kMaxWaitingRuns) waitingRuns_.reserve(screen_caches::kMaxWaitingRuns);
  waitingRuns_.clear();
  const auto wait = [&](int row, Run run) {
    if (waitingRuns_.size() == screen_caches::kMaxWaitingRuns) errorStop(kOutOfMemory, site);
    waitingRuns_.push_back(
        {static_cast<std::int16_t>(row), static_cast<std::int16_t>(run.left), static_cast<std::int16_t>(run.right)});
  };

  const Run first = runThrough(&pixelAt(0, start.y), start.x, border);
  paint(&pixelAt(0, start.y), first, fill);
  wait(start.y, first);
  PixelsSet set;
  set.add(start.y, first.left, first.right);
  while (!waitingRuns_.empty()) {
    const screen_caches::WaitingRun from = waitingRuns_.back();
    waitingRuns_.pop_back();
    for (const int row : {from.row - 1, from.row + 1}) {
      if (row < 0 || row >= kScreenHeight) continue;
      std::uint8_t* pixels = &pixelAt(0, row);
      for (int column = from.left; column <= from.right; ++column) {
        if (pixels[column] == border) continue;
        const Run reached = runThrough(pixels, column, border);
        column = reached.right;
        // A run already wholly in the fill colour ends the fill like a border:
        // that is how a line in the fill colour keeps the ground's fill below it.
        if (whollyIn(pixels, reached, fill)) continue;
        paint(pixels, reached, fill);
        wait(row, reached);
        set.add(row, reached.left, reached.right);
      }
    }
  }
  touchArea(set.left, set.top, set.right, set.bottom);
}

}  // namespace kestovan
