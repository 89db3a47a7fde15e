/*
 * Checks which pixels lines, circles, arcs and flood fills light, down to the single pixel for
 * small shapes. Tables give the expected pixels as sets, for circles and arcs as offsets from the
 * centre with negative y pointing up. Larger shapes are compared with something drawn or computed
 * another way: the same shape moved, a filtered full circle, two joined arcs or a separate search.
 * The shapes are drawn through the fixture's screen and read back with litPixels or pixel, while
 * invalid arguments go through faultOf, which returns the fault message.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "platform/headless/headless_device.h"
#include "platform/screen/screen.h"
#include "support/graphics_screen_fixture.h"
#include "support/screen_checks.h"

namespace kestovan {
namespace {

using testing::CaseName;
using testing::HeadlessGraphics;
using testing::Pixel;
using testing::PixelSet;
using testing::pixelsOfColour;

constexpr float kPi = 3.14159265f;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

class ShapesTest : public ::testing::Test, protected HeadlessGraphics {};

// The pixels of row y from x = left to x = right.
PixelSet rowPixels(int y, int left, int right) {
  // Both ends count, and left > right gives an empty set. Columns are not cut to the screen, so
  // callers pass visible ones.
  PixelSet row;
  for (int x = left; x <= right; ++x) row.insert({x, y});
  return row;
}

// --- Lines ---

struct LineCase {
  // The end points are floats because drawLine does its own rounding; the set lists exactly what
  // must be lit, so an extra pixel fails as well as a missing one.
  const char* name;
  float x1, y1, x2, y2;
  PixelSet lit;
};
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class LineTest : public ::testing::TestWithParam<LineCase>, protected HeadlessGraphics {};

TEST_P(LineTest, LightsExactlyThesePixels) {
  const LineCase& line = GetParam();
  screen.drawLine(line.x1, line.y1, line.x2, line.y2, 10);
  EXPECT_EQ(litPixels(), line.lit);
}

// The corner of the screen: the first end point lies beyond the left and the
// top edge at once.
const PixelSet kCornerDiagonal{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4},  {5, 5},
                               {6, 6}, {7, 7}, {8, 8}, {9, 9}, {10, 10}};

// HalvesRoundToEven becomes the line (0, 0) to (2, 2), since 0.5 goes to 0 and both 1.5 and 2.5 go
// to 2. CutAtTheBottomEdge crosses y = 199 at x = 100 + 4 * 9 / 20 = 101.8, so the line is drawn
// from (100, 190) to (102, 199) with a new slope. PassesOutsideTheCorner runs along x + y = -5: it
// crosses both edge lines but no visible pixel. FarBeyondTwoEdges stays above the screen because y
// does not get past -1.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineTest,
    ::testing::Values(LineCase{"GentleSlope", 0, 0, 4, 1, {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},
                      LineCase{"ShortSlope", 0, 0, 2, 1, {{0, 0}, {1, 1}, {2, 1}}},
                      LineCase{"EndPointsInEitherOrder", 4, 1, 0, 0, {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},
                      LineCase{"SteepDownwards", 0, 0, 1, 3, {{0, 0}, {1, 1}, {1, 2}, {1, 3}}},
                      LineCase{"SteepUpwards", 0, 3, 1, 0, {{0, 3}, {1, 2}, {1, 1}, {1, 0}}},
                      LineCase{"Diagonal", 5, 5, 8, 2, {{5, 5}, {6, 4}, {7, 3}, {8, 2}}},
                      LineCase{"OnePixel", 7, 9, 7, 9, {{7, 9}}},
                      LineCase{"HalvesRoundToEven", 0.5f, 0.5f, 2.5f, 1.5f, {{0, 0}, {1, 1}, {2, 2}}},
                      // Cut at x = 0 first (crossing y = 1/3, rounded to 0), then drawn: not
                      // the pixels the uncut line would light there.
                      LineCase{"CutAtTheLeftEdgeThenDrawn", -1, 0, 2, 1, {{0, 0}, {1, 1}, {2, 1}}},
                      // The crossing of x = 319 lies at y = 104.5, rounded to even 104.
                      LineCase{"CutAtTheRightEdgeHalfwayRoundsToEven",
                               310,
                               100,
                               330,
                               110,
                               {{310, 100},
                                {311, 101},
                                {312, 101},
                                {313, 102},
                                {314, 102},
                                {315, 102},
                                {316, 103},
                                {317, 103},
                                {318, 104},
                                {319, 104}}},
                      LineCase{"CutAtTheBottomEdge",
                               100,
                               190,
                               104,
                               210,
                               {{100, 190},
                                {100, 191},
                                {101, 192},
                                {101, 193},
                                {101, 194},
                                {101, 195},
                                {102, 196},
                                {102, 197},
                                {102, 198},
                                {102, 199}}},
                      LineCase{"CutAtACorner", -10, -10, 10, 10, kCornerDiagonal},
                      LineCase{"BothEndsLeftOfTheScreen", -5, 10, -1, 50, {}},
                      LineCase{"PassesOutsideTheCorner", -10, 5, 5, -10, {}},
                      LineCase{"FarBeyondTwoEdges", -32768, -32768, 32767, -1, {}}),
    CaseName{});

TEST_F(ShapesTest, LineFromTheLeftEdgeToBeyondTheRightFillsTheRow) {
  // x = 320 is one past the last column, so the cut must leave a complete row with column 319
  // included.
  screen.drawLine(0, 175, 320, 175, 2);
  EXPECT_EQ(litPixels(), rowPixels(175, 0, 319));
  EXPECT_EQ(screen.pixel(319, 175), 2);
}

TEST_F(ShapesTest, LineAcrossTheWholeSixteenBitRangeIsCutToTheScreen) {
  // The ends are 65535 apart, more than a signed 16-bit number holds, so the cutting needs wider
  // arithmetic even though each coordinate fits.
  screen.drawLine(-32768, 100, 32767, 100, 2);
  screen.drawLine(160, -32768, 160, 32767, 2);
  PixelSet cross = rowPixels(100, 0, 319);
  // The set takes the crossing point (160, 100) once, which leaves 320 + 199 = 519 pixels.
  for (int y = 0; y < kScreenHeight; ++y) cross.insert({160, y});
  EXPECT_EQ(litPixels(), cross);
}

TEST_F(ShapesTest, LineEndOutsideSixteenBitsStopsWithOverflow) {
  EXPECT_EQ(faultOf([&] { screen.drawLine(0, 0, 40000, 0, 2); }), "Overflow");
}

// --- Circles ---

struct CircleCase {
  const char* name;
  float radius;
  PixelSet offsets;  // from the centre
};
void PrintTo(const CircleCase& c, std::ostream* os) { *os << c.name; }

class CircleTest : public ::testing::TestWithParam<CircleCase>, protected HeadlessGraphics {};

TEST_P(CircleTest, LightsExactlyThesePixels) {
  // The centre is at least 50 pixels from the edges, so nothing of these small circles is cut off.
  screen.drawCircle(100, 50, GetParam().radius, 15);
  EXPECT_EQ(litPixels(), around({100, 50}, GetParam().offsets));
}

const PixelSet kRadiusOne{{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
const PixelSet kRadiusTwo{{2, 0},  {2, -1}, {2, 1},   {-2, 0}, {-2, -1}, {-2, 1},
                          {0, -2}, {1, -2}, {-1, -2}, {0, 2},  {1, 2},   {-1, 2}};

// Radii round to the even neighbour before they are used: 0.5 gives 0 and 2.5 gives 2. -0.5 also
// becomes 0 and is accepted, while -1 is a fault in the table of faults below.
INSTANTIATE_TEST_SUITE_P(SmallCircles, CircleTest,
                         ::testing::Values(CircleCase{"RadiusZeroIsTheCentre", 0, {{0, 0}}},
                                           CircleCase{"RadiusOneIsTheRock", 1, kRadiusOne},
                                           CircleCase{"RadiusTwo", 2, kRadiusTwo},
                                           CircleCase{"HalfRoundsToEvenZero", 0.5f, {{0, 0}}},
                                           CircleCase{"HalfRoundsToEvenTwo", 2.5f, kRadiusTwo},
                                           CircleCase{"MinusAHalfRoundsToZero", -0.5f, {{0, 0}}}),
                         CaseName{});

TEST_F(ShapesTest, CircleOfRadiusEightIsEightWideAndSevenHighEachSide) {
  screen.drawCircle(100, 100, 8, 15);
  const PixelSet lit = litPixels();
  // The bounds start inside out, so the first pixel replaces them all. With nothing drawn they
  // would stay at 320 and 0 and fail the checks.
  int left = kScreenWidth, right = 0, top = kScreenHeight, bottom = 0;
  for (const Pixel& p : lit) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  EXPECT_EQ(left, 92);
  EXPECT_EQ(right, 108);
  EXPECT_EQ(top, 93);
  EXPECT_EQ(bottom, 107);
  // The centre stays dark, because drawCircle draws an outline and not a disc.
  EXPECT_EQ(lit.count({100, 100}), 0u);
}

// The pixels moved by (dx, 0) that still lie on the screen.
PixelSet movedAcross(const PixelSet& pixels, int dx) {
  // Pixels pushed past the left or right edge are dropped, just as the screen drops them when the
  // shape itself is drawn there.
  PixelSet moved;
  for (const Pixel& p : pixels) {
    if (p.x + dx >= 0 && p.x + dx < kScreenWidth) moved.insert({p.x + dx, p.y});
  }
  return moved;
}

TEST_F(ShapesTest, CircleAroundAnOffScreenCentreShowsItsVisiblePart) {
  // The reference circle spans x = 30 to 70, all on the screen. Moving it by -60 puts its centre
  // at -10 and leaves columns 0 to 10 visible.
  screen.drawCircle(50, 100, 20, 15);
  const PixelSet visible = movedAcross(litPixels(), -60);
  screen.clearScreen();

  screen.drawCircle(-10, 100, 20, 15);

  // Without this check two empty pictures would count as equal and the test would prove nothing.
  EXPECT_FALSE(visible.empty());
  EXPECT_EQ(litPixels(), visible);
}

TEST_F(ShapesTest, CircleWhollyOffTheScreenDrawsNothing) {
  screen.drawCircle(-100, -100, 30, 15);
  // Centre and radius each fit 16 bits, but the rightmost point lies at x = 65534. Points of the
  // outline must therefore be computed in a wider type and skipped, not reported as overflow.
  screen.drawCircle(32767, 32767, 32767, 15);  // the outline passes far beyond the screen
  EXPECT_EQ(litPixels(), PixelSet{});
}

// --- Arcs ---

struct ArcCase {
  // Angles are in radians, with 0 at the rightmost point and pi / 2 at the top, so they grow
  // anticlockwise on the screen.
  const char* name;
  float radius;
  float startAngle;
  float endAngle;
  PixelSet offsets;  // from the centre
};
void PrintTo(const ArcCase& c, std::ostream* os) { *os << c.name; }

class ArcTest : public ::testing::TestWithParam<ArcCase>, protected HeadlessGraphics {};

TEST_P(ArcTest, LightsExactlyThesePixels) {
  const ArcCase& arc = GetParam();
  screen.drawArc(100, 50, arc.radius, 12, arc.startAngle, arc.endAngle);
  EXPECT_EQ(litPixels(), around({100, 50}, arc.offsets));
}

// When the start is larger than the end, the arc runs on through angle 0: from 6.0 to 0.5 it takes
// in (8, 0). An end of 6.3 counts as about 0.017, just past the rightmost point. Equal angles give
// a single pixel and not the whole circle.
INSTANTIATE_TEST_SUITE_P(
    Arcs, ArcTest,
    ::testing::Values(
        ArcCase{
            "ThroughTheRightmostPoint", 8, 6.0f, 0.5f, {{7, -3}, {7, -2}, {8, -2}, {8, -1}, {8, 0}, {8, 1}, {8, 2}}},
        // The explosion's end angle beyond 2 pi: a short arc, 6.3 counting as
        // 6.3 - 2 pi.
        ArcCase{"EndAngleAboveAFullTurn", 8, 5.9f, 6.3f, {{7, 2}, {8, 0}, {8, 1}, {8, 2}}},
        ArcCase{"StartEqualsEndAtTheTop", 8, kPi / 2, kPi / 2, {{0, -7}}},
        ArcCase{"StartEqualsEndAtZero", 8, 0, 0, {{8, 0}}},
        // The explosion blanks its trail at radius 0: the centre pixel.
        ArcCase{"RadiusZeroIsTheCentre", 0, 1.0f, 1.4f, {{0, 0}}},
        ArcCase{"RadiusOneUpperHalf", 1, 0, kPi, {{1, 0}, {0, -1}, {-1, 0}}},
        // At radius 2 an eighth of the outline is 1 long while the walk goes
        // 2 points along it, so the quarter takes one pixel left of the top.
        ArcCase{"RadiusTwoQuarter", 2, 0, kPi / 2, {{-1, -2}, {0, -2}, {1, -2}, {2, -1}, {2, 0}}}),
    CaseName{});

// The pixels of drawCircle's outline around (100, 50) for which `keep`
// holds, given as offsets from the centre.
template <typename Keep>
PixelSet circleOffsetsWhere(float radius, Keep keep) {
  // A device and screen of its own keep the reference circle off the screen under test. The circle
  // must fit around (100, 50), because pixels cut at an edge would be missing from the result; the
  // largest radius used, 32, stays clear of it.
  HeadlessDevice device;
  Screen screen(device);
  screen.setGraphicsMode();
  screen.drawCircle(100, 50, radius, 15);
  PixelSet kept;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (screen.pixel(x, y) != 0 && keep(x - 100, y - 50)) kept.insert({x - 100, y - 50});
    }
  }
  return kept;
}

TEST_F(ShapesTest, ArcFromZeroToAQuarterTurnIsTheUpperRightQuarter) {
  // Radius 2 is left out on purpose: its quarter also takes (-1, -2), left of the top, as
  // RadiusTwoQuarter records, and would fail the dx >= 0 filter.
  for (const float radius : {1.0f, 3.0f, 8.0f, 17.0f, 32.0f}) {
    screen.clearScreen();
    screen.drawArc(100, 50, radius, 12, 0, kPi / 2);
    EXPECT_EQ(litPixels(),
              around({100, 50}, circleOffsetsWhere(radius, [](int dx, int dy) { return dx >= 0 && dy <= 0; })))
        << "radius " << radius;
  }
}

TEST_F(ShapesTest, ArcFromZeroToAFullTurnIsTheWholeCircle) {
  // An end of exactly one turn must not be reduced to 0, or start and end would coincide and light
  // one pixel, as in StartEqualsEndAtZero.
  screen.drawArc(100, 50, 20, 12, 0, 2 * kPi);
  EXPECT_EQ(litPixels(), around({100, 50}, circleOffsetsWhere(20, [](int, int) { return true; })));
}

TEST_F(ShapesTest, NegativeAngleIsTheSameDirectionOneTurnLater) {
  // -pi / 2 plus a full turn is 3 pi / 2, straight down, so both calls describe the lower right
  // part and stop 0.25 short of the rightmost point.
  screen.drawArc(100, 50, 20, 12, -kPi / 2, -0.25f);
  const PixelSet negative = litPixels();
  screen.clearScreen();
  screen.drawArc(100, 50, 20, 12, 3 * kPi / 2, 2 * kPi - 0.25f);
  EXPECT_FALSE(negative.empty());
  EXPECT_EQ(litPixels(), negative);
}

TEST_F(ShapesTest, ArcAcrossTheEdgeShowsItsVisiblePart) {
  // The reference is drawn well inside the screen and moved by 214, the distance from x = 100 to x
  // = 314. Columns beyond 319 drop out in movedAcross.
  screen.drawArc(100, 100, 10, 12, 0.2f, 2.5f);
  const PixelSet visible = movedAcross(litPixels(), 214);
  screen.clearScreen();

  screen.drawArc(314, 100, 10, 12, 0.2f, 2.5f);

  EXPECT_FALSE(visible.empty());
  EXPECT_EQ(litPixels(), visible);
}

// The call is stored as a function of the screen, so that one table can hold different shapes and
// run them on the fixture's own screen.
struct ShapeFault {
  const char* name;
  std::function<void(Screen&)> draw;
  const char* fault;
};
void PrintTo(const ShapeFault& c, std::ostream* os) { *os << c.name; }

class ShapeFaultTest : public ::testing::TestWithParam<ShapeFault>, protected HeadlessGraphics {};

TEST_P(ShapeFaultTest, StopsTheProgramWithItsMessage) {
  EXPECT_EQ(faultOf([&] { GetParam().draw(screen); }), GetParam().fault);
}

// A radius below zero is an illegal call, while one too large for 16 bits is an overflow.
// Non-finite values differ by argument: an angle that is infinite or not a number is an illegal
// call, but an infinite centre overflows like any coordinate out of range.
INSTANTIATE_TEST_SUITE_P(
    Faults, ShapeFaultTest,
    ::testing::Values(
        ShapeFault{"CircleNegativeRadius", [](Screen& s) { s.drawCircle(100, 100, -1, 15); }, "Illegal function call"},
        ShapeFault{"CircleRadiusAbove32767", [](Screen& s) { s.drawCircle(100, 100, 32768, 15); }, "Overflow"},
        ShapeFault{"ArcNegativeRadius", [](Screen& s) { s.drawArc(100, 100, -3, 15, 0, 1); }, "Illegal function call"},
        ShapeFault{"ArcRadiusAbove32767", [](Screen& s) { s.drawArc(100, 100, 40000, 15, 0, 1); }, "Overflow"},
        ShapeFault{"ArcStartNotANumber", [](Screen& s) { s.drawArc(100, 100, 5, 15, std::nanf(""), 1); },
                   "Illegal function call"},
        ShapeFault{"ArcEndInfinite", [](Screen& s) { s.drawArc(100, 100, 5, 15, 0, kInfinity); },
                   "Illegal function call"},
        ShapeFault{"CircleCentreInfinite", [](Screen& s) { s.drawCircle(-kInfinity, 100, 5, 15); }, "Overflow"},
        ShapeFault{"FillColourAbove255", [](Screen& s) { s.floodFill(10, 10, 256, 4); }, "Illegal function call"}),
    CaseName{});

// --- Flood fill ---

TEST_F(ShapesTest, FillBelowALineInTheFillColourStaysBelowIt) {
  screen.drawLine(0, 175, 319, 175, 2);
  // Colour 4 would be the border but is nowhere, so only the row already in colour 2 can stop the
  // fill. Rows 0 to 174 must stay black.
  screen.floodFill(0, 176, 2, 4);  // no pixel of colour 4 anywhere
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      ASSERT_EQ(screen.pixel(x, y), y >= 175 ? 2 : 0) << "at " << x << ", " << y;
    }
  }
}

TEST_F(ShapesTest, FillGoesOnFromAFirstRunAlreadyInTheFillColour) {
  screen.drawLine(0, 100, 319, 100, 2);
  // The start row is already entirely in the fill colour. That stops a fill arriving from
  // elsewhere, as in the test above, but must not stop the first run, which has to spread both up
  // and down.
  screen.floodFill(5, 100, 2, 4);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) ASSERT_EQ(screen.pixel(x, y), 2) << "at " << x << ", " << y;
  }
}

TEST_F(ShapesTest, FillStartedOnTheBorderColourOrOffTheScreenChangesNothing) {
  screen.drawCircle(100, 100, 20, 4);
  const auto before = screen.picture().pixels;
  // 100 + 20 puts the start exactly on the outline. The other two starts are one column left of
  // the screen and one row below it, and raise no fault.
  screen.floodFill(120, 100, 2, 4);  // the circle's rightmost point
  screen.floodFill(-1, 100, 2, 4);
  screen.floodFill(100, 200, 2, 4);
  EXPECT_EQ(screen.picture().pixels, before);
}

TEST_F(ShapesTest, FillPaintsTheInsideOfAnOutlineAndNothingElse) {
  screen.drawLine(10, 10, 60, 10, 4);
  screen.drawLine(60, 10, 60, 40, 4);
  screen.drawLine(60, 40, 10, 40, 4);
  screen.drawLine(10, 40, 10, 10, 4);
  // The wall leaves rows 36 to 39 open. The fill starts left of it and has to pass through that
  // gap and climb again to reach the right-hand part.
  screen.drawLine(30, 10, 30, 35, 4);  // a wall from the top, open at the bottom

  screen.floodFill(20, 20, 9, 4);

  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const bool outline = ((y == 10 || y == 40) && x >= 10 && x <= 60) ||
                           ((x == 10 || x == 60) && y >= 10 && y <= 40) || (x == 30 && y >= 10 && y <= 35);
      const bool inside = x > 10 && x < 60 && y > 10 && y < 40 && !outline;
      ASSERT_EQ(screen.pixel(x, y), outline ? 4 : inside ? 9 : 0) << "at " << x << ", " << y;
    }
  }
}

// Where no pixel has the fill colour yet, the fill reaches every pixel joined
// to the start through left, right, up and down steps off the border.
PixelSet joinedTo(Pixel start, const Screen& screen, std::uint8_t border) {
  // A breadth-first search, independent of the fill being tested. The start counts as reached
  // without a look at its colour, so it must be on the screen and off the border.
  PixelSet reached{start};
  std::queue<Pixel> waiting;
  waiting.push(start);
  while (!waiting.empty()) {
    const Pixel p = waiting.front();
    waiting.pop();
    for (const Pixel next : {Pixel{p.x - 1, p.y}, Pixel{p.x + 1, p.y}, Pixel{p.x, p.y - 1}, Pixel{p.x, p.y + 1}}) {
      // The bounds come first, so pixel is asked just for places on the screen.
      if (next.x < 0 || next.x >= kScreenWidth || next.y < 0 || next.y >= kScreenHeight) continue;
      // insert reports whether the pixel is new. Marking it here, before it is queued, lets each
      // pixel enter the queue once, and so the loop ends.
      if (screen.pixel(next.x, next.y) == border || !reached.insert(next).second) continue;
      waiting.push(next);
    }
  }
  return reached;
}

TEST_F(ShapesTest, FillOfAScatteredBorderReachesEveryJoinedPixel) {
  // The seed is fixed, but the standard leaves the algorithm of bernoulli_distribution open, so
  // the scatter may differ between standard libraries. That is why the expected set is computed
  // from the picture and not written down.
  std::mt19937 random(1234);
  std::bernoulli_distribution isBorder(0.4);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (isBorder(random)) screen.setPixel(static_cast<float>(x), static_cast<float>(y), 4);
    }
  }
  // The start may have been given the border colour, and then the fill would do nothing; it is set
  // back to black.
  screen.setPixel(160, 100, 0);
  const PixelSet expected = joinedTo({160, 100}, screen, 4);
  // Guards against a scatter that shuts the start into a tiny pocket, where the comparison would
  // show little.
  ASSERT_GT(expected.size(), 100u);

  screen.floodFill(160, 100, 7, 4);

  // Colour 7 comes from the fill alone, so comparing the sets finds both missed pixels and leaks
  // through the border.
  PixelSet filled;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (screen.pixel(x, y) == 7) filled.insert({x, y});
    }
  }
  EXPECT_EQ(filled, expected);
}

// --- An arc that ends past a full turn ---

struct PastAFullTurn {
  const char* name;
  float startAngle, endAngle;  // the end above 2 pi as a single
};
void PrintTo(const PastAFullTurn& c, std::ostream* os) { *os << c.name; }

class ArcPastAFullTurnTest : public ::testing::TestWithParam<PastAFullTurn> {
 protected:
  // The same single-precision value as 2 * kPi, so the first piece below ends exactly at a full
  // turn.
  static constexpr float kFullTurn = 6.2831855f;  // 2 pi as a single
  // The device is declared before the screen because members are built in that order, and the
  // screen is constructed from the device.
  struct OwnScreen {
    HeadlessDevice device;
    Screen screen{device};
  };
  // Setting graphics mode again blanks the picture, so one screen can be used for radius after
  // radius without older arcs showing.
  static Screen& fresh(OwnScreen& own) {
    own.screen.setGraphicsMode();
    return own.screen;
  }
  OwnScreen arc;
  OwnScreen pieces;
};

// An explosion's fragment can end just past a full turn. The arc runs from
// its start angle on through the rightmost point: the arc up to the full
// turn and, past it, the arc from 0; at every radius a fragment reaches, 0 to
// 32, never more than a short arc.
TEST_P(ArcPastAFullTurnTest, IsTheShortArcThroughTheRightmostPoint) {
  const PastAFullTurn& c = GetParam();
  constexpr int kLargestRadius = 32;
  constexpr float kCentreX = 160;
  constexpr float kCentreY = 100;
  constexpr std::int16_t kColour = 120;
  for (int radius = 0; radius <= kLargestRadius; ++radius) {
    const auto r = static_cast<float>(radius);
    fresh(arc).drawArc(kCentreX, kCentreY, r, kColour, c.startAngle, c.endAngle);
    Screen& expected = fresh(pieces);
    expected.drawArc(kCentreX, kCentreY, r, kColour, c.startAngle, kFullTurn);
    // Both values are singles within a factor of two of each other, so the subtraction is exact:
    // 6.2999997 leaves about 0.0168 past the turn.
    expected.drawArc(kCentreX, kCentreY, r, kColour, 0, c.endAngle - kFullTurn);
    ASSERT_EQ(arc.screen.picture().pixels, pieces.screen.picture().pixels) << "radius " << radius;

    // The pieces have been compared by now, so their screen is reused to count the pixels of a
    // full circle of this radius.
    fresh(pieces).drawCircle(kCentreX, kCentreY, r, kColour);
    const int circle = pixelsOfColour(pieces.screen.picture(), kColour);
    // The arcs are at most about half a radian, under a twelfth of a turn, so a quarter of the
    // circle is a generous bound. The added 2 matters at small radii: at radius 0 the circle has
    // one pixel and 1 / 4 is 0. An arc taken the long way round would exceed the bound at larger
    // radii.
    EXPECT_LE(pixelsOfColour(arc.screen.picture(), kColour), circle / 4 + 2) << "radius " << radius;
  }
}

// Start angles are randomUnit() * 5.8 and arc lengths randomUnit() / 2, each
// below its bound by at least 2^-24 of it.
INSTANTIATE_TEST_SUITE_P(Fragments, ArcPastAFullTurnTest,
                         ::testing::Values(PastAFullTurn{"LongestAtTheLatestStart", 5.7999997f, 6.2999997f},
                                           PastAFullTurn{"JustPastTheTurn", 6.0f, 6.2832f},
                                           PastAFullTurn{"StartingAtTheTurn", 6.28f, 6.29f}),
                         CaseName{});

}  // namespace
}  // namespace kestovan
