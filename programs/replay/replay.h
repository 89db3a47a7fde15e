#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "game/run_summary.h"
#include "platform/headless/headless_device.h"
#include "platform/recording/key_file.h"
#include "platform/recording/key_schedule.h"

namespace kestovan::replay {

// A file of the run that could not be read or cannot serve as asked (written
// ones give FileWriteError); what() is the one line that names it and says
// why.
class ReplayError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ReplaySettings {
  std::uint32_t startCentiseconds = kNoonCentiseconds;  // time of day at the program's start
  CompactInputs keys;
  // The run stops after this many ticks if the program has not ended; by
  // default an hour of game time after the last key, since a program left
  // waiting for a key would wait for ever.
  std::optional<std::uint32_t> maxTicks;
  // The outputs asked for; the trace, the final picture or the GIF may go to
  // standard output (kStandardStream).
  std::optional<std::filesystem::path> tracePath;
  std::optional<std::filesystem::path> framesDirectory;
  std::optional<std::filesystem::path> finalPicturePath;
  std::optional<std::filesystem::path> gifPath;
};

enum class RunEnd : std::uint8_t {
  ProgramEnded,  // through the game's own ending, or the error stop
  TickLimit,
};

struct ReplayResult {
  RunEnd end = RunEnd::ProgramEnded;
  int programExitCode = 0;  // when the program ended
  RunSummary summary;
};

// Runs the whole program on the headless device from the settings' start
// time, the keys entering at their ticks, and writes the outputs asked for.
// Same settings, same outputs, byte for byte. Each output file takes the place
// of an earlier one only once it is whole, at the end of the run. Throws
// FileWriteError when an output cannot be written, or ReplayError.
ReplayResult runReplay(ReplaySettings settings);

// The replay's exit code: the program's own when it ended, 3 at the tick
// limit.
int exitCodeOf(const ReplayResult& result);

}  // namespace kestovan::replay
