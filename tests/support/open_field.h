#pragma once

#include <cmath>
#include <set>
#include <utility>

#include "platform/headless/headless_device.h"
#include "platform/screen/screen.h"
#include "support/headless_game.h"

namespace kestovan::testing {

// An empty graphics screen for a shot: gravity set, the blue castle at 15,
// the red castle standing and the tank both out of the rock's way unless a
// test moves them.
inline void setUpOpenField(HeadlessGame& game, GameWatcher& watcher) {
  constexpr float kOutOfTheWay = 1000;
  game.game->watcher = &watcher;
  game.screen.setGraphicsMode();
  GameState& s = game.state();
  s.gravity = 9.8f;
  s.blueCastleX = 15;
  s.redCastleX = kOutOfTheWay;
  s.redCastleStanding = 1;
  s.tankX = kOutOfTheWay;
}

// The launch state the fire command leaves for a typed angle and velocity,
// from its launch point unless told otherwise.
inline void aimRock(GameState& s, float angleDegrees, float velocity, float wind, float startX = 21,
                    float startY = 157) {
  s.angle = static_cast<float>(static_cast<long double>(angleDegrees) / 180 * 3.141592654);
  s.velocity = velocity;
  s.velX = std::cos(s.angle) * velocity;
  s.velY = std::sin(s.angle) * velocity;
  s.wind = wind;
  s.startX = startX;
  s.startY = startY;
  s.flightTime = 0;
  s.shotActive = 1;
}

using Pixel = std::pair<int, int>;

// The pixels of the rock's dot centred at (x, y), as the Screen draws a
// circle of radius 1 on an empty screen.
inline std::set<Pixel> rockDotAt(float x, float y) {
  HeadlessDevice device;
  Screen scratch(device);
  scratch.setGraphicsMode();
  scratch.drawCircle(x, y, 1, colours::kLightRed);
  std::set<Pixel> dot;
  for (int py = 0; py < kScreenHeight; ++py) {
    for (int px = 0; px < kScreenWidth; ++px) {
      if (scratch.pixel(px, py) != 0) dot.insert({px, py});
    }
  }
  return dot;
}

}  // namespace kestovan::testing
