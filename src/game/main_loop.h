#pragma once

#include "core/game.h"

namespace kestovan {

// The start-up from the castles' flags to the first frame: graphics mode,
// sprites and battlefield.
void setUpBattlefield(Game& game);

// One frame: moon, tick wait, one key, rock, tank, outcome.
void runFrame(Game& game);

// Frames until one ends with an outcome.
void mainLoop(Game& game);

}  // namespace kestovan
