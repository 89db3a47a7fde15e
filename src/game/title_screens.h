#pragma once

#include "core/game.h"

namespace kestovan {

// The title screen with its logo, then the command interpreter's PAUSE.
void showTitle(Game& game);

// The main menu in its box; reads keys until "1" or "2" and leaves it in
// menuChoice.
void runMenu(Game& game);

// The page of instructions, then PAUSE.
void showInstructions(Game& game);

}  // namespace kestovan
