/*
 * Builds a game on a headless device and drives it by single frames or through the whole program.
 * The program ends by throwing ProgramEnded, which endingOf turns into a value.
 */
#include "support/headless_game.h"

#include "game/ending.h"
#include "game/main_loop.h"
#include "game/program.h"

namespace kestovan::testing {

std::optional<ProgramEnded> endingOf(const std::function<void()>& body) {
  try {
    // Only ProgramEnded is caught; other exceptions pass on to the caller.
    body();
  } catch (const ProgramEnded& ended) {
    return ended;
  }
  return std::nullopt;
}

HeadlessGame::HeadlessGame(std::uint32_t startCentiseconds, KeyboardWatcher* keyboardWatcher)
    : device(ticksAtTimeOfDay(startCentiseconds)),
      screen(device, keyboardWatcher),
      game(std::make_unique<Game>(screen)) {}

namespace {

Key keyFor(char c) {
  if (c == '\r') return keys::kEnter;
  if (c == '\x1b') return keys::kEsc;
  return keys::character(c);
}

}  // namespace

void HeadlessGame::type(std::uint32_t tick, std::string_view text) {
  for (const char c : text) press(tick, keyFor(c));
}

void HeadlessGame::setUpBattlefield() { kestovan::setUpBattlefield(*game); }

int HeadlessGame::runFrames(int frameLimit) {
  int frames = 0;
  // Tested before each frame, so an outcome that is already set runs none and returns 0.
  while (frames < frameLimit && !(state().outcome > 0)) {
    runFrame(*game);
    ++frames;
  }
  return frames;
}

ProgramEnded HeadlessGame::runProgram() {
  // The program has to end by throwing, since the dereference needs a value.
  return *endingOf([this] { kestovan::runProgram(*game); });
}

}  // namespace kestovan::testing
