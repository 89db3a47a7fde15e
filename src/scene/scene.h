#pragma once

#include "core/game.h"

namespace kestovan {

// Draws and captures the blue castle, red castle, tank and firing tank.
void drawSprites(Game& game);

// Planet, ground, castles, random red castle place, moon start, gravity and
// the star field.
void drawBattlefield(Game& game);

// Moves the moon half a degree along its orbit and redraws it.
void stepMoon(Game& game);

}  // namespace kestovan
