#pragma once

#include "core/game.h"

namespace kestovan {

// The end sequence for `outcome` (lost, won or quit); ends the program.
[[noreturn]] void playEnding(Game& game);

// The lost game's melting picture: up to 3000 blocks moved down a pixel,
// until Esc.
void meltScreen(Game& game);

}  // namespace kestovan
