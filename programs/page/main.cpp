// The game in its web page, played and recorded, or a recorded game watched.
// The page passes what its address asks for as arguments: --start
// HH:MM:SS.cc (start=, the time of day at the start) and --watch NAME (play=
// or #game=: the page reads the key file, which messages call NAME, and the
// game plays its keys at their ticks, from the time of day of its start line
// unless start= says otherwise).
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "game/program.h"
#include "game/run_summary.h"
#include "platform/recording/key_recorder.h"
#include "platform/recording/key_schedule.h"
#include "platform/recording/stepped_device.h"
#include "platform/recording/time_of_day.h"
#include "platform/web/web_device.h"
#include "words/picture_words.h"

namespace kestovan {
namespace {

// What the page's address asks for cannot be done, and why.
struct CannotStart {
  std::string reason;
};

struct PageArguments {
  std::optional<std::uint32_t> startCentiseconds;
  std::optional<std::string> watchedName;
};

PageArguments readArguments(int argc, char** argv) {
  PageArguments arguments;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view name = argv[i];
    const std::string_view value = argv[i + 1];
    if (name == "--start") {
      arguments.startCentiseconds = parseTimeOfDay(value);
      if (!arguments.startCentiseconds) {
        throw CannotStart{"start=" + std::string(value) + " is no time of day HH:MM:SS.cc"};
      }
    } else if (name == "--watch") {
      arguments.watchedName = value;
    }
  }
  return arguments;
}

// The key file the page read, as kestovan-replay reads a key file: the same
// bytes give the same keys, or are refused with the same reason.
struct WatchedGame {
  KeySchedule keys;
  std::string keyFile;
};

WatchedGame readWatchedGame(const std::string& name) {
  auto read = web::pageKeyFile();
  if (const auto* error = std::get_if<web::PageFileError>(&read)) throw CannotStart{error->reason};
  std::string keyFile = std::get<std::string>(std::move(read));
  auto parsed = parseKeySchedule(keyFile);
  if (const auto* error = std::get_if<KeyFileError>(&parsed)) {
    throw CannotStart{name + ":" + std::to_string(error->line) + ": " + error->reason};
  }
  return {std::get<KeySchedule>(std::move(parsed)), std::move(keyFile)};
}

// The keys the game takes: written as the window's --record writes them, and
// told to the page.
class TakenKeys final : public KeyboardWatcher {
 public:
  explicit TakenKeys(const SteppedDevice& device)
      : device_(device),
        keyFile_(startLine(device.startTicks()) + '\n'),
        recorder_([this] { return device_.elapsedTicks(); },
                  [this](std::string_view line) {
                    keyFile_ += line;
                    keyFile_ += '\n';
                  }) {}

  void keyTaken(Key key) override {
    recorder_.keyTaken(key);
    web::tellInputTaken(device_.elapsedTicks(), Input{InputKind::Key, key});
  }
  void waitCutShort() override {
    recorder_.waitCutShort();
    web::tellInputTaken(device_.elapsedTicks(), Input{InputKind::Modifier, {}});
  }

  // The key file so far, and the summary line last, in a comment.
  std::string keyFileEndingWith(std::string_view summary) const {
    return keyFile_ + "# " + std::string(summary) + '\n';
  }

 private:
  const SteppedDevice& device_;
  std::string keyFile_;
  KeyRecorder recorder_;
};

// The words that tell the picture go to the page's screen reader after the
// screen's own, which it reads already; none before `fromTick`, which a
// watched game runs ahead to without showing.
class PageWords {
 public:
  PageWords(web::WebDevice& window, const SteppedDevice& device, std::uint32_t fromTick = 0)
      : words_([&window, &device, fromTick](const Told& told) {
          if (told.of == WordsOf::ScreenText || device.elapsedTicks() < fromTick) return;
          window.tellPictureWords(told.text, told.cut == Cut::Yes ? web::KeepEarlier::No : web::KeepEarlier::Yes);
        }) {}

  // The game on `device` with the words and the other watchers.
  int run(SteppedDevice& device, GameWatcher& frames, KeyboardWatcher& keys) {
    GameWatchers gameWatchers{&frames, &words_};
    KeyboardWatchers keyboardWatchers{&keys, &words_};
    return runKestovan(device, &gameWatchers, &keyboardWatchers);
  }

 private:
  PictureWords words_;
};

web::PageEnding endingOf(int exitCode) {
  return exitCode == 0 ? web::PageEnding::GameOver : web::PageEnding::ErrorStop;
}

// A game of the player's own, recorded as it is played.
int playGame(std::optional<std::uint32_t> startCentiseconds) {
  web::WebDevice window(startCentiseconds, web::PageKeys::ToTheGame);
  SteppedDevice device(window);
  window.countTicksWith([&device] { return device.elapsedTicks(); });
  TakenKeys keys(device);
  FrameCounter frames;
  const int exitCode = PageWords(window, device).run(device, frames, keys);
  const std::string summary = summaryLine(frames.summaryAt(device.elapsedTicks()));
  web::tellGameEnded(endingOf(exitCode), summary, keys.keyFileEndingWith(summary));
  return exitCode;
}

// The recorded game from its start, run ahead to `fromTick` without waiting,
// then at the page's pace to its end; the tick the page asks to watch it
// from next.
std::uint32_t watchOnce(const WatchedGame& game, std::uint32_t startTicks, std::uint32_t fromTick) {
  web::WebDevice window(std::nullopt, web::PageKeys::Ignored);
  SteppedDevice device(window, startTicks, game.keys.inputs);
  device.runAheadTo(fromTick);
  window.countTicksWith([&device] { return device.elapsedTicks(); });
  TakenKeys keys(device);
  FrameCounter frames;
  const int exitCode = PageWords(window, device, fromTick).run(device, frames, keys);
  web::tellGameEnded(endingOf(exitCode), summaryLine(frames.summaryAt(device.elapsedTicks())), game.keyFile);
  return web::awaitWatchRequest();
}

// Watched until the page is left: again from any tick the page asks for.
[[noreturn]] void watchGame(const WatchedGame& game, std::optional<std::uint32_t> startCentiseconds) {
  // start= wins over the key file's own start line.
  const std::uint32_t startTicks =
      ticksAtTimeOfDay(startCentiseconds.value_or(game.keys.startCentiseconds.value_or(kNoonCentiseconds)));
  web::tellWatching(game.keys.inputs.lastTick());
  std::uint32_t fromTick = 0;
  while (true) fromTick = web::runUntilWatchRequest([&] { return watchOnce(game, startTicks, fromTick); });
}

int run(int argc, char** argv) {
  try {
    const PageArguments arguments = readArguments(argc, argv);
    if (arguments.watchedName) watchGame(readWatchedGame(*arguments.watchedName), arguments.startCentiseconds);
    return playGame(arguments.startCentiseconds);
  } catch (const CannotStart& cannot) {
    web::tellPageEnded(web::PageEnding::CannotStart, cannot.reason);
    return 2;
  } catch (const std::exception& error) {
    web::tellPageEnded(web::PageEnding::Failure, error.what());
    return 1;
  }
}

}  // namespace
}  // namespace kestovan

int main(int argc, char** argv) { return kestovan::run(argc, argv); }
