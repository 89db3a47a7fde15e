#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "core/battlefield_layout.h"
#include "support/case_name.h"
#include "support/headless_game.h"
#include "support/screen_checks.h"

namespace kestovan::testing {
namespace {

constexpr int kTankTop = static_cast<int>(layout::kTankTop);
constexpr int kCastleTop = static_cast<int>(layout::kCastleTop);
constexpr int kGroundLine = static_cast<int>(layout::kGroundTop);
constexpr float kBackOffStep = -0.8f;

// A battlefield whose first frame has sent a tank.
class TankTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.setUpBattlefield();
    game.runFrames(1);
  }
  GameState& state() { return game.state(); }
  const Picture& picture() { return game.screen.picture(); }
  bool showsTankAt(float x) {
    return showsSprite(picture(), state().tankSprite, static_cast<int>(std::floor(x)), kTankTop);
  }
  HeadlessGame game;
};

struct BackOffCase {
  const char* name;
  float d;  // tankX - rockX
  bool backsOff;
};
void PrintTo(const BackOffCase& c, std::ostream* os) { *os << c.name; }

class TankBackOffTest : public TankTest, public ::testing::WithParamInterface<BackOffCase> {};

TEST_P(TankBackOffTest, BacksOffOnlyWhileTheRockIsJustInFront) {
  const float before = state().tankX;
  state().rockX = before - GetParam().d;
  game.runFrames(1);
  const float step = GetParam().backsOff ? kBackOffStep : 0.5f;
  EXPECT_EQ(state().tankStep, step);
  EXPECT_EQ(state().prevTankX, before);
  EXPECT_EQ(state().tankX, before - step);
  EXPECT_TRUE(showsTankAt(state().tankX));
}

// The window is strict at both ends; only the rock's x counts, with or
// without a rock in flight.
const BackOffCase kBackOffs[] = {
    {"TwentyAheadRolls", 20, false}, {"JustInsideTheFrontBacksOff", 19.9f, true},
    {"RightAboveBacksOff", 0, true}, {"JustInsideTheBackBacksOff", -0.9f, true},
    {"OneBehindRolls", -1, false},   {"FarBehindRolls", -30, false},
    {"FarAheadRolls", 150, false},
};
INSTANTIATE_TEST_SUITE_P(Distances, TankBackOffTest, ::testing::ValuesIn(kBackOffs), CaseName{});

TEST_F(TankTest, RockHeldInFrontPushesTheTankBackEveryFrame) {
  for (int frame = 0; frame < 12; ++frame) {
    const float before = state().tankX;
    state().rockX = before - 10;
    game.runFrames(1);
    ASSERT_EQ(state().tankX, before - kBackOffStep) << "frame " << frame;
  }
  EXPECT_TRUE(showsTankAt(state().tankX));
}

TEST_F(TankTest, SendingATankDrawsTheRedCastleAgain) {
  const float redCastleX = state().redCastleX;
  game.screen.fillBox(redCastleX, kCastleTop, redCastleX + 15, kGroundLine - 1, colours::kLightGrey);
  state().tankActive = 0;  // as if a rock had destroyed it
  game.runFrames(1);
  EXPECT_TRUE(showsSprite(picture(), state().redCastleSprite, static_cast<int>(redCastleX), kCastleTop));
  EXPECT_EQ(state().tankActive, 1);
  EXPECT_EQ(state().tankX, redCastleX - 12.5f);
}

// Rows 150 and below hold the castles, the tanks' row and the ground; the
// moon and the stars never come down there.
bool lowerPictureEqual(const Picture& a, const Picture& b) {
  for (int y = 150; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (a.pixel(x, y) != b.pixel(x, y)) return false;
    }
  }
  return true;
}

// Pushed right, the tank passes the red castle, leaves the screen over its
// right edge, and comes back to the same pixel once the rock is gone.
TEST_F(TankTest, PushedOffTheRightEdgeAndBackLeavesNoTrace) {
  constexpr float kPastTheEdge = 326;  // wholly off: its left column beyond 319
  const auto pushUntil = [&](float x) {
    while (state().tankX < x) {
      state().rockX = state().tankX - 10;
      game.runFrames(1);
    }
  };
  pushUntil(300);
  const int backAt = static_cast<int>(std::floor(state().tankX));
  const Picture beforeTheEdge = picture();

  bool sawItCut = false;
  while (state().tankX < kPastTheEdge) {
    pushUntil(state().tankX + 0.1f);
    const int left = static_cast<int>(std::floor(state().tankX));
    if (left > 309 && left < 320) {
      sawItCut = true;
      // The part on the screen, and nothing wrapped into the next rows.
      ASSERT_TRUE(showsSprite(picture(), state().tankSprite, left, kTankTop)) << left;
      for (int y = kTankTop; y <= kGroundLine; ++y) {
        for (int x = 0; x < 15; ++x) ASSERT_EQ(picture().pixel(x, y), beforeTheEdge.pixel(x, y)) << x << ", " << y;
      }
    }
  }
  EXPECT_TRUE(sawItCut);
  for (int y = kTankTop; y < kGroundLine; ++y) {
    for (int x = backAt + 11; x < kScreenWidth; ++x) ASSERT_EQ(picture().pixel(x, y), 0) << x << ", " << y;
  }

  state().rockX = 0;
  while (std::floor(state().tankX) > static_cast<float>(backAt)) game.runFrames(1);
  EXPECT_TRUE(lowerPictureEqual(picture(), beforeTheEdge));
}

// An unhindered tank from its first step to the frame in which it fires.
class DeathRayTest : public TankTest {
 protected:
  void SetUp() override {
    TankTest::SetUp();
    game.device.onTickEnd = [this](std::uint32_t, const Picture& shown) { rayColours.push_back(shown.palette[95]); };
    framesToFire = game.runFrames(1000);
  }
  std::vector<Rgb6> rayColours;  // palette entry 95 at the end of every tick
  int framesToFire = 0;
};

TEST_F(DeathRayTest, FiresAtTheFiringDistanceAndLosesTheGame) {
  EXPECT_EQ(state().outcome, kLost);
  EXPECT_EQ(state().tankActive, 0);
  EXPECT_EQ(state().blueCastleStanding, 0);
  EXPECT_EQ(state().tankX, 75);
  EXPECT_EQ(state().prevTankX, 75.5f);
  EXPECT_TRUE(showsTankAt(75));  // the plain tank back in place of the firing one
}

TEST_F(DeathRayTest, RayTurnsBlackAndItsPixelsStay) {
  EXPECT_EQ(game.screen.paletteEntry(95), (Rgb6{0, 0, 0}));
  // From (floor(tankX) - 2, 167) to the blue castle's right edge at (30, 162):
  // one pixel a column, on the castle only at its end.
  EXPECT_EQ(pixelsOfColour(picture(), 95), 73 - 30 + 1);
  EXPECT_EQ(picture().pixel(73, 167), 95);
  EXPECT_EQ(picture().pixel(30, 162), 95);
  EXPECT_EQ(pixelsUnlikeSprite(picture(), state().blueCastleSprite, 15, kCastleTop), 1);
}

// Bright red, 30 ticks of darker reds, then black through the explosion.
TEST_F(DeathRayTest, RayFlickersForThirtyTicks) {
  const auto isFlicker = [](const Rgb6& c) { return c.red >= 30 && c.red <= 59 && c.green == 0 && c.blue == 0; };
  std::size_t first = 0;
  while (first < rayColours.size() && !isFlicker(rayColours[first])) ++first;
  ASSERT_LT(first + 30, rayColours.size());
  for (std::size_t tick = first; tick < first + 30; ++tick) EXPECT_TRUE(isFlicker(rayColours[tick])) << tick;
  for (std::size_t tick = first + 30; tick < rayColours.size(); ++tick) {
    ASSERT_EQ(rayColours[tick], (Rgb6{0, 0, 0})) << tick;
  }
  EXPECT_EQ(rayColours.size() - (first + 30), 50U);  // the blue castle's explosion
}

}  // namespace
}  // namespace kestovan::testing
