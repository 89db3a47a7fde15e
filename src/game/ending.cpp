// Placeholder until this procedure group is written.
#include "game/ending.h"

namespace kestovan {
void playEnding(Game& game) { game.screen.endProgram(); }
void meltScreen(Game&) {}
}  // namespace kestovan
