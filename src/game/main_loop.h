#pragma once

#include "game/game_state.h"

namespace kestovan {

// Reads the clock into `firstReading`, then reads it again until a reading
// differs: everything that moves advances at most once per clock tick.
void waitNextTick(Screen& screen, float& firstReading);

// The start-up from the castles' flags to the first frame: graphics mode,
// sprites and battlefield.
void setUpBattlefield(Game& game);

// One frame: moon, tick wait, one key, rock, tank, outcome.
void runFrame(Game& game);

// Frames until one ends with an outcome.
void mainLoop(Game& game);

}  // namespace kestovan
