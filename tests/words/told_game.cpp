// told_game: a game on the headless device told in words on standard output
// and played with keys read from standard input, for players that know the
// game by its words alone (tests/words/words_player.mjs).
//
//   told_game [--positions] HH:MM:SS.cc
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
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "game/program.h"
#include "game/run_summary.h"
#include "platform/headless/headless_device.h"
#include "platform/recording/key_names.h"
#include "platform/recording/time_of_day.h"
#include "words/picture_words.h"

namespace kestovan {
namespace {

std::string oneLine(std::string text) {
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at)) text.replace(at, 1, " / ");
  return text;
}

void printState(const GameState& s) {
  std::printf(
      "state blueCastleX=%g redCastleX=%g redCastleStanding=%g tankActive=%g tankX=%.9g wind=%.9g "
      "shotActive=%g rockX=%.9g rockY=%.9g\n",
      static_cast<double>(s.blueCastleX), static_cast<double>(s.redCastleX), static_cast<double>(s.redCastleStanding),
      static_cast<double>(s.tankActive), static_cast<double>(s.tankX), static_cast<double>(s.wind),
      static_cast<double>(s.shotActive), static_cast<double>(s.rockX), static_cast<double>(s.rockY));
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

int run(bool positions, std::uint32_t startCentiseconds) {
  constexpr std::uint32_t kLongestGameTicks = 100000;
  HeadlessDevice device(ticksAtTimeOfDay(startCentiseconds));
  device.setTickLimit(kLongestGameTicks);
  const GameState* state = nullptr;
  bool listening = true;
  PictureWords words([&](const Told& told) {
    std::printf("told %s %s %s\n", told.of == WordsOf::ScreenText ? "screen" : "picture",
                told.cut == Cut::Yes ? "cut" : "on", oneLine(told.text).c_str());
    if (positions && state != nullptr) printState(*state);
    std::fflush(stdout);
    listening = listening && typeKeys(device);
  });
  FrameCounter frames;
  GameWatchers watchers{&words, &frames};
  Screen screen(device, &words);
  auto game = std::make_unique<Game>(screen, &watchers);
  state = &game->state;
  int exitCode = 0;
  try {
    runProgram(*game);
  } catch (const ProgramEnded& ended) {
    exitCode = ended.exitCode;
  } catch (const TickLimitReached&) {
    exitCode = 3;
  }
  std::printf("%s\n", summaryLine(frames.summaryAt(device.elapsedTicks())).c_str());
  return exitCode;
}

}  // namespace
}  // namespace kestovan

int main(int argc, char** argv) {
  const std::string_view usage = "usage: told_game [--positions] HH:MM:SS.cc\n";
  const bool positions = argc == 3 && std::string_view(argv[1]) == "--positions";
  const std::optional<std::uint32_t> start =
      argc == 2 || positions ? kestovan::parseTimeOfDay(argv[argc - 1]) : std::nullopt;
  if (!start) {
    std::fputs(usage.data(), stderr);
    return 2;
  }
  return kestovan::run(positions, *start);
}
