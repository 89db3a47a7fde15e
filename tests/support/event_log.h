#pragma once

#include <cstdint>
#include <vector>

#include "core/game.h"

namespace kestovan::testing {

// Keeps what the game reports of its explosions and launches, for tests that
// look at what a shot did.
struct EventLog : GameWatcher {
  struct Explosion {
    float centreX, centreY, size;
    std::int16_t green, blue;
  };
  struct Launch {
    float wind, angleDegrees, velocity;
  };

  std::vector<Explosion> explosions;
  std::vector<Launch> launches;

  void explosionBegins(float centreX, float centreY, float size, std::int16_t green, std::int16_t blue,
                       float /*seedClock*/) override {
    explosions.push_back({centreX, centreY, size, green, blue});
  }
  void rockLaunched(float wind, float angleDegrees, float velocity) override {
    launches.push_back({wind, angleDegrees, velocity});
  }
};

}  // namespace kestovan::testing
