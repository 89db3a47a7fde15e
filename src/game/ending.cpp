// The end of a game: the lost game's messages and melting picture, the won
// game's message, or a quiet quit.
#include "game/ending.h"

#include <cmath>
#include <string_view>

#include "core/tick_wait.h"
#include "platform/screen/keys.h"

namespace kestovan {

namespace {

void printLineAt(Screen& screen, std::int16_t row, std::int16_t column, std::string_view text) {
  screen.locate(row, column);
  screen.printText(text, LineEnd::Yes);
}

bool isEsc(std::string_view key) { return key.size() == 1 && key[0] == static_cast<char>(keys::kEsc.character); }

constexpr std::int32_t kLostPauseSeconds = 1;
// Long enough to read before the text mode takes the picture away; a key
// ends it sooner.
constexpr std::int32_t kWonPauseSeconds = 2;

}  // namespace

void playEnding(Game& game) {
  Screen& screen = game.screen;
  if (game.state.outcome == kLost) {
    printLineAt(screen, 8, 15, "you lose");
    printLineAt(screen, 9, 14, "the end");
    screen.sleepSeconds(kLostPauseSeconds);
    meltScreen(game);
  } else if (game.state.outcome == kWon) {
    printLineAt(screen, 15, 15, "you win");
    screen.sleepSeconds(kWonPauseSeconds);
  }
  screen.endProgram();
}

void meltScreen(Game& game) {
  constexpr float kMeltSteps = 3000;
  constexpr float kBlockSpan = 48;  // a 49 x 49 block, both corners included
  constexpr long double kBlockXChoices = 271;
  constexpr long double kBlockYChoices = 150;
  // Paced, about 300 steps a second, so that the melting can be watched: at
  // full speed a machine of today would be done before a frame is shown.
  constexpr int kStepsPerTick = 16;

  Screen& screen = game.screen;
  GameState& s = game.state;
  for (s.meltStep = 1; s.meltStep <= kMeltSteps; ++s.meltStep) {
    screen.seedRandom(screen.clockSeconds());
    s.meltX = static_cast<float>(std::floor(screen.randomUnit() * kBlockXChoices));
    screen.seedRandom(screen.clockSeconds());
    s.meltY = static_cast<float>(std::floor(screen.randomUnit() * kBlockYChoices));
    screen.captureSprite(s.meltX, s.meltY, s.meltX + kBlockSpan, s.meltY + kBlockSpan, s.meltBuffer);
    screen.placeSprite(s.meltBuffer, s.meltX, s.meltY + 1, PlaceMode::Copy);
    if (isEsc(screen.readKey(KeyWait::EscOnly))) screen.endProgram();
    if (static_cast<int>(s.meltStep) % kStepsPerTick == 0) {
      float tickStart = 0;
      waitNextTick(screen, tickStart);
    }
  }
}

}  // namespace kestovan
