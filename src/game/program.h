#pragma once

#include "core/game.h"
#include "platform/screen/device.h"

namespace kestovan {

// The whole run: title, menu, instructions, the battlefield, the main loop
// and the end sequence, which ends the program by throwing ProgramEnded.
[[noreturn]] void runProgram(Game& game);

// The program on a device, from the title screen to its end; returns the
// exit code. `watcher`, if given, is told of the game's events, and
// `keyboardWatcher` of the keys it takes.
int runKestovan(Device& device, GameWatcher* watcher = nullptr, KeyboardWatcher* keyboardWatcher = nullptr);

}  // namespace kestovan
