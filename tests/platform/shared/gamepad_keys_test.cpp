// The keys a gamepad's buttons press for each thing the program waits for.
#include "platform/shared/gamepad_keys.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/keys.h"
#include "support/case_name.h"

namespace kestovan {
namespace {

using testing::CaseName;
using enum PadButton;

// Keys as a typist's text: \b Backspace, \r Enter, \x1b Esc, \x01 F1.
std::vector<Key> typed(std::string_view text) {
  // Case tables can then write expected keys as one short string, where a Backspace among digits
  // reads in the order it is pressed.
  std::vector<Key> keys;
  for (const char c : text) {
    switch (c) {
      case '\b':
        keys.push_back(keys::kBackspace);
        break;
      case '\r':
        keys.push_back(keys::kEnter);
        break;
      case '\x1b':
        keys.push_back(keys::kEsc);
        break;
      case '\x01':
        keys.push_back(keys::kF1);
        break;
      case ' ':
        keys.push_back(keys::kSpace);
        break;
      default:
        // Any character without a case of its own stands for itself, which covers the digits of
        // menu choices and numbers.
        keys.push_back(keys::character(c));
    }
  }
  return keys;
}

// One wait, the buttons pressed during it in order, and the keys all of them together must give.
// An empty text means that no button pressed anything; `numbers` matters to the cases that wait
// for a number and is left at its default elsewhere.
struct PadCase {
  const char* name;
  KeyWait wait;
  std::vector<PadButton> pressed;
  std::string_view keys;
  NumberRange numbers = {};
};

// The lowest is above zero, so these cases tell a step held to the range from one that merely
// counts from zero.
constexpr NumberRange kAngles{10, 180};

void PrintTo(const PadCase& c, std::ostream* out) { *out << c.name; }

// In the number cases a step retypes only the digits that change. Right, Right, Up, Left stands at
// 10, 20, 21, 11: 20 to 21 takes back one digit, but 21 to 11 shares no leading digit and takes
// back both. With the angles, Right, Right, East leaves a 2 standing; Up would make it 3, which is
// below 10, so the 2 is erased and 10 typed.
const PadCase kPadCases[] = {
    {"SouthGoesOn", KeyWait::AnyKey, {South}, " "},
    {"StartIsEnter", KeyWait::AnyKey, {Start}, "\r"},
    {"BackIsEsc", KeyWait::AnyKey, {Back}, "\x1b"},
    {"EastAndTheArrowsPressNothingAtAPause", KeyWait::AnyKey, {East, Up, Down, Left, Right}, ""},
    {"SouthChoosesTheMenusFirstAtFirst", KeyWait::MenuChoice, {South}, "1"},
    {"DownMovesToTheSecond", KeyWait::MenuChoice, {Down, South}, "2"},
    {"RightMovesToTheSecondToo", KeyWait::MenuChoice, {Right, South}, "2"},
    {"UpMovesBack", KeyWait::MenuChoice, {Down, Up, South}, "1"},
    {"LeftMovesBackToo", KeyWait::MenuChoice, {Down, Down, Left, South}, "1"},
    {"SouthFires", KeyWait::Battlefield, {South}, "\x01"},
    {"BackQuits", KeyWait::Battlefield, {Back}, "\x1b"},
    {"EastAndTheArrowsPressNothingOnTheBattlefield", KeyWait::Battlefield, {East, Up, Down, Left, Right}, ""},
    {"SouthAndTheArrowsPressNothingAtAPauseThatEndsByItself",
     KeyWait::TimedPause,
     {South, East, Up, Down, Left, Right},
     ""},
    {"SouthStopsTheMelting", KeyWait::EscOnly, {South}, "\x1b"},
    {"EastAndTheArrowsPressNothingAtTheMelting", KeyWait::EscOnly, {East, Up, Down, Left, Right}, ""},
    {"UpStepsFromZero", KeyWait::Number, {Up, Up}, "1\b2"},
    {"RightStepsByTen", KeyWait::Number, {Right, Right}, "10\b\b20"},
    {"OnlyWhatDiffersIsTakenBack", KeyWait::Number, {Right, Up, Up}, "10\b1\b2"},
    {"LeftStepsDownByTen", KeyWait::Number, {Right, Right, Up, Left}, "10\b\b20\b1\b\b11"},
    {"NeverBelowZero", KeyWait::Number, {Down, Down, Left}, "0"},
    {"EastErasesAndTheNextStepCountsFromWhatStands", KeyWait::Number, {Right, Up, East, Up}, "10\b1\b\b2"},
    {"EastErasesTheDigitTheNextStepStartsFrom", KeyWait::Number, {Right, East, Up}, "10\b\b2"},
    {"SouthAndStartEnterTheNumber", KeyWait::Number, {Up, South, Start}, "1\r\r"},
    {"AStepFromNothingGoesToTheLowestTaken", KeyWait::Number, {Up}, "10", kAngles},
    {"NeverBelowTheLowestTaken", KeyWait::Number, {Right, Down, Left, Up}, "10\b1", kAngles},
    {"AnErasedDigitCountsForWhatStands", KeyWait::Number, {Right, Right, East, Up}, "10\b\b20\b\b10", kAngles},
};

class GamepadKeysTest : public ::testing::TestWithParam<PadCase> {};

TEST_P(GamepadKeysTest, PressesTheKeysItMeans) {
  GamepadKeys pad;
  // The wait has to be set before the first button, since the same button gives different keys
  // under different waits.
  pad.waitingFor(GetParam().wait, GetParam().numbers);
  std::vector<Key> keys;
  for (const PadButton button : GetParam().pressed) {
    // A single button may give several keys or none, so the answers are strung together. The
    // comparison below therefore checks the whole sequence, not which button gave which key.
    for (const Key key : pad.pressed(button)) keys.push_back(key);
  }
  EXPECT_EQ(keys, typed(GetParam().keys));
}

INSTANTIATE_TEST_SUITE_P(Pad, GamepadKeysTest, ::testing::ValuesIn(kPadCases), CaseName{});

// What a line editor shows after the keys: the digits typed, less those
// Backspace took back.
std::string lineAfter(const std::vector<Key>& keys) {
  std::string line;
  for (const Key key : keys) {
    if (key == keys::kBackspace) {
      // Taking a character from an empty string is undefined, so a Backspace with nothing typed is
      // passed over.
      if (!line.empty()) line.pop_back();
    } else {
      line += static_cast<char>(key.character);
    }
  }
  return line;
}

// `steps` counts presses of Right from an empty line. For the angles the first press lands on the
// lowest, 10, and 17 more add 170, which makes 18 presses to 180; the velocity goes 10, 20 and so
// on to 100 in 10.
struct HighestCase {
  const char* name;
  NumberRange numbers;
  int steps;  // by ten, to the highest
  std::string highest;
  std::string_view below;  // what a step down from there types
};

void PrintTo(const HighestCase& c, std::ostream* out) { *out << c.name; }

// The step down from 180 to 179 keeps the 1 and retypes two digits; from 100 to 99 nothing is
// shared, so all three go.
const HighestCase kHighestCases[] = {
    {"TheAngle", kAngles, 18, "180", "\b\b79"},
    {"TheVelocity", {0, 100}, 10, "100", "\b\b\b99"},
};

class GamepadHighestTest : public ::testing::TestWithParam<HighestCase> {};

TEST_P(GamepadHighestTest, NeverAboveTheHighestTaken) {
  GamepadKeys pad;
  pad.waitingFor(KeyWait::Number, GetParam().numbers);
  std::vector<Key> keys;
  for (int i = 0; i < GetParam().steps; ++i) {
    for (const Key key : pad.pressed(Right)) keys.push_back(key);
  }
  EXPECT_EQ(lineAfter(keys), GetParam().highest);
  // At the highest, both steps up must give no keys at all rather than retype the same number. The
  // Down that follows also shows that these refused steps left the number where it was.
  EXPECT_TRUE(pad.pressed(Right).empty());
  EXPECT_TRUE(pad.pressed(Up).empty());
  EXPECT_EQ(pad.pressed(Down), typed(GetParam().below));
}

INSTANTIATE_TEST_SUITE_P(Pad, GamepadHighestTest, ::testing::ValuesIn(kHighestCases), CaseName{});

TEST(GamepadKeysNumberTest, ANewNumberStartsFromZero) {
  GamepadKeys pad;
  pad.waitingFor(KeyWait::Number);
  EXPECT_EQ(pad.pressed(Right), typed("10"));
  // Waiting for the same thing again still forgets the 10. Had it been kept, Up would give a
  // Backspace and a 1, for 11.
  pad.waitingFor(KeyWait::Number);
  EXPECT_EQ(pad.pressed(Up), typed("1"));
}

TEST(GamepadKeysMenuTest, StartsAtItsFirstChoice) {
  GamepadKeys pad;
  pad.waitingFor(KeyWait::MenuChoice);
  EXPECT_EQ(pad.menuChoice(), '1');
  // The keys are ignored here: in a menu the arrows only move the choice, and it is South that
  // types it.
  pad.pressed(Down);
  EXPECT_EQ(pad.menuChoice(), '2');
  pad.waitingFor(KeyWait::MenuChoice);
  EXPECT_EQ(pad.menuChoice(), '1');
}

}  // namespace
}  // namespace kestovan
