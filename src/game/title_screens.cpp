// Placeholder until this procedure group is written.
#include "game/title_screens.h"

namespace kestovan {
void showTitle(Game&) {}
void runMenu(Game& game) { game.state.menuChoice = "2"; }
void showInstructions(Game&) {}
}  // namespace kestovan
