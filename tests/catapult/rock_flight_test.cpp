#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <set>

#include "catapult/catapult.h"
#include "core/battlefield_layout.h"
#include "support/case_name.h"
#include "support/event_log.h"
#include "support/headless_game.h"
#include "support/open_field.h"

namespace kestovan {
namespace {

using testing::aimRock;
using testing::CaseName;
using testing::EventLog;
using testing::HeadlessGame;
using testing::Pixel;
using testing::rockDotAt;
using testing::setUpOpenField;

constexpr int kCastleTop = static_cast<int>(layout::kCastleTop);
constexpr int kTankTop = static_cast<int>(layout::kTankTop);
constexpr int kGroundLine = static_cast<int>(layout::kGroundTop);

class RockFlightTest : public ::testing::Test {
 protected:
  void SetUp() override { setUpOpenField(game, events); }

  void aim(float angleDegrees, float velocity, float wind, float startX = 21, float startY = 157) {
    aimRock(game.state(), angleDegrees, velocity, wind, startX, startY);
  }

  // Steps the rock until its shot ends; returns the number of steps.
  int flyToTheEnd() {
    constexpr int kLongestFlight = 1000;
    int steps = 0;
    while (game.state().shotActive == 1 && steps < kLongestFlight) {
      stepRock(*game.game);
      ++steps;
    }
    return steps;
  }

  HeadlessGame game;
  EventLog events;
};

struct Flight {
  const char* name;
  float angleDegrees;
  float velocity;
  float wind;
  int steps;          // the step that ends the shot
  bool explodes;      // on the ground; otherwise the shot ends at an edge
  float impactX = 0;  // where it meets the ground
};
void PrintTo(const Flight& c, std::ostream* os) { *os << c.name; }

class RockFlightPathTest : public RockFlightTest, public ::testing::WithParamInterface<Flight> {};

TEST_P(RockFlightPathTest, EndsInTheRightStepAndPlace) {
  const Flight& flight = GetParam();
  aim(flight.angleDegrees, flight.velocity, flight.wind);

  EXPECT_EQ(flyToTheEnd(), flight.steps);

  const GameState& s = game.state();
  EXPECT_EQ(s.shotActive, 0);
  EXPECT_EQ(s.rockX, 0);
  EXPECT_EQ(s.rockY, 0);
  if (flight.explodes) {
    ASSERT_EQ(events.explosions.size(), 1u);
    const EventLog::Explosion& blast = events.explosions[0];
    EXPECT_NEAR(blast.centreX, flight.impactX, 0.05);
    EXPECT_GE(blast.centreY, 174);
    EXPECT_EQ(blast.size, 6);
    EXPECT_EQ(blast.green, 20);
    EXPECT_EQ(blast.blue, 0);
  } else {
    EXPECT_TRUE(events.explosions.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Flights, RockFlightPathTest,
                         ::testing::Values(Flight{"Angle45Velocity50", 45, 50, 0, 81, true, 303.8f},
                                           Flight{"Angle180LeavesAtTheLeftEdge", 180, 50, 0, 5, false},
                                           Flight{"Velocity0FallsStraightDown", 45, 0, 0, 26, true, 21},
                                           Flight{"Velocity0DriftsWithTheWind", 90, 0, -4, 26, true, 18.5f},
                                           Flight{"WindPushesOverTheRightEdge", 10, 100, 9.9f, 31, false}),
                         CaseName{});

TEST_F(RockFlightTest, RisesToAbout120AtAngle45Velocity50) {
  aim(45, 50, 0);
  float highest = 157;
  while (game.state().shotActive == 1) {
    stepRock(*game.game);
    if (game.state().shotActive == 1) highest = std::min(highest, game.state().rockY);
  }
  EXPECT_NEAR(highest, 120.6, 0.1);
}

TEST_F(RockFlightTest, FlightTimeIsARunningSumOfTenths) {
  aim(80, 60, 0);
  float expected = 0;
  for (int step = 0; step < 50; ++step) {
    stepRock(*game.game);
    expected += 0.1f;
    ASSERT_EQ(game.state().flightTime, expected) << "step " << step + 1;
  }
}

// Each step erases the previous dot in black, whatever lay under it, and
// draws the new one: the path stays behind as a black trail.
TEST_F(RockFlightTest, DrawsOnlyTheNewestDotAndLeavesABlackTrail) {
  constexpr std::int16_t kGrey = colours::kLightGrey;
  game.screen.fillBox(0, 0, 319, 199, kGrey);
  aim(60, 45, 2);
  std::set<Pixel> trail = rockDotAt(0, 0);  // the first step erases at (0, 0)
  for (int step = 0; step < 12; ++step) {
    stepRock(*game.game);
    const std::set<Pixel> dot = rockDotAt(game.state().rockX, game.state().rockY);
    if (step < 11) trail.insert(dot.begin(), dot.end());
  }
  const std::set<Pixel> newest = rockDotAt(game.state().rockX, game.state().rockY);

  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const std::uint8_t expected = newest.contains({x, y}) ? 12 : trail.contains({x, y}) ? 0 : kGrey;
      ASSERT_EQ(game.screen.pixel(x, y), expected) << "at " << x << ", " << y;
    }
  }
}

// One step with the rock exactly at a point (flight time 0 puts it at the
// launch point), around the boxes of a red castle at 200 and a tank.
struct ImpactCase {
  const char* name;
  float x;
  float y;
  float tankX;
  bool castleStanding;
  bool shotEnds;
  float blastSize;  // 0: no explosion
  float blastCentreX = 0;
  bool castleHit = false;
  bool tankHit = false;
};
void PrintTo(const ImpactCase& c, std::ostream* os) { *os << c.name; }

constexpr float kCastleX = 200;
constexpr float kTankX = 230.5f;

class RockImpactTest : public RockFlightTest, public ::testing::WithParamInterface<ImpactCase> {};

TEST_P(RockImpactTest, ActsOnTheFirstThingMet) {
  const ImpactCase& impact = GetParam();
  GameState& s = game.state();
  s.redCastleX = kCastleX;
  s.redCastleStanding = impact.castleStanding ? 1 : 0;
  s.tankX = impact.tankX;
  s.tankActive = 1;
  aim(90, 0, 0, impact.x, impact.y);

  stepRock(*game.game);

  EXPECT_EQ(s.shotActive, impact.shotEnds ? 0 : 1);
  EXPECT_EQ(s.redCastleStanding, impact.castleStanding && !impact.castleHit ? 1 : 0);
  EXPECT_EQ(s.tankActive, impact.tankHit ? 0 : 1);
  if (impact.blastSize == 0) {
    EXPECT_TRUE(events.explosions.empty());
  } else {
    ASSERT_EQ(events.explosions.size(), 1u);
    EXPECT_EQ(events.explosions[0].size, impact.blastSize);
    EXPECT_EQ(events.explosions[0].centreX, impact.blastCentreX);
    EXPECT_EQ(events.explosions[0].centreY, impact.y);
    EXPECT_EQ(events.explosions[0].green, impact.castleHit ? 0 : 20);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, RockImpactTest,
    ::testing::Values(
        ImpactCase{"GroundAtExactly174", 100, 174, kTankX, true, true, 6, 100},
        ImpactCase{"JustAboveTheGroundFliesOn", 100, 173.99f, kTankX, true, false, 0},
        ImpactCase{"CastleAtItsTopRightCorner", kCastleX + 15, 159, kTankX, true, true, 50, kCastleX + 15, true},
        ImpactCase{"CastleAtItsLeftEdge", kCastleX, 170, kTankX, true, true, 50, kCastleX, true},
        ImpactCase{"JustRightOfTheCastle", kCastleX + 15.01f, 170, kTankX, true, false, 0},
        ImpactCase{"JustAboveTheCastle", kCastleX + 5, 158.99f, kTankX, true, false, 0},
        ImpactCase{"TankAtItsTopRightCorner", kTankX + 10, 167, kTankX, true, true, 30, kTankX, false, true},
        ImpactCase{"TankAtItsLeftEdgeBlastsAtItsX", kTankX, 172, kTankX, true, true, 30, kTankX, false, true},
        ImpactCase{"JustAboveTheTank", kTankX + 5, 166.99f, kTankX, true, false, 0},
        ImpactCase{"GroundInsideTheCastleBoxSparesIt", kCastleX + 5, 174, kTankX, true, true, 6, kCastleX + 5},
        ImpactCase{"GroundInsideTheTankBoxSparesIt", kTankX + 5, 180, kTankX, true, true, 6, kTankX + 5},
        ImpactCase{"FallenCastleLetsTheRockThrough", kCastleX + 5, 165, kTankX, false, false, 0},
        ImpactCase{"FallenCastleHidesATankInItsBox", kCastleX + 5, 170, kCastleX, false, false, 0},
        ImpactCase{"StandingCastleIsHitBeforeATank", kCastleX + 5, 170, kCastleX, true, true, 50, kCastleX + 5, true},
        ImpactCase{"RightEdgeAtExactly319", 319, 100, kTankX, true, true, 0},
        ImpactCase{"LeftEdgeAtExactly1", 1, 100, kTankX, true, true, 0},
        ImpactCase{"JustInsideTheRightEdge", 318.99f, 100, kTankX, true, false, 0},
        ImpactCase{"JustInsideTheLeftEdge", 1.01f, 100, kTankX, true, false, 0},
        ImpactCase{"GroundHitBeyondTheRightEdge", 321, 176, kTankX, true, true, 6, 321}),
    CaseName{});

TEST_F(RockFlightTest, AnEndedShotLeavesNoDotAndZeroPosition) {
  aim(90, 0, 0, 319, 100);
  stepRock(*game.game);
  EXPECT_EQ(game.state().rockX, 0);
  EXPECT_EQ(game.state().rockY, 0);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) ASSERT_EQ(game.screen.pixel(x, y), 0) << x << ", " << y;
  }
}

// Impacts in a running game: the battlefield, its sprites and a tank that has
// rolled some way from the red castle.
class RockImpactInGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.game->watcher = &events;
    game.setUpBattlefield();
    game.runFrames(kFramesRolled);
  }

  // A rock that starts its flight at rest at (x, y): its first step meets
  // whatever is there.
  void dropRockAt(float x, float y) {
    GameState& s = game.state();
    s.startX = x;
    s.startY = y;
    s.velX = 0;
    s.velY = 0;
    s.wind = 0;
    s.flightTime = 0;
    s.shotActive = 1;
  }

  bool blackBetween(int left, int top, int right, int bottom) const {
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) {
        if (game.screen.pixel(x, y) != 0) return false;
      }
    }
    return true;
  }

  bool tankGoneFrom(float tankX) const {
    const int left = static_cast<int>(std::floor(tankX));
    return blackBetween(left, kTankTop, left + 10, kGroundLine - 1);
  }

  static constexpr int kFramesRolled = 40;
  HeadlessGame game;
  EventLog events;
};

TEST_F(RockImpactInGameTest, TankHitRemovesItAndTheNextTankComesInTheSameFrame) {
  const float hitTankX = game.state().tankX;
  ASSERT_EQ(game.state().tankActive, 1);
  ASSERT_FALSE(tankGoneFrom(hitTankX));

  dropRockAt(hitTankX + 5, 170);
  game.runFrames(1);

  ASSERT_EQ(events.explosions.size(), 1u);
  EXPECT_EQ(events.explosions[0].size, 30);
  EXPECT_TRUE(tankGoneFrom(hitTankX));
  EXPECT_EQ(game.state().tankActive, 1);
  EXPECT_EQ(game.state().tankX, game.state().redCastleX - 12.5f);
  EXPECT_EQ(game.state().outcome, kPlaying);
}

TEST_F(RockImpactInGameTest, CastleHitStopsTheTanksAndTheLastTankDecidesTheGame) {
  GameState& s = game.state();
  const float castleX = s.redCastleX;

  dropRockAt(castleX + 8, 165);
  game.runFrames(1);

  ASSERT_EQ(events.explosions.size(), 1u);
  EXPECT_EQ(events.explosions[0].size, 50);
  EXPECT_EQ(s.redCastleStanding, 0);
  EXPECT_TRUE(blackBetween(static_cast<int>(castleX), kCastleTop, static_cast<int>(castleX) + 15, kGroundLine - 1));
  EXPECT_EQ(s.tankActive, 1);
  EXPECT_EQ(s.outcome, kPlaying);

  game.runFrames(10);
  EXPECT_EQ(s.outcome, kPlaying) << "won while a tank is still on the field";
  const float lastTankX = s.tankX;
  EXPECT_LT(lastTankX, castleX - 12.5f) << "a new tank was sent";

  dropRockAt(lastTankX + 5, 170);
  game.runFrames(1);
  EXPECT_EQ(s.tankActive, 0);
  EXPECT_TRUE(tankGoneFrom(lastTankX));
  EXPECT_EQ(s.outcome, kWon);
}

// --- A ground hit far beyond an edge ---

struct OffScreenHit {
  const char* name;
  float previousX, previousY;  // the dot drawn by the step before
  float x, y;                  // where this step meets the ground
};
void PrintTo(const OffScreenHit& c, std::ostream* os) { *os << c.name; }

class OffScreenGroundHitTest : public ::testing::TestWithParam<OffScreenHit> {
 protected:
  // Two games alike up to the hit: `game` has the rock, `without` only the
  // erasing of its last dot.
  void SetUp() override {
    for (HeadlessGame* g : {&game, &without}) {
      g->setUpBattlefield();
      g->runFrames(3);
    }
    game.game->watcher = &events;
  }
  HeadlessGame game;
  HeadlessGame without;
  EventLog events;
};

// The explosion's rectangle lies wholly off the screen: it saves and puts
// back nothing, and the screen keeps everything but the rock's last dot.
TEST_P(OffScreenGroundHitTest, ExplodesOutOfSightAndLeavesTheScreenAsItWas) {
  const OffScreenHit& hit = GetParam();
  GameState& s = game.state();
  s.shotActive = 1;
  s.flightTime = 0;
  s.startX = hit.x;
  s.startY = hit.y;
  s.rockX = hit.previousX;
  s.rockY = hit.previousY;
  game.screen.drawCircle(hit.previousX, hit.previousY, 1, colours::kLightRed);
  without.screen.drawCircle(hit.previousX, hit.previousY, 1, colours::kBlack);

  stepRock(*game.game);

  ASSERT_EQ(events.explosions.size(), 1u);
  EXPECT_EQ(events.explosions[0].centreX, hit.x);
  EXPECT_EQ(events.explosions[0].size, 6);
  EXPECT_EQ(s.shotActive, 0);
  EXPECT_EQ(s.rockX, 0);
  EXPECT_EQ(s.rockY, 0);
  EXPECT_EQ(game.screen.picture().pixels, without.screen.picture().pixels);
  // The game goes on as if nothing had happened.
  game.runFrames(40);
  without.runFrames(40);
  EXPECT_EQ(game.screen.picture().pixels, without.screen.picture().pixels);
}

// The first is the end of a real shot: angle 8, velocity 79, no wind, from
// the launch point, passing a red castle that stands left of x 204. A rock
// reaches the ground at least 2.5 time units after its launch from x 21 and
// would have to move 8 pixels a step, so far beyond the left edge only a
// made-up flight lands.
INSTANTIATE_TEST_SUITE_P(Hits, OffScreenGroundHitTest,
                         ::testing::Values(OffScreenHit{"SevenBeyondTheRightEdge", 318.27835f, 173.55783f, 326.10147f,
                                                        175.08556f},
                                           OffScreenHit{"FarBeyondTheRightEdge", 312, 170, 400, 190},
                                           OffScreenHit{"FarBeyondTheLeftEdge", 3, 170, -20, 180},
                                           OffScreenHit{"BeyondTheLeftEdgeAndTheBottom", 2, 190, -40, 260}),
                         CaseName{});

}  // namespace
}  // namespace kestovan
