#pragma once

#include <cstdint>
#include <string>

#include "core/game.h"

namespace kestovan::replay {

// The lines of a run's trace (JSON Lines), each ending with a line end.
// Singles are written in the fewest digits that read back to the same single;
// ticks are counted from the program's start.

// One frame of the main loop after its outcome test: "frame" (from 1),
// "tick", then every number and flag of the record and "keyPressed", under
// their own names in the record's order.
std::string frameRecord(int frame, std::uint32_t tick, const GameState& state);

struct ExplosionRecord {
  std::uint32_t tick = 0;
  float centreX = 0;
  float centreY = 0;
  float size = 0;
  std::int16_t green = 0;
  std::int16_t blue = 0;
  float seedClock = 0;  // the clock reading that seeds the explosion's random numbers
};

// {"event":"explode", ...} when an explosion begins.
std::string explosionRecord(const ExplosionRecord& explosion);

struct LaunchRecord {
  std::uint32_t tick = 0;
  float wind = 0;
  float angleDegrees = 0;  // as typed
  float velocity = 0;
};

// {"event":"launch", ...} when the fire command launches a rock.
std::string launchRecord(const LaunchRecord& launch);

}  // namespace kestovan::replay
