// The moon: one step along its orbit around the planet every frame.
#include <cmath>

#include "platform/screen/colours.h"
#include "scene/scene.h"

namespace kestovan {

using colours::kBlack;
using colours::kDarkGrey;

void stepMoon(Game& game) {
  // 3.141592654 / 180 as the game has always used it, not the exact pi / 180.
  constexpr double kDegreesToRadians = 0.017453292522222223;
  constexpr float kStepDegrees = 0.5f;
  constexpr float kFullTurn = 360;
  constexpr float kMoonRadius = 2;

  Screen& screen = game.screen;
  GameState& s = game.state;
  s.moonAngle += kStepDegrees;
  if (s.moonAngle == kFullTurn) s.moonAngle = 0;
  s.moonRadians = static_cast<float>(static_cast<long double>(s.moonAngle) * kDegreesToRadians);
  // The cosine and sine in double precision: for every one of the orbit's
  // 720 angles the centre comes out as the same singles as from extended
  // precision (tests/scene/moon_test.cpp tries them all), at a fraction of
  // the cost, the moon being drawn every frame.
  const double radians = s.moonRadians;
  s.moonX = static_cast<float>(static_cast<long double>(std::cos(radians)) * s.moonOrbitRadius + s.planetX);
  // y grows downwards, so the moon goes round counter-clockwise.
  s.moonY = static_cast<float>(s.planetY - static_cast<long double>(std::sin(radians)) * s.moonOrbitRadius);

  // The erase is plain black: stars on the moon's path are wiped as it passes.
  screen.drawCircle(s.prevMoonX, s.prevMoonY, kMoonRadius, kBlack);
  screen.drawCircle(s.moonX, s.moonY, kMoonRadius, kDarkGrey);
  s.prevMoonX = s.moonX;
  s.prevMoonY = s.moonY;
}

}  // namespace kestovan
