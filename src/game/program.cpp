#include "game/program.h"

#include <memory>

#include "game/ending.h"
#include "game/main_loop.h"
#include "game/title_screens.h"

namespace kestovan {

void runProgram(Game& game) {
  showTitle(game);
  runMenu(game);
  if (game.state.menuChoice != "2") showInstructions(game);
  setUpBattlefield(game);
  mainLoop(game);
  playEnding(game);
}

int runKestovan(Device& device, GameWatcher* watcher, KeyboardWatcher* keyboardWatcher) {
  Screen screen(device, keyboardWatcher);
  // GameState holds the sprite buffers (about 27 KB): keep it off the stack.
  auto game = std::make_unique<Game>(screen, watcher);
  try {
    runProgram(*game);
  } catch (const ProgramEnded& ended) {
    return ended.exitCode;
  }
}

}  // namespace kestovan
