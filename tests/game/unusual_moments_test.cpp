// Moments that ordinary play meets rarely: a rock that meets the ground far
// beyond an edge, a tank pushed off the screen, an explosion's arc that ends
// past a full turn or its centre just past a half pixel, and keys pressed
// while the death ray fires.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>

#include "catapult/catapult.h"
#include "core/battlefield_layout.h"
#include "effects/explosion.h"
#include "game/ending.h"
#include "support/case_name.h"
#include "support/event_log.h"
#include "support/headless_game.h"
#include "support/screen_checks.h"

namespace kestovan::testing {
namespace {

constexpr int kTankTop = static_cast<int>(layout::kTankTop);
constexpr int kGroundLine = static_cast<int>(layout::kGroundTop);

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

// --- A tank pushed off the right edge ---

// A flying rock lies left of x 319, or its shot has ended, and the tank
// backs off only from a rock less than 20 pixels in front of it: no tank
// gets further than 339.
struct PushedTank {
  const char* name;
  float pushedTo;  // the tank's x when the rock lets it go
};
void PrintTo(const PushedTank& c, std::ostream* os) { *os << c.name; }

class PushedTankTest : public ::testing::TestWithParam<PushedTank> {
 protected:
  void SetUp() override {
    game.setUpBattlefield();
    game.runFrames(1);
  }
  GameState& state() { return game.state(); }
  // A rock just in front of the tank, frame after frame, pushes it right.
  void pushTo(float x) {
    while (state().tankX < x) {
      state().rockX = state().tankX - 10;
      game.runFrames(1);
    }
    state().rockX = 0;
  }
  // Rows 159 to the ground line right of x, as they stand now.
  bool rowsRightOfEqual(int x, const Picture& other) const {
    for (int y = static_cast<int>(layout::kCastleTop); y <= kGroundLine; ++y) {
      for (int px = x; px < kScreenWidth; ++px) {
        if (game.screen.pixel(px, y) != other.pixel(px, y)) return false;
      }
    }
    return true;
  }
  HeadlessGame game;
};

TEST_P(PushedTankTest, ComesBackToWhereItWasWithoutATrace) {
  // Beyond every red castle (its right edge is at most 300), so that the
  // tank has done all it will ever do to the castle's rows.
  constexpr float kPastTheCastle = 305;
  pushTo(kPastTheCastle);
  const float backAt = std::floor(state().tankX);
  const Picture beforeTheEdge = game.screen.picture();

  pushTo(GetParam().pushedTo);
  EXPECT_GT(std::floor(state().tankX), 309);
  while (std::floor(state().tankX) > backAt) game.runFrames(1);

  EXPECT_EQ(state().tankActive, 1);
  EXPECT_TRUE(rowsRightOfEqual(static_cast<int>(state().redCastleX) + 16, beforeTheEdge));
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

// --- An explosion's arc that ends past a full turn ---

struct PastAFullTurn {
  const char* name;
  float startAngle, endAngle;  // the end above 2 pi as a single
};
void PrintTo(const PastAFullTurn& c, std::ostream* os) { *os << c.name; }

class ArcPastAFullTurnTest : public ::testing::TestWithParam<PastAFullTurn> {
 protected:
  static constexpr float kFullTurn = 6.2831855f;  // 2 pi as a single
  Screen& fresh(HeadlessGame& g) {
    g.screen.setGraphicsMode();
    return g.screen;
  }
  HeadlessGame arc;
  HeadlessGame pieces;
};

// The explosion draws a fragment from its start angle on through the
// rightmost point: the arc up to the full turn and, past it, the arc from 0.
// Every radius a fragment reaches, 0 to 32, and never more than a short arc.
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
    expected.drawArc(kCentreX, kCentreY, r, kColour, 0, c.endAngle - kFullTurn);
    ASSERT_EQ(arc.screen.picture().pixels, pieces.screen.picture().pixels) << "radius " << radius;

    fresh(pieces).drawCircle(kCentreX, kCentreY, r, kColour);
    const int circle = pixelsOfColour(pieces.screen.picture(), kColour);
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

// --- An explosion centred just past a half pixel ---

struct JustPastAHalf {
  const char* name;
  float centreX, centreY, size;
  std::int16_t left, top, right, bottom;  // the saved rectangle
};
void PrintTo(const JustPastAHalf& c, std::ostream* os) { *os << c.name; }

class ExplosionJustPastAHalfTest : public ::testing::TestWithParam<JustPastAHalf> {
 protected:
  void SetUp() override { game.setUpBattlefield(); }
  HeadlessGame game;
};

// A tank's x runs in steps of 0.5 and 0.8 and so lands just past a half, as
// a rock's position can. The arcs are centred on the centre's nearest pixel,
// and the rectangle reaches exactly size pixels beyond it on every side,
// even where centre + size in single precision would round to the half
// below: no arc is drawn outside what is saved and put back.
TEST_P(ExplosionJustPastAHalfTest, SavesTheRectangleAroundTheArcsCentre) {
  const JustPastAHalf& c = GetParam();
  constexpr int kExplosions = 8;  // each seeded anew from the clock
  const auto before = game.screen.picture().pixels;
  for (int explosion = 0; explosion < kExplosions; ++explosion) {
    std::int16_t green = 20;
    std::int16_t blue = 0;
    std::int16_t red = 0;
    float centreX = c.centreX;
    float centreY = c.centreY;
    float size = c.size;
    explode(*game.game, green, blue, red, centreX, centreY, size);
    const auto& after = game.screen.picture().pixels;
    const auto changed = std::mismatch(before.begin(), before.end(), after.begin()).first - before.begin();
    ASSERT_EQ(changed, std::ssize(before)) << "explosion " << explosion << " left pixel " << changed % kScreenWidth
                                           << ", " << changed / kScreenWidth << " changed";
  }
  const GameState& s = game.state();
  EXPECT_EQ(s.explosionLeft, c.left);
  EXPECT_EQ(s.explosionTop, c.top);
  EXPECT_EQ(s.explosionRight, c.right);
  EXPECT_EQ(s.explosionBottom, c.bottom);
}

// Each centre is the single just above a half: one unit in its last place.
INSTANTIATE_TEST_SUITE_P(Centres, ExplosionJustPastAHalfTest,
                         ::testing::Values(JustPastAHalf{"TankHit", 238.50002f, 160, 30, 209, 130, 269, 190},
                                           JustPastAHalf{"GroundHit", 252.50002f, 174.5f, 6, 247, 168, 259, 180},
                                           JustPastAHalf{"RedCastleHit", 210.50002f, 120, 50, 161, 70, 261, 170},
                                           JustPastAHalf{"Downwards", 150, 100.50001f, 30, 120, 71, 180, 131}),
                         CaseName{});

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
