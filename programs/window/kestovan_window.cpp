#include "programs/window/kestovan_window.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include "game/program.h"
#include "game/run_summary.h"
#include "platform/ascii/ascii_text.h"
#include "platform/files/output_file.h"
#include "platform/recording/key_file.h"
#include "platform/recording/key_recorder.h"
#include "platform/recording/stepped_device.h"
#include "platform/sdl/sdl_device.h"
#include "platform/speech/voice.h"
#include "platform/system/system_files.h"
#include "programs/icon/icon_picture.h"
#include "programs/window/kestovan_command_line.h"
#include "programs/window/settings_file.h"
#include "programs/window/spoken_words.h"

namespace kestovan {
namespace {

constexpr int kFault = 1;
constexpr int kBadArgumentOrFile = 2;
// The window managers' own size of a window's icon, whatever they show it at.
constexpr int kWindowIconSize = 64;

// The game's own icon, drawn as the desktop's icons are (programs/icon/).
sdl::WindowIcon windowIcon() {
  const icon::IconPicture picture = icon::scaledTo(icon::drawIconScene(), kWindowIconSize);
  sdl::WindowIcon windowIcon{picture.size, {}};
  windowIcon.pixels.reserve(picture.pixels.size());
  for (const std::uint8_t index : picture.pixels) windowIcon.pixels.push_back(picture.palette[index]);
  return windowIcon;
}

// One line on standard error.
void tell(std::string_view message) {
  std::fprintf(stderr, "kestovan: %.*s\n", static_cast<int>(message.size()), message.data());
}

int fail(std::string_view message, int exitCode) {
  tell(message);
  return exitCode;
}

// What the player changes of the window goes into the settings file, when
// there is one.
sdl::WindowChanged keepInSettings(const std::optional<std::filesystem::path>& settingsFile) {
  if (!settingsFile) return {};
  return [file = *settingsFile](const sdl::WindowChange& change) {
    writeSettingsFile(file, {change.mode, change.size, std::nullopt, std::nullopt}, std::cerr);
  };
}

// The game's window, or none when the program was told to stop while it
// opened, before the game began.
std::unique_ptr<sdl::SdlDevice> openWindow(const KestovanSettings& settings) {
  try {
    return std::make_unique<sdl::SdlDevice>(settings.window, keepInSettings(settings.settingsFile));
  } catch (const sdl::WindowClosed&) {
    return nullptr;
  }
}

// The game's words spoken, when the player asks for speech and the speech
// server answers; without one the game plays on silent, and one line says
// why.
class Speaking {
 public:
  explicit Speaking(Speech speech) {
    if (speech == Speech::Silent) return;
    std::string problem;
    voice_ = speech::connectToSpeechServer(problem);
    if (voice_) {
      words_.emplace(spokenWords(*voice_));
    } else {
      tell("no speech (" + shownText(problem) + "); the game plays on silent");
    }
  }

  PictureWords* words() { return words_ ? &*words_ : nullptr; }

 private:
  std::unique_ptr<speech::Voice> voice_;
  std::optional<PictureWords> words_;
};

// The program on the device until it ends, or until the window is closed or
// the playback stopped; the exit code.
int runUntilStopped(Device& device, Speech speech, FrameCounter& frames, KeyboardWatcher* keyboardWatcher = nullptr) {
  Speaking speaking(speech);
  GameWatchers gameWatchers{&frames, speaking.words()};
  KeyboardWatchers keyboardWatchers{keyboardWatcher, speaking.words()};
  try {
    return runKestovan(device, &gameWatchers, &keyboardWatchers);
  } catch (const sdl::WindowClosed&) {
    return 0;
  } catch (const PlaybackStopped&) {
    return 0;
  }
}

// `text` on `stream` (standard output unless said); the exit code, which
// text that cannot be written (`what` names it) turns into a failure.
int print(std::string_view text, std::string_view what, int exitCode, int stream = kStandardOutput) {
  if (const int error = writeToDescriptor(stream, text)) {
    return fail("cannot write " + std::string(what) + ": " + std::strerror(error), kBadArgumentOrFile);
  }
  return exitCode;
}

// The summary line, as kestovan-replay prints it.
int reportSummary(const RunSummary& summary, int exitCode, int stream = kStandardOutput) {
  return print(summaryLine(summary) + '\n', "the summary line", exitCode, stream);
}

// The keys go into the file as the game takes them, the summary line last,
// in a comment. A recording on standard output ("-", or another name of it)
// is written there as it is and leaves it to the keys: the summary line goes
// to standard error instead.
int recordGame(const KestovanSettings& settings) {
  const bool onStandardOutput = *settings.recordFile == kStandardStream || namesStandardOutput(*settings.recordFile);
  // Refused before the window opens.
  LineByLineFile file = onStandardOutput ? LineByLineFile(StandardOutput{}) : LineByLineFile(*settings.recordFile);
  const int summaryStream = onStandardOutput ? kStandardError : kStandardOutput;
  const std::unique_ptr<sdl::SdlDevice> window = openWindow(settings);
  if (!window) return reportSummary({}, 0, summaryStream);
  SteppedDevice device(*window);
  file.start();
  file.writeLine(startLine(device.startTicks()));
  KeyRecorder recorder([&device] { return device.elapsedTicks(); },
                       [&file](std::string_view line) { file.writeLine(line); });
  FrameCounter frames;
  const int exitCode = runUntilStopped(device, settings.speech, frames, &recorder);
  const RunSummary summary = frames.summaryAt(device.elapsedTicks());
  file.writeLine("# " + summaryLine(summary));
  const int reported = reportSummary(summary, exitCode, summaryStream);
  if (const std::optional<std::string>& kept = file.keptIn()) {
    return fail(shownText(settings.recordFile->string(), Shown::Whole) +
                    " was removed or replaced while the game was recorded; its keys are in " +
                    shownText(*kept, Shown::Whole),
                kBadArgumentOrFile);
  }
  return reported;
}

int playKeyFile(const KestovanSettings& settings, int standardInput) {
  // Refused before the window opens.
  KeySchedule schedule = readKeyFile(textOfPath(*settings.playFile), standardInput);
  const std::unique_ptr<sdl::SdlDevice> window = openWindow(settings);
  if (!window) return reportSummary({}, 0);
  SteppedDevice device(*window, ticksAtTimeOfDay(schedule.startCentiseconds.value_or(kNoonCentiseconds)),
                       std::move(schedule.inputs));
  FrameCounter frames;
  const int exitCode = runUntilStopped(device, settings.speech, frames);
  return reportSummary(frames.summaryAt(device.elapsedTicks()), exitCode);
}

int playGame(const KestovanSettings& settings, int standardInput) {
  if (settings.recordFile) return recordGame(settings);
  if (settings.playFile) return playKeyFile(settings, standardInput);
  const std::unique_ptr<sdl::SdlDevice> window = openWindow(settings);
  if (!window) return 0;
  FrameCounter frames;
  return runUntilStopped(*window, settings.speech, frames);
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
  if (kept.settingsFile) readSettingsFile(*kept.settingsFile, std::cerr).applyTo(kept);
  KestovanCommand command = std::get<KestovanCommand>(parseKestovanCommandLine(arguments, kept));
  command.settings.window.icon = windowIcon();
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
