// The rock's flight: where it is at this step's flight time, what it has met,
// and its dot on the screen.
#include <cmath>

#include "catapult/catapult.h"
#include "core/battlefield_layout.h"
#include "effects/explosion.h"
#include "platform/screen/colours.h"

namespace kestovan {

namespace {

constexpr float kFlightTimeStep = 0.1f;
constexpr float kWindFactor = 0.1f;
constexpr float kVerticalScale = 4.0f / 7.0f;  // the single nearest to 4/7

constexpr float kRockRadius = 1;
constexpr std::int16_t kRockColour = colours::kLightRed;
constexpr std::int16_t kEraseColour = colours::kBlack;

using layout::kCastleRightOffset;
using layout::kCastleTop;
using layout::kGroundHitY;
using layout::kTankRightOffset;
using layout::kTankTop;
constexpr float kRightEdgeX = 319;
constexpr float kLeftEdgeX = 1;

// The arguments of one impact's explosion. Passed by value, so every impact
// hands explode fresh variables of its own to change.
struct Blast {
  std::int16_t green = 0;
  std::int16_t blue = 0;
  std::int16_t red = 0;  // explode sets it to 63 itself
  float centreX = 0;
  float centreY = 0;
  float size = 0;
};

void explodeWith(Game& game, Blast blast) {
  explode(game, blast.green, blast.blue, blast.red, blast.centreX, blast.centreY, blast.size);
}

void tellShotEnded(Game& game, ShotEnd end) {
  if (game.watcher != nullptr) game.watcher->shotEnded(end, game.state);
}

void erasePreviousDot(Game& game) {
  game.screen.drawCircle(game.state.prevRockX, game.state.prevRockY, kRockRadius, kEraseColour);
}

// Recomputed from the launch state each step, never integrated, so the path
// does not depend on how many frames it took.
void computePosition(GameState& s) {
  const long double t = s.flightTime;
  const long double tSquared = std::pow(t, 2.0L);
  s.rockX = static_cast<float>((s.velX * t + s.startX) + tSquared * kWindFactor * s.wind);
  s.rockY = static_cast<float>((-t * s.velY + tSquared * 0.5L * s.gravity) * kVerticalScale + s.startY);
}

bool inCastleBox(const GameState& s) {
  return s.rockY >= kCastleTop && s.rockX >= s.redCastleX &&
         s.rockX <= static_cast<long double>(s.redCastleX) + kCastleRightOffset;
}

// The tank's x is fractional: its right edge is taken exactly, not as a
// single.
bool inTankBox(const GameState& s) {
  return s.rockY >= kTankTop && s.rockX >= s.tankX && s.rockX <= static_cast<long double>(s.tankX) + kTankRightOffset;
}

void hitGround(Game& game) {
  tellShotEnded(game, ShotEnd::Ground);
  GameState& s = game.state;
  s.shotActive = 0;
  explodeWith(game, {.green = 20, .centreX = s.rockX, .centreY = s.rockY, .size = 6});
  erasePreviousDot(game);
}

void hitRedCastle(Game& game) {
  tellShotEnded(game, ShotEnd::RedCastle);
  GameState& s = game.state;
  s.shotActive = 0;
  s.redCastleStanding = 0;
  explodeWith(game, {.green = 0, .centreX = s.rockX, .centreY = s.rockY, .size = 50});
  erasePreviousDot(game);
  game.screen.placeSprite(s.redCastleSprite, s.redCastleX, kCastleTop, PlaceMode::Xor);
}

void hitTank(Game& game) {
  tellShotEnded(game, ShotEnd::Tank);
  GameState& s = game.state;
  s.tankActive = 0;
  s.shotActive = 0;
  explodeWith(game, {.green = 20, .centreX = s.tankX, .centreY = s.rockY, .size = 30});
  erasePreviousDot(game);
  game.screen.placeSprite(s.tankSprite, std::floor(s.tankX), kTankTop, PlaceMode::Xor);
}

// Only the first match counts. Over a fallen castle the rock flies on, and
// the tank is not tested in that step even when the rock is in its box too.
void testImpacts(Game& game) {
  const GameState& s = game.state;
  if (s.rockY >= kGroundHitY) {
    hitGround(game);
  } else if (inCastleBox(s)) {
    if (s.redCastleStanding == 1) hitRedCastle(game);
  } else if (inTankBox(s)) {
    hitTank(game);
  }
}

// Made after the impacts whatever they found, so a hit beyond an edge has
// its dot erased a second time.
void testEdges(Game& game) {
  GameState& s = game.state;
  if (s.rockX >= kRightEdgeX || s.rockX <= kLeftEdgeX) {
    if (s.shotActive == 1) tellShotEnded(game, ShotEnd::Edge);
    s.shotActive = 0;
    erasePreviousDot(game);
  }
}

void drawRock(Game& game) {
  GameState& s = game.state;
  if (s.shotActive == 1) {
    erasePreviousDot(game);
    game.screen.drawCircle(s.rockX, s.rockY, kRockRadius, kRockColour);
  } else {
    s.rockX = 0;
    s.rockY = 0;
  }
}

}  // namespace

void stepRock(Game& game) {
  GameState& s = game.state;
  s.prevRockX = s.rockX;
  s.prevRockY = s.rockY;
  computePosition(s);
  testImpacts(game);
  testEdges(game);
  drawRock(game);
  s.flightTime += kFlightTimeStep;
}

}  // namespace kestovan
