/*
 * Steps the moon over a headless battlefield and checks both the game state and the pixels. Each
 * step adds half a degree, erases the circle at the previous place and draws one at the new place,
 * on an orbit of radius 30 around (180, 45). The fixture sets up the battlefield before each test,
 * and the position tests reuse it to compare coordinates exactly, without a tolerance.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ostream>
#include <utility>

#include "scene/scene.h"
#include "support/case_name.h"
#include "support/headless_game.h"

namespace kestovan::testing {
namespace {

// The twelve pixels of a circle of radius 2 around its centre.
constexpr std::array<std::pair<int, int>, 12> kRadius2Circle{{
    {2, 0},
    {-2, 0},
    {0, 2},
    {0, -2},
    {2, 1},
    {2, -1},
    {-2, 1},
    {-2, -1},
    {1, 2},
    {1, -2},
    {-1, 2},
    {-1, -2},
}};

constexpr std::uint8_t kMoonColour = 8;

class MoonTest : public ::testing::Test {
 protected:
  void SetUp() override { game.setUpBattlefield(); }
  // This member hides the scene's function of the same name, so the call has to be qualified.
  void stepMoon() { kestovan::stepMoon(*game.game); }
  void expectCircle(int centreX, int centreY, std::uint8_t colour) {
    for (const auto& [dx, dy] : kRadius2Circle) {
      EXPECT_EQ(game.screen.pixel(centreX + dx, centreY + dy), colour) << centreX + dx << ", " << centreY + dy;
    }
  }
  HeadlessGame game;
};

TEST_F(MoonTest, FirstStepErasesAtTheStartPointAndDrawsHalfADegreeOn) {
  // Paints the start point white first; on pixels that were already 0, the check for erasing would
  // prove nothing.
  for (const auto& [dx, dy] : kRadius2Circle)
    game.screen.setPixel(static_cast<float>(255 + dx), static_cast<float>(45 + dy), colours::kWhite);
  stepMoon();
  const GameState& s = game.state();
  EXPECT_EQ(s.moonAngle, 0.5f);
  EXPECT_EQ(s.moonRadians, static_cast<float>(0.5 * 0.017453292522222223));
  // cos(0.5 degrees) * 30 + 180 is about 209.999 and 45 - sin(0.5 degrees) * 30 about 44.738, so
  // the circle lands on pixel (210, 45).
  EXPECT_NEAR(s.moonX, 210.0, 0.002);
  EXPECT_NEAR(s.moonY, 44.74, 0.005);
  EXPECT_EQ(s.prevMoonX, s.moonX);
  EXPECT_EQ(s.prevMoonY, s.moonY);
  expectCircle(255, 45, 0);
  expectCircle(210, 45, kMoonColour);
}

TEST_F(MoonTest, EachStepErasesTheMoonDrawnBefore) {
  // At 30 degrees the moon is near (206, 30), 15 rows above its first place, so the two circles
  // share no pixels.
  for (int step = 0; step < 60; ++step) stepMoon();  // 30 degrees: well away from the first place
  const GameState& s = game.state();
  EXPECT_EQ(s.moonAngle, 30);
  expectCircle(210, 45, 0);
  expectCircle(static_cast<int>(std::nearbyint(s.moonX)), static_cast<int>(std::nearbyint(s.moonY)), kMoonColour);
}

// 719 steps of 0.5 give 359.5. The next one must give 0 and not 360, with the centre back at
// exactly (210, 45).
TEST_F(MoonTest, FullOrbitTakes720StepsAndStartsOver) {
  for (int step = 0; step < 719; ++step) stepMoon();
  EXPECT_EQ(game.state().moonAngle, 359.5f);
  stepMoon();
  const GameState& s = game.state();
  EXPECT_EQ(s.moonAngle, 0);
  EXPECT_EQ(s.moonX, 210);
  EXPECT_EQ(s.moonY, 45);
  stepMoon();
  EXPECT_EQ(game.state().moonAngle, 0.5f);
}

// The moon's centre, its cosine and sine taken in extended precision and the
// whole expression rounded to a single once.
struct MoonAt {
  const char* name;
  int steps;
  float moonX, moonY;
};
void PrintTo(const MoonAt& c, std::ostream* os) { *os << c.name; }

class MoonPositionTest : public MoonTest, public ::testing::WithParamInterface<MoonAt> {};

TEST_P(MoonPositionTest, IsRoundedOnceFromTheExactExpression) {
  for (int step = 0; step < GetParam().steps; ++step) stepMoon();
  EXPECT_EQ(game.state().moonX, GetParam().moonX);
  EXPECT_EQ(game.state().moonY, GetParam().moonY);
}

// Two steps make a degree: 181 steps are 90.5 degrees, where the cosine has just turned negative
// and x drops below 180. 400 steps are 200 degrees, where the sine is negative and y is greater
// than 45.
INSTANTIATE_TEST_SUITE_P(Steps, MoonPositionTest,
                         ::testing::Values(MoonAt{"HalfADegree", 1, 209.998856f, 44.738205f},
                                           MoonAt{"FiveAndAHalfDegrees", 11, 209.861893f, 42.1246262f},
                                           MoonAt{"JustPastTheTop", 181, 179.738205f, 15.0011425f},
                                           MoonAt{"TwoHundredDegrees", 400, 151.809219f, 55.2606049f}),
                         CaseName{});

TEST_F(MoonTest, EveryAngleOfTheOrbitIsRoundedOnceFromTheExtendedExpression) {
  const GameState& s = game.state();
  for (int step = 1; step <= 720; ++step) {
    stepMoon();
    // Widening first selects the long double cosine and sine and keeps the sums in that type,
    // leaving the cast to float as the single rounding. Step 720 covers the angle that has wrapped
    // to 0.
    const long double radians = s.moonRadians;
    ASSERT_EQ(s.moonX, static_cast<float>(std::cos(radians) * 30 + 180)) << "step " << step;
    ASSERT_EQ(s.moonY, static_cast<float>(45 - std::sin(radians) * 30)) << "step " << step;
  }
}

}  // namespace
}  // namespace kestovan::testing
