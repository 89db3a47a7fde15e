#pragma once

#include "core/game.h"

namespace kestovan {

// F1: new wind, angle and velocity entry, launch and the first rock step.
void fireCommand(Game& game);

// One step of the rock's flight: position, impacts, edges, drawing.
void stepRock(Game& game);

}  // namespace kestovan
