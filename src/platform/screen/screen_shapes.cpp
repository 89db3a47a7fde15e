// Lines, circle outlines, arcs and the flood fill.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/screen/screen.h"

namespace kestovan {

namespace {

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
int scaledVertically(int v) { return (213 * v + 128) / 256; }

// One eighth of the outline in the arcs' measure of position along it.
int eighthOfOutline(int r) { return static_cast<int>(std::nearbyint(static_cast<float>(r) * 0.70710677f)); }

// Walks the outline of radius r, calling visit(dx, dy, position) for each of
// its points as an offset from the centre, with its position along the
// outline: 0 at the rightmost point, growing counterclockwise on the screen
// to 8 * eighth back at the rightmost point.
template <typename Visit>
void walkOutline(int r, Visit&& visit) {
  const int eighth = eighthOfOutline(r);
  int d = 0;
  int big = r;
  int error = 1 - r;
  for (;;) {
    const int scaledD = scaledVertically(d);
    const int scaledBig = scaledVertically(big);
    visit(big, -scaledD, d);
    visit(-d, -scaledBig, 2 * eighth + d);
    visit(-big, scaledD, 4 * eighth + d);
    visit(d, scaledBig, 6 * eighth + d);
    visit(d, -scaledBig, 2 * eighth - d);
    visit(-big, -scaledD, 4 * eighth - d);
    visit(-d, scaledBig, 6 * eighth - d);
    visit(big, scaledD, 8 * eighth - d);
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

constexpr float kFullTurn = 6.2831855f;  // 2 pi as a single

// An angle above 2 pi, or below 0, as the same direction within 0..2 pi. The
// explosion's arcs end at up to about 6.3 and are meant as short arcs through
// the rightmost point.
float withinOneTurn(float angle) {
  if (angle > kFullTurn) return std::fmod(angle, kFullTurn);
  if (angle < 0.0f) return std::fmod(angle, kFullTurn) + kFullTurn;
  return angle;
}

// The position along the outline of radius r that an angle in 0..2 pi points
// at, measured on the unscaled circle, eighth by eighth.
int positionOf(float angle, int r, int eighth) {
  constexpr float kEighthsPerRadian = 4.0f / 3.1415927f;
  const int eighthIndex = std::min(static_cast<int>(angle * kEighthsPerRadian), 8);
  const auto length = static_cast<float>(r);
  const auto at = [&](int eighths) { return static_cast<float>(eighths * eighth); };
  float position = 0.0f;
  switch ((eighthIndex + 1) / 2) {
    case 0:
      position = length * std::sin(angle);
      break;
    case 1:
      position = at(2) - length * std::cos(angle);
      break;
    case 2:
      position = at(4) - length * std::sin(angle);
      break;
    case 3:
      position = at(6) + length * std::cos(angle);
      break;
    default:
      position = at(8) + length * std::sin(angle);
      break;
  }
  return static_cast<int>(std::nearbyint(position));
}

// The stretch of positions an arc covers; a start beyond the end wraps
// through the rightmost point.
struct ArcSpan {
  int start = 0;
  int end = 0;
  bool holds(int position) const {
    if (start <= end) return position >= start && position <= end;
    return position >= start || position <= end;
  }
};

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

int Screen::toRadius(float radius, CallSite site) {
  const int r = toCoordinate(radius, site);
  if (r < 0) errorStop(kIllegalFunctionCall, site);
  return r;
}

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
  touch();
}

void Screen::drawCircle(float centreX, float centreY, float radius, std::int16_t colour, CallSite site) {
  const Point centre{toCoordinate(centreX, site), toCoordinate(centreY, site)};
  const int r = toRadius(radius, site);
  const std::uint8_t index = toColour(colour, site);
  bool drawn = false;
  walkOutline(r, [&](int dx, int dy, int /*position*/) {
    const int x = centre.x + dx;
    const int y = centre.y + dy;
    if (!onScreen(x, y)) return;
    pixelAt(x, y) = index;
    drawn = true;
  });
  if (drawn) touch();
}

void Screen::drawArc(float centreX, float centreY, float radius, std::int16_t colour, float startAngle, float endAngle,
                     CallSite site) {
  const Point centre{toCoordinate(centreX, site), toCoordinate(centreY, site)};
  const int r = toRadius(radius, site);
  const std::uint8_t index = toColour(colour, site);
  if (!std::isfinite(startAngle) || !std::isfinite(endAngle)) errorStop(kIllegalFunctionCall, site);

  const int eighth = eighthOfOutline(r);
  const ArcSpan span{positionOf(withinOneTurn(startAngle), r, eighth), positionOf(withinOneTurn(endAngle), r, eighth)};
  bool drawn = false;
  walkOutline(r, [&](int dx, int dy, int position) {
    const int x = centre.x + dx;
    const int y = centre.y + dy;
    if (!span.holds(position) || !onScreen(x, y)) return;
    pixelAt(x, y) = index;
    drawn = true;
  });
  if (drawn) touch();
}

void Screen::floodFill(float x, float y, std::int16_t fillColour, std::int16_t borderColour, CallSite site) {
  const Point start{toCoordinate(x, site), toCoordinate(y, site)};
  const std::uint8_t fill = toColour(fillColour, site);
  const std::uint8_t border = toColour(borderColour, site);
  if (!onScreen(start.x, start.y) || pixelAt(start.x, start.y) == border) return;

  // Every run is painted when it is reached, so a run waits at most once and
  // the stack never holds more runs than a screen can have.
  if (waitingRuns_.capacity() < kMaxWaitingRuns) waitingRuns_.reserve(kMaxWaitingRuns);
  waitingRuns_.clear();
  const auto wait = [&](int row, Run run) {
    if (waitingRuns_.size() == kMaxWaitingRuns) errorStop(kOutOfMemory, site);
    waitingRuns_.push_back(
        {static_cast<std::int16_t>(row), static_cast<std::int16_t>(run.left), static_cast<std::int16_t>(run.right)});
  };

  const Run first = runThrough(&pixelAt(0, start.y), start.x, border);
  paint(&pixelAt(0, start.y), first, fill);
  wait(start.y, first);
  while (!waitingRuns_.empty()) {
    const WaitingRun from = waitingRuns_.back();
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
      }
    }
  }
  touch();
}

}  // namespace kestovan
