#pragma once

#include "core/game.h"

namespace kestovan {

// Puts a new tank just left of the red castle and takes its first step.
void sendTank(Game& game);

// Rolls the tank, backs it off from a rock in front of it, or fires the
// death ray once it is close enough to the blue castle.
void stepTank(Game& game);

}  // namespace kestovan
