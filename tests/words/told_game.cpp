// told_game: a game on the headless device told in words on standard output
// and played with keys read from standard input, for players that know the
// game by its words alone (tests/words/words_player.mjs).
//
//   told_game [--positions] HH:MM:SS.cc
//   told_game --state HH:MM:SS.cc TICK < KEY_FILE
//
// The game starts at the time of day given. Each thing the words tell is a
// line "told", then "screen" or "picture" (the screen's own text or the
// picture's words), then "cut" or "on" (whether it cuts short what was said
// before it), then its text, its lines joined by " / ". With --positions a
// line "state" follows with what the game's state holds then: the castles'
// and the tank's left x, whether they stand, the wind and the rock's place.
// After each, the program reads a line of key names (as key files name keys,
// separated by blanks; none on an empty line), which enter the keyboard at
// once. At the end it prints the summary line, "outcome=won frames=N ticks=M".
//
// With --state it plays the keys of a key file instead, up to the tick given
// (counted from the start), and prints the state line as it stands there,
// the rock where the last shot ended once no shot flies: the positions for a
// player of a game played elsewhere (the page) with the same keys at the
// same ticks.
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "game/program.h"
#include "game/run_summary.h"
#include "platform/ascii/ascii_text.h"
#include "platform/headless/headless_device.h"
#include "platform/recording/key_names.h"
#include "platform/recording/key_schedule.h"
#include "platform/recording/time_of_day.h"
#include "words/picture_words.h"

namespace kestovan {
namespace {

std::string oneLine(std::string text) {
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at)) text.replace(at, 1, " / ");
  return text;
}

void printState(const GameState& s, float rockX, float rockY) {
  std::printf(
      "state blueCastleX=%g redCastleX=%g redCastleStanding=%g tankActive=%g tankX=%.9g wind=%.9g "
      "shotActive=%g rockX=%.9g rockY=%.9g\n",
      static_cast<double>(s.blueCastleX), static_cast<double>(s.redCastleX), static_cast<double>(s.redCastleStanding),
      static_cast<double>(s.tankActive), static_cast<double>(s.tankX), static_cast<double>(s.wind),
      static_cast<double>(s.shotActive), static_cast<double>(rockX), static_cast<double>(rockY));
}

// Types the keys a line names, at once; false at the end of the input.
bool typeKeys(HeadlessDevice& device) {
  std::string line;
  if (!std::getline(std::cin, line)) return false;
  std::istringstream names(line);
  for (std::string name; names >> name;) {
    const std::optional<Input> input = inputNamed(name);
    if (!input) throw std::runtime_error("no key is named " + name);
    device.schedule(device.elapsedTicks(), *input);
  }
  return true;
}

// The game to its end; its exit code, 3 past the tick limit.
int runToTheEnd(Game& game) {
  try {
    runProgram(game);
  } catch (const ProgramEnded& ended) {
    return ended.exitCode;
  } catch (const TickLimitReached&) {
    return 3;
  }
}

int playTold(bool positions, std::uint32_t startCentiseconds) {
  constexpr std::uint32_t kLongestGameTicks = 100000;
  HeadlessDevice device(ticksAtTimeOfDay(startCentiseconds));
  device.setTickLimit(kLongestGameTicks);
  const GameState* state = nullptr;
  bool listening = true;
  PictureWords words([&](const Told& told) {
    std::printf("told %s %s %s\n", told.of == WordsOf::ScreenText ? "screen" : "picture",
                told.cut == Cut::Yes ? "cut" : "on", oneLine(told.text).c_str());
    if (positions && state != nullptr) printState(*state, state->rockX, state->rockY);
    std::fflush(stdout);
    listening = listening && typeKeys(device);
  });
  FrameCounter frames;
  GameWatchers watchers{&words, &frames};
  Screen screen(device, &words);
  auto game = std::make_unique<Game>(screen, &watchers);
  state = &game->state;
  const int exitCode = runToTheEnd(*game);
  std::printf("%s\n", summaryLine(frames.summaryAt(device.elapsedTicks())).c_str());
  return exitCode;
}

// Where the last shot ended.
struct LastLanding final : GameWatcher {
  void shotEnded(ShotEnd /*end*/, const GameState& state) override {
    x = state.rockX;
    y = state.rockY;
  }
  float x = 0;
  float y = 0;
};

int printStateAt(std::uint32_t startCentiseconds, std::uint32_t tick) {
  std::stringstream keyFile;
  keyFile << std::cin.rdbuf();
  auto parsed = parseKeySchedule(keyFile.str());
  if (const auto* error = std::get_if<KeyFileError>(&parsed)) {
    std::fprintf(stderr, "told_game: line %zu: %s\n", error->line, error->reason.c_str());
    return 2;
  }
  HeadlessDevice device(ticksAtTimeOfDay(startCentiseconds), std::move(std::get<KeySchedule>(parsed).inputs));
  device.setTickLimit(tick);
  LastLanding landing;
  Screen screen(device);
  auto game = std::make_unique<Game>(screen, &landing);
  runToTheEnd(*game);
  const GameState& s = game->state;
  if (s.shotActive == 1) {
    printState(s, s.rockX, s.rockY);
  } else {
    printState(s, landing.x, landing.y);
  }
  return 0;
}

}  // namespace
}  // namespace kestovan

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  if (arguments.size() == 3 && arguments[0] == "--state") {
    const std::optional<std::uint32_t> start = kestovan::parseTimeOfDay(arguments[1]);
    const std::optional<std::uint32_t> tick = kestovan::parseWholeNumber(arguments[2]);
    if (start && tick) return kestovan::printStateAt(*start, *tick);
  }
  const bool positions = arguments.size() == 2 && arguments[0] == "--positions";
  if (arguments.size() == 1 || positions) {
    if (const std::optional<std::uint32_t> start = kestovan::parseTimeOfDay(arguments.back())) {
      return kestovan::playTold(positions, *start);
    }
  }
  std::fputs("usage: told_game [--positions] HH:MM:SS.cc\n       told_game --state HH:MM:SS.cc TICK < KEY_FILE\n",
             stderr);
  return 2;
}
