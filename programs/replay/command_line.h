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
    "usage: kestovan-replay [--start HH:MM:SS.cc] [--keys FILE] [--trace FILE]\n"
    "                       [--frames DIR] [--final FILE] [--gif FILE]\n"
    "                       [--max-ticks N]\n"
    "       kestovan-replay --help | --version\n"
    "Runs the game headless from the time of day given (else the key file's start\n"
    "line, else 12:00:00.00) with the keys of FILE (- for standard input) and writes\n"
    "a JSON Lines trace, a PNG picture of every tick, the final picture and an\n"
    "animated GIF, as asked; one of the trace, the final picture and the GIF may be\n"
    "- for standard output. An existing file is replaced only once its successor is\n"
    "whole.\n"
    "Prints outcome=won|lost|quit frames=N ticks=M (on standard error when an output\n"
    "takes standard output).\n"
    "Exit code: the game's own (0) when it ended, 2 for a bad argument or file, 3 at\n"
    "--max-ticks.\n";

struct CommandLine {
  ReplaySettings settings;  // without the keys and the start, which the key file may give
  std::optional<std::string> keyFile;
  std::optional<std::uint32_t> startCentiseconds;  // of --start, which wins over the key file's
  bool helpWanted = false;
  bool versionWanted = false;  // where help is not
};

// Reads the arguments that follow the program's name; an option's value
// follows it as the next argument or after "=". A bad argument gives the line
// that says what is wrong.
std::variant<CommandLine, std::string> parseCommandLine(std::span<const std::string_view> arguments);

}  // namespace kestovan::replay
