#include "programs/window/kestovan_window.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>

#include "game/program.h"
#include "game/run_summary.h"
#include "platform/files/output_file.h"
#include "platform/recording/key_file.h"
#include "platform/recording/key_recorder.h"
#include "platform/recording/stepped_device.h"
#include "platform/sdl/sdl_device.h"
#include "programs/window/kestovan_command_line.h"
#include "programs/window/settings_file.h"

namespace kestovan {
namespace {

constexpr int kFault = 1;
constexpr int kBadArgumentOrFile = 2;

int fail(std::string_view message, int exitCode) {
  std::fprintf(stderr, "kestovan: %.*s\n", static_cast<int>(message.size()), message.data());
  return exitCode;
}

// What the player changes of the window goes into the settings file, when
// there is one.
sdl::WindowChanged keepInSettings(const std::optional<std::filesystem::path>& settingsFile) {
  if (!settingsFile) return {};
  return [file = *settingsFile](const sdl::WindowChange& change) {
    writeSettingsFile(file, {change.mode, change.size, std::nullopt}, std::cerr);
  };
}

// The program on the device until it ends, or until the window is closed or
// the playback stopped; the exit code.
int runUntilStopped(Device& device, FrameCounter& frames, KeyboardWatcher* keyboardWatcher = nullptr) {
  try {
    return runKestovan(device, &frames, keyboardWatcher);
  } catch (const sdl::WindowClosed&) {
    return 0;
  } catch (const PlaybackStopped&) {
    return 0;
  }
}

// `text` on standard output; the exit code, which text that cannot be written
// (`what` names it) turns into a failure.
int print(std::string_view text, std::string_view what, int exitCode) {
  if (const int error = writeToDescriptor(STDOUT_FILENO, text)) {
    return fail("cannot write " + std::string(what) + ": " + std::strerror(error), kBadArgumentOrFile);
  }
  return exitCode;
}

// The summary line, as kestovan-replay prints it.
int reportSummary(const RunSummary& summary, int exitCode) {
  return print(summaryLine(summary) + '\n', "the summary line", exitCode);
}

// The keys go into the file as the game takes them, the summary line last,
// in a comment.
int recordGame(const KestovanSettings& settings) {
  LineByLineFile file(*settings.recordFile);  // refused before the window opens
  sdl::SdlDevice window(settings.window, keepInSettings(settings.settingsFile));
  SteppedDevice device(window);
  file.start();
  file.writeLine(startLine(device.startTicks()));
  KeyRecorder recorder([&device] { return device.elapsedTicks(); },
                       [&file](std::string_view line) { file.writeLine(line); });
  FrameCounter frames;
  const int exitCode = runUntilStopped(device, frames, &recorder);
  const RunSummary summary = frames.summaryAt(device.elapsedTicks());
  file.writeLine("# " + summaryLine(summary));
  return reportSummary(summary, exitCode);
}

int playKeyFile(const KestovanSettings& settings, int standardInput) {
  // Refused before the window opens.
  KeySchedule schedule = readKeyFile(settings.playFile->string(), standardInput);
  sdl::SdlDevice window(settings.window, keepInSettings(settings.settingsFile));
  SteppedDevice device(window, ticksAtTimeOfDay(schedule.startCentiseconds.value_or(kNoonCentiseconds)),
                       std::move(schedule.inputs));
  FrameCounter frames;
  const int exitCode = runUntilStopped(device, frames);
  return reportSummary(frames.summaryAt(device.elapsedTicks()), exitCode);
}

int playGame(const KestovanSettings& settings, int standardInput) {
  if (settings.recordFile) return recordGame(settings);
  if (settings.playFile) return playKeyFile(settings, standardInput);
  sdl::SdlDevice window(settings.window, keepInSettings(settings.settingsFile));
  try {
    return runKestovan(window);
  } catch (const sdl::WindowClosed&) {
    return 0;
  }
}

}  // namespace

int runKestovanWindow(std::span<const std::string_view> arguments, int standardInput) {
  // A bad command line, --help and --version read no settings: a settings
  // file that cannot be read must not keep them from answering.
  const auto given = parseKestovanCommandLine(arguments);
  if (const auto* error = std::get_if<std::string>(&given)) return fail(*error + " (see --help)", kBadArgumentOrFile);
  switch (std::get<KestovanCommand>(given).action) {
    case Action::ShowHelp:
      return print(kKestovanUsage, "standard output", 0);
    case Action::ShowVersion:
      return print("kestovan " KESTOVAN_VERSION "\n", "standard output", 0);
    case Action::PlayGame:
      break;
  }
  // The settings file lies beneath the command line.
  KestovanSettings kept;
  kept.settingsFile = settingsFilePath();
  if (kept.settingsFile) readSettingsFile(*kept.settingsFile, std::cerr).applyTo(kept.window);
  const KestovanCommand command = std::get<KestovanCommand>(parseKestovanCommandLine(arguments, kept));
  try {
    return playGame(command.settings, standardInput);
  } catch (const KeyFileRefused& error) {
    return fail(error.what(), kBadArgumentOrFile);
  } catch (const FileWriteError& error) {
    return fail(error.what(), kBadArgumentOrFile);
  } catch (const std::exception& error) {
    return fail(error.what(), kFault);
  }
}

}  // namespace kestovan
