#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "programs/replay/replay.h"

namespace kestovan::replay {

inline constexpr std::string_view kUsage =
    "usage: kestovan-replay [--start HH:MM:SS.cc] [--keys FILE] [--trace FILE] [--frames DIR]\n"
    "                       [--final FILE] [--gif FILE] [--max-ticks N]\n"
    "Runs the game headless from the time of day given (else the key file's start line, else\n"
    "12:00:00.00) with the keys of FILE (- for standard input) and writes a JSON Lines trace, a\n"
    "PNG picture of every tick, the final picture and an animated GIF, as asked; one of the\n"
    "trace, the final picture and the GIF may be - for standard output. An existing file is\n"
    "replaced only once its successor is whole.\n"
    "Prints outcome=won|lost|quit frames=N ticks=M (on standard error when an output takes\n"
    "standard output).\n"
    "Exit code: the game's own (0) when it ended, 2 for a bad argument or file, 3 at --max-ticks.\n";

struct CommandLine {
  ReplaySettings settings;  // without the keys and the start, which the key file may give
  std::optional<std::string> keyFile;
  std::optional<std::uint32_t> startCentiseconds;  // of --start, which wins over the key file's
  bool helpWanted = false;
};

// Reads the arguments that follow the program's name; an option's value
// follows it as the next argument or after "=". A bad argument gives the line
// that says what is wrong.
std::variant<CommandLine, std::string> parseCommandLine(std::span<const std::string_view> arguments);

}  // namespace kestovan::replay
