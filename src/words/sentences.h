#pragma once

#include <string>

#include "core/game.h"

// The sentences that tell the battlefield, each read from the game's state
// as it stands. Distances are whole pixels of the graphics screen counted
// from the blue castle's left x to the thing's left x, as the death ray's
// reach is counted.
namespace kestovan::sentences {

// "the red castle is 180 pixels away"
std::string redCastleDistance(const GameState& state);

// "the tank is 110 pixels away"
std::string tankDistance(const GameState& state);
// "a tank leaves the red castle, 168 pixels away"
std::string tankSent(const GameState& state);
// The tank's distance in whole pixels, as tankDistance tells it.
int tankPixels(const GameState& state);

// "wind 7.8 to the right", "wind 3.2 to the left", or "no wind" for a wind
// that tells as 0.0.
std::string wind(float wind);

// What the fire command asks for and what it takes, a number in `range`:
// "Angle: a whole number of degrees, 10 to 180".
std::string prompt(ShotNumber number, NumberRange range);
// A number typed that the fire command asks for again: "200 is out of
// range".
std::string outOfRange(float typed);

// Where a shot ended, with the state as stepRock tells it: what it hit ("the
// tank is destroyed", "the red castle is hit"), where it left the screen
// ("off the screen to the right"), or where it came down against the nearest
// target still standing ("short of the tank by 35", "beyond the red castle by
// 12").
std::string shotEnd(ShotEnd end, const GameState& state);

}  // namespace kestovan::sentences
