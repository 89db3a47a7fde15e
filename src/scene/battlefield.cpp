// The background drawn once at start-up: planet, ground, both castles and the
// star field, with the moon's and the rock's starting values.
#include <array>
#include <cmath>

#include "core/battlefield_layout.h"
#include "platform/screen/colours.h"
#include "scene/scene.h"

namespace kestovan {

namespace {

using colours::kLightBlue;
using colours::kLightGreen;
using colours::kLightRed;
using colours::kRed;

using layout::kCastleTop;

// floor(randomUnit() * scale), a whole number below `scale`.
long double randomWhole(Screen& screen, long double scale) { return std::floor(screen.randomUnit() * scale); }

// Two sets of nested outlines one pixel apart make the disc, then the bands
// across it and the spot.
void drawPlanet(Screen& screen, GameState& s) {
  constexpr std::int16_t kDiscRadius = 8;
  for (s.discRadius = 1; s.discRadius <= kDiscRadius; ++s.discRadius) {
    screen.drawCircle(s.planetX, s.planetY, s.discRadius, kLightBlue);
    screen.drawCircle(s.planetX, s.planetY + 1, s.discRadius, kLightBlue);
  }

  struct Band {
    float fromX, toX, y;
    std::int16_t colour;
  };
  constexpr std::array kBands{Band{-8, 8, 0, kRed},  Band{-8, 8, -2, kLightRed}, Band{-7, 7, -3, kLightRed},
                              Band{-5, 5, -5, kRed}, Band{-8, 8, 3, kRed},       Band{-6, 6, 5, kRed}};
  for (const Band& band : kBands) {
    screen.drawLine(s.planetX + band.fromX, s.planetY + band.y, s.planetX + band.toX, s.planetY + band.y, band.colour);
  }

  screen.drawCircle(s.planetX + 2, s.planetY + 4, 2, kRed);
  screen.drawCircle(s.planetX + 2, s.planetY + 4, 1, kRed);
  screen.drawCircle(s.planetX + 3, s.planetY + 4, 1, kRed);
}

// No pixel has the border colour at this moment: the line, a run wholly in
// the fill colour already, is what keeps the fill below it.
void drawGround(Screen& screen) {
  constexpr std::int16_t kNoBorder = 1;
  screen.drawLine(0, layout::kGroundTop, kScreenWidth, layout::kGroundTop, kLightGreen);
  screen.floodFill(0, layout::kGroundTop + 1, kLightGreen, kNoBorder);
}

void placeRedCastle(Screen& screen, GameState& s) {
  constexpr long double kPlaces = 175;
  constexpr long double kLeftmost = 175;
  constexpr float kRightmost = 285;
  s.redCastleX = static_cast<float>(randomWhole(screen, kPlaces) + kLeftmost);
  if (s.redCastleX >= kRightmost) s.redCastleX = kRightmost;
  screen.placeSprite(s.redCastleSprite, s.redCastleX, kCastleTop, PlaceMode::Xor);
}

void scatterStars(Screen& screen, GameState& s) {
  constexpr std::int16_t kStars = 75;
  for (s.starIndex = 1; s.starIndex <= kStars; ++s.starIndex) {
    const auto x = static_cast<float>(randomWhole(screen, 319));
    const auto y = static_cast<float>(randomWhole(screen, 120) + 30);
    const auto colour = static_cast<std::int16_t>(std::floor(screen.randomUnit() * 15.0L + 15));
    screen.setPixel(x, y, colour);
  }
}

}  // namespace

void drawBattlefield(Game& game) {
  Screen& screen = game.screen;
  GameState& s = game.state;
  s.planetX = 180;
  s.planetY = 45;
  drawPlanet(screen, s);
  drawGround(screen);

  s.blueCastleX = layout::kBlueCastleX;
  screen.placeSprite(s.blueCastleSprite, s.blueCastleX, kCastleTop, PlaceMode::Xor);
  screen.seedRandom(screen.clockSeconds());
  placeRedCastle(screen, s);

  constexpr float kMoonStartOffset = 75;
  s.moonOrbitRadius = 30;
  s.moonAngle = 0;
  s.prevMoonX = s.planetX + kMoonStartOffset;
  s.prevMoonY = s.planetY;
  s.gravity = 9.8f;
  scatterStars(screen, s);
}

}  // namespace kestovan
