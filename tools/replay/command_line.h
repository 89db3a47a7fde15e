#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "tools/replay/replay.h"

namespace kestovan::replay {

inline constexpr std::string_view kUsage =
    "usage: kestovan-replay [--start HH:MM:SS.cc] [--keys FILE] [--trace FILE] [--frames DIR]\n"
    "                       [--final FILE] [--gif FILE] [--max-ticks N]\n"
    "Runs the game headless from the time of day given (12:00:00.00 if none) with the keys of\n"
    "FILE (- for standard input) and writes a JSON Lines trace, a PNG picture of every tick, the\n"
    "final picture and an animated GIF, as asked. Prints outcome=won|lost|quit frames=N ticks=M.\n"
    "Exit code: the game's own (0) when it ended, 2 for a bad argument or file, 3 at --max-ticks.\n";

struct CommandLine {
  ReplaySettings settings;  // without the keys, which are in the key file
  std::optional<std::string> keyFile;
  bool helpWanted = false;
};

// Reads the arguments that follow the program's name; an option's value
// follows it as the next argument or after "=". A bad argument gives the line
// that says what is wrong.
std::variant<CommandLine, std::string> parseCommandLine(std::span<const std::string_view> arguments);

// The keys of a key file, "-" meaning `standardInput`. Throws ReplayError
// with "FILE:LINE: reason" for a bad line, or why the file cannot be read.
KeySchedule readKeyFile(const std::string& keyFile, std::istream& standardInput);

}  // namespace kestovan::replay
