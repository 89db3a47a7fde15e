// The red castle's tanks: one at a time they roll towards the blue castle,
// back off from a rock just in front of them, and fire the death ray once
// they are close enough.
#include <cmath>

#include "core/battlefield_layout.h"
#include "core/tick_wait.h"
#include "effects/explosion.h"
#include "tanks/tanks.h"

namespace kestovan {

namespace {

using layout::kCastleTop;
using layout::kTankTop;
constexpr float kRollStep = 0.5f;
constexpr float kBackOffStep = -0.8f;

// Only the rock's x counts, flight or not: with no rock in flight rockX is 0,
// far outside the window.
bool rockJustInFront(const GameState& s) {
  constexpr float kWindowAhead = 20;
  constexpr float kWindowBehind = -1;
  const long double d = static_cast<long double>(s.tankX) - s.rockX;
  return d < kWindowAhead && d > kWindowBehind;
}

void roll(GameState& s) {
  if (rockJustInFront(s)) s.tankStep = kBackOffStep;
  s.prevTankX = s.tankX;
  s.tankX = s.tankX - s.tankStep;
}

// Palette entry 95 is the ray's alone: the line keeps its pixels, and the
// flicker and the final black are palette changes only.
void flickerDeathRay(Screen& screen, const GameState& s) {
  constexpr std::int16_t kRayColour = 95;
  constexpr std::int32_t kBrightRed = 60;
  constexpr int kFlickerTicks = 30;
  constexpr long double kRedLevels = 30;
  constexpr long double kDarkestRed = 30;
  const float rayStartX = std::floor(s.tankX) - 2;
  const float rayEndX = s.blueCastleX + layout::kCastleRightOffset;

  screen.setPaletteEntry(kRayColour, kBrightRed);
  screen.drawLine(rayStartX, kTankTop, rayEndX, layout::kBlueCastleHitY, kRayColour);
  for (int tick = 0; tick < kFlickerTicks; ++tick) {
    const auto red = static_cast<std::int32_t>(std::floor(screen.randomUnit() * kRedLevels + kDarkestRed));
    screen.setPaletteEntry(kRayColour, red);
    float tickStart = 0;
    waitNextTick(screen, tickStart);
  }
  screen.setPaletteEntry(kRayColour, 0);
}

void blowUpBlueCastle(Game& game) {
  std::int16_t green = 0;
  std::int16_t blue = 30;
  std::int16_t red = 0;
  float centreX = game.state.blueCastleX + layout::kCastleRightOffset;
  float centreY = layout::kBlueCastleHitY;
  float size = 50;
  explode(game, green, blue, red, centreX, centreY, size);
}

// tankX and prevTankX stay as they are: the drawing that follows puts the
// plain tank back over the firing one.
void fire(Game& game) {
  Screen& screen = game.screen;
  GameState& s = game.state;
  if (game.watcher != nullptr) game.watcher->tankFires(s);
  screen.placeSprite(s.firingTankSprite, std::floor(s.tankX), kTankTop, PlaceMode::Copy);
  screen.sleepSeconds(1);
  flickerDeathRay(screen, s);
  s.tankActive = 0;
  blowUpBlueCastle(game);
  // The castle's image stays: the explosion put back what it saved, castle
  // and ray included, and the game is lost in this frame.
  s.blueCastleStanding = 0;
}

// The xor placement blanks the copy the previous frame drew; the copy then
// draws the whole rectangle, black pixels included. A tank pushed past the
// right edge has both placements cut to the screen alike, so it slides off
// and back without leaving a trace.
void drawTank(Game& game) {
  Screen& screen = game.screen;
  const GameState& s = game.state;
  screen.placeSprite(s.tankSprite, std::floor(s.prevTankX), kTankTop, PlaceMode::Xor);
  screen.placeSprite(s.tankSprite, std::floor(s.tankX), kTankTop, PlaceMode::Copy);
}

}  // namespace

void sendTank(Game& game) {
  constexpr float kStartOffset = 12;
  GameState& s = game.state;
  s.tankActive = 1;
  s.tankX = s.redCastleX - kStartOffset;
  s.prevTankX = s.redCastleX - kStartOffset;
  game.screen.placeSprite(s.redCastleSprite, s.redCastleX, kCastleTop, PlaceMode::Copy);
  stepTank(game);
  if (game.watcher != nullptr) game.watcher->tankSent(s);
}

void stepTank(Game& game) {
  GameState& s = game.state;
  s.tankStep = kRollStep;
  if (s.tankX > s.blueCastleX + layout::kDeathRayReach) {
    roll(s);
  } else {
    fire(game);
  }
  drawTank(game);
}

}  // namespace kestovan
