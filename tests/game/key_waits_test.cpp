// What a whole game tells its device it waits for, from the title to the
// end: what on-screen keys and a gamepad offer at each moment.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/screen/keys.h"
#include "support/case_name.h"
#include "support/headless_game.h"

namespace kestovan {
namespace {

using testing::CaseName;
using testing::HeadlessGame;

std::string told(KeyWait wait, NumberRange numbers) {
  switch (wait) {
    case KeyWait::AnyKey:
      return "any key";
    case KeyWait::MenuChoice:
      return "the menu";
    case KeyWait::Number:
      return "a number " + std::to_string(numbers.lowest) + ".." + std::to_string(numbers.highest);
    case KeyWait::Battlefield:
      return "the battlefield";
    case KeyWait::TimedPause:
      return "a pause that ends by itself";
    case KeyWait::EscOnly:
      return "Esc alone";
  }
  return "?";
}

// A typed text's key: \x01 is F1, \r Enter, \x1b Esc.
Key keyOf(char c) {
  switch (c) {
    case '\x01':
      return keys::kF1;
    case '\r':
      return keys::kEnter;
    case '\x1b':
      return keys::kEsc;
    default:
      return keys::character(c);
  }
}

struct GameCase {
  const char* name;
  std::uint32_t startCentiseconds;
  std::vector<std::pair<std::uint32_t, std::string>> typed;  // keys at a tick, as keyOf reads them
  std::vector<std::string> heard;
};

void PrintTo(const GameCase& c, std::ostream* out) { *out << c.name; }

constexpr std::uint32_t kNoon = 12 * 360000;

const GameCase kGameCases[] = {
    {"TheInstructionsThenAQuit",
     kNoon,
     {{24, "\r"}, {40, "1"}, {60, "\r"}, {80, "\x1b"}},
     {"any key", "the menu", "any key", "the battlefield"}},
    // The angle is taken from 10 to 180 degrees, the velocity up to 100.
    {"AWonGameEndsInAPauseThatEndsByItself",
     kNoon,
     {{24, "\r"},
      {40, "2"},
      {60, "\x01"},
      {70, "45"},
      {76, "\r"},
      {84, "46"},
      {90, "\r"},
      {217, "\x01"},
      {227, "40"},
      {233, "\r"},
      {241, "40"},
      {247, "\r"}},
     {"any key", "the menu", "the battlefield", "a number 10..180", "a number 0..100", "the battlefield",
      "a number 10..180", "a number 0..100", "the battlefield", "a pause that ends by itself"}},
    // The death ray's pause, then the lost game's: the melting heeds Esc alone.
    {"ALostGameMeltsForEscAlone",
     9 * 360000 + 30 * 6000,
     {{20, "\r"}, {30, "2"}},
     {"any key", "the menu", "the battlefield", "a pause that ends by itself", "Esc alone"}},
};

class GameKeyWaitTest : public ::testing::TestWithParam<GameCase> {};

TEST_P(GameKeyWaitTest, TheDeviceHearsEachWaitOfTheGame) {
  HeadlessGame game(GetParam().startCentiseconds);
  for (const auto& [tick, text] : GetParam().typed) {
    for (const char c : text) game.press(tick, keyOf(c));
  }
  game.device.setTickLimit(5000);
  std::vector<std::string> heard;
  game.device.onWaiting = [&](KeyWait wait, NumberRange numbers) { heard.push_back(told(wait, numbers)); };
  EXPECT_EQ(game.runProgram().exitCode, 0);
  EXPECT_EQ(heard, GetParam().heard);
}

INSTANTIATE_TEST_SUITE_P(Game, GameKeyWaitTest, ::testing::ValuesIn(kGameCases), CaseName{});

}  // namespace
}  // namespace kestovan
