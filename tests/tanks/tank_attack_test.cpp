#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>

#include "core/battlefield_layout.h"
#include "game/ending.h"
#include "support/case_name.h"
#include "support/event_log.h"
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

// --- A tank pushed off the right edge ---

// A flying rock lies left of x 319, or its shot has ended, and the tank
// backs off only from a rock less than 20 pixels in front of it: no tank
// gets further than 339.
struct PushedTank {
  const char* name;
  float pushedTo;  // the tank's x when the rock lets it go
};
void PrintTo(const PushedTank& c, std::ostream* os) { *os << c.name; }

class PushedTankTest : public TankTest, public ::testing::WithParamInterface<PushedTank> {
 protected:
  // A rock just in front of the tank, frame after frame, pushes it right;
  // `everyFrame` looks at each frame on the way.
  void pushTo(
      float x, const std::function<void()>& everyFrame = [] {}) {
    while (state().tankX < x) {
      state().rockX = state().tankX - 10;
      game.runFrames(1);
      everyFrame();
    }
    state().rockX = 0;
  }
};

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

// The tank passes the red castle, leaves the screen over its right edge cut
// to the screen (nothing of it wraps into the next rows), and comes back to
// the same pixel once the rock is gone, leaving no trace.
TEST_P(PushedTankTest, ComesBackToWhereItWasWithoutATrace) {
  // Beyond every red castle (its right edge is at most 300), so that the
  // tank has done all it will ever do to the castle's rows.
  constexpr float kPastTheCastle = 305;
  pushTo(kPastTheCastle);
  const float backAt = std::floor(state().tankX);
  const Picture beforeTheEdge = picture();

  bool sawItCut = false;
  pushTo(GetParam().pushedTo, [&] {
    const int left = static_cast<int>(std::floor(state().tankX));
    if (left <= 309 || left >= kScreenWidth) return;
    sawItCut = true;
    ASSERT_TRUE(showsSprite(picture(), state().tankSprite, left, kTankTop)) << left;
    for (int y = kTankTop; y <= kGroundLine; ++y) {
      for (int x = 0; x < 15; ++x) ASSERT_EQ(picture().pixel(x, y), beforeTheEdge.pixel(x, y)) << x << ", " << y;
    }
  });
  EXPECT_TRUE(sawItCut);
  if (std::floor(state().tankX) >= kScreenWidth) {
    for (int y = kTankTop; y < kGroundLine; ++y) {
      for (int x = static_cast<int>(backAt) + 11; x < kScreenWidth; ++x) {
        ASSERT_EQ(picture().pixel(x, y), 0) << x << ", " << y;
      }
    }
  }

  while (std::floor(state().tankX) > backAt) game.runFrames(1);
  EXPECT_EQ(state().tankActive, 1);
  EXPECT_TRUE(lowerPictureEqual(picture(), beforeTheEdge));
}

TEST_P(PushedTankTest, HitWhereItStandsLeavesNothingOfItAndANewTankComes) {
  pushTo(GetParam().pushedTo);
  EventLog events;
  game.game->watcher = &events;
  GameState& s = state();
  const float hitX = s.tankX;
  s.shotActive = 1;
  s.flightTime = 0;
  s.startX = hitX + 5;  // inside the tank's box, above the ground
  s.startY = 170;

  game.runFrames(1);

  ASSERT_EQ(events.explosions.size(), 1u);
  EXPECT_EQ(events.explosions[0].centreX, hitX);
  EXPECT_EQ(events.explosions[0].size, 30);
  EXPECT_EQ(s.tankActive, 1);
  EXPECT_EQ(s.tankX, s.redCastleX - 12.5f);
  for (int y = kTankTop; y < kGroundLine; ++y) {
    for (int x = static_cast<int>(s.redCastleX) + 16; x < kScreenWidth; ++x) {
      ASSERT_EQ(game.screen.pixel(x, y), 0) << x << ", " << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Distances, PushedTankTest,
                         ::testing::Values(PushedTank{"PartlyOffTheScreen", 312.5f},
                                           PushedTank{"WhollyOffTheScreen", 330},
                                           PushedTank{"AsFarAsAFlyingRockCanPush", 338.9f}),
                         CaseName{});

// --- The death ray ---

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

// --- Keys pressed while the tank fires ---

struct KeyWhileFiring {
  const char* name;
  Input input;
  std::uint32_t ticksIntoTheFiring;  // counted from the start of the firing frame
  bool endsTheFiringPause;
  bool endsTheMelting;  // at its first step
};
void PrintTo(const KeyWhileFiring& c, std::ostream* os) { *os << c.name; }

class KeyWhileFiringTest : public ::testing::TestWithParam<KeyWhileFiring> {
 protected:
  // Frames up to the one in which the tank fires.
  void SetUp() override {
    game.setUpBattlefield();
    do {
      game.runFrames(1);
    } while (game.state().tankX > game.state().blueCastleX + 60);
  }
  HeadlessGame game;
};

// Nothing reads the keyboard while the tank fires, so the key waits: it
// cuts the tank's one-second pause short if pressed during it, the main loop
// never sees it (the game is lost, not quit, and F1 starts no shot), the lost
// game's pause lasts its full second because the key was waiting before it
// began, and the first melting step reads it.
TEST_P(KeyWhileFiringTest, WaitsForTheFirstMeltingStep) {
  const KeyWhileFiring& c = GetParam();
  // The longest firing: a tick wait, 18 ticks of pause, 30 of flicker and
  // 50 explosion frames.
  constexpr std::uint32_t kLongestFiringTicks = 1 + 18 + 30 + 50;
  constexpr std::uint32_t kEndingPauseTicks = 18;
  const std::uint32_t start = game.device.elapsedTicks();
  game.device.schedule(start + c.ticksIntoTheFiring, c.input);

  game.runFrames(1);
  const std::uint32_t firingTicks = game.device.elapsedTicks() - start;
  EXPECT_EQ(game.state().outcome, kLost);
  EXPECT_EQ(game.state().shotActive, 0);
  if (c.endsTheFiringPause) {
    EXPECT_LT(firingTicks, kLongestFiringTicks - 10);
  } else {
    EXPECT_GE(firingTicks, kLongestFiringTicks - 1);
  }

  const std::uint32_t endingStart = game.device.elapsedTicks();
  const std::optional<ProgramEnded> ended = endingOf([&] { playEnding(*game.game); });
  ASSERT_TRUE(ended.has_value());
  EXPECT_EQ(ended->exitCode, 0);
  if (c.endsTheMelting) {
    EXPECT_EQ(game.state().meltStep, 1);
    EXPECT_NEAR(game.device.elapsedTicks() - endingStart, kEndingPauseTicks, 1);
  } else {
    EXPECT_GT(game.state().meltStep, 3000);
  }
}

constexpr Input keyInput(Key key) { return Input{InputKind::Key, key}; }
constexpr Input kShiftAlone{InputKind::Modifier, {}};

INSTANTIATE_TEST_SUITE_P(
    Moments, KeyWhileFiringTest,
    ::testing::Values(KeyWhileFiring{"EscDuringThePause", keyInput(keys::kEsc), 5, true, true},
                      KeyWhileFiring{"LetterDuringThePause", keyInput(keys::character('x')), 5, true, false},
                      KeyWhileFiring{"ShiftDuringThePauseLeavesNoKey", kShiftAlone, 5, true, false},
                      KeyWhileFiring{"EscDuringTheFlicker", keyInput(keys::kEsc), 30, false, true},
                      KeyWhileFiring{"F1DuringTheFlicker", keyInput(keys::kF1), 30, false, false},
                      KeyWhileFiring{"EscDuringTheExplosion", keyInput(keys::kEsc), 70, false, true}),
    CaseName{});

}  // namespace
}  // namespace kestovan::testing
