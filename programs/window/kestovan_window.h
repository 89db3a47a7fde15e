#pragma once

#include <span>
#include <string_view>

namespace kestovan {

// kestovan: the game in its window, played, recorded or played back as the
// arguments that follow the program's name ask, with the settings file
// beneath them; the exit code. `standardInput` is the descriptor that
// --play - reads, -1 when standard input was closed. Its faults end in a
// line on standard error.
int runKestovanWindow(std::span<const std::string_view> arguments, int standardInput);

}  // namespace kestovan
