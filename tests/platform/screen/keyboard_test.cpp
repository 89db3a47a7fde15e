/*
 * Checks how the Screen reads keys, how a pause ends, and when a poll lets time pass. The first
 * tests run on the fixture's headless device: keys are scheduled at ticks and the ticks a call
 * takes are counted. The last test uses a device whose clock stands still and runs a list of
 * steps, counting how often the Screen idles. An idle is expected where a poll finds the same as
 * the poll of its kind before it, with no other change in between.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "keyboard_clock_fixture.h"
#include "platform/screen/keys.h"
#include "platform/screen/screen.h"
#include "support/case_name.h"

namespace kestovan {
namespace {

using testing::CaseName;
using testing::KeyboardClockTest;

TEST_F(KeyboardClockTest, ReadKeyGivesEmptyOneOrTwoCharacters) {
  EXPECT_EQ(screen.readKey(), "");
  device.scheduleKey(0, keys::kEsc);
  device.scheduleKey(0, keys::kF1);
  device.scheduleKey(0, keys::character('1'));
  EXPECT_EQ(screen.readKey(), std::string(1, '\x1B'));
  // F1 has no character of its own: a zero comes first, then its scan code 59, which is ';'.
  EXPECT_EQ(screen.readKey(), (std::string{'\0', ';'}));
  EXPECT_EQ(screen.readKey(), "1");
  EXPECT_EQ(screen.readKey(), "");
}

TEST_F(KeyboardClockTest, FullKeyboardBufferDropsTheSixteenthKeyWithTheBell) {
  // The letters a to p are sixteen keys due at once; fifteen fit, so p is lost.
  for (char c = 'a'; c < 'a' + 16; ++c) device.scheduleKey(0, keys::character(c));
  std::string typed;
  for (std::string key = screen.readKey(); !key.empty(); key = screen.readKey()) typed += key;
  EXPECT_EQ(typed, "abcdefghijklmno");
  EXPECT_EQ(device.bellCount(), 1);
}

TEST_F(KeyboardClockTest, SleepOfOneSecondLasts18Ticks) {
  // The timer runs at about 18.2 ticks a second. Three seconds are 54.6 ticks, rounded to 55, not
  // three times 18.
  EXPECT_EQ(ticksTakenBy([&] { screen.sleepSeconds(1); }), 18u);
  EXPECT_EQ(ticksTakenBy([&] { screen.sleepSeconds(3); }), 55u);
}

TEST_F(KeyboardClockTest, KeyPressedDuringSleepEndsItAndStaysWaiting) {
  device.scheduleKey(5, keys::kEsc);
  EXPECT_EQ(ticksTakenBy([&] { screen.sleepSeconds(1); }), 5u);
  EXPECT_EQ(screen.readKey(), std::string(1, '\x1B'));
}

TEST_F(KeyboardClockTest, KeyWaitingBeforeSleepDoesNotShortenIt) {
  // Due at tick 0, the key counts as pressed before the pause; a key that comes while the pause
  // runs would end it.
  device.scheduleKey(0, keys::kEsc);
  EXPECT_EQ(ticksTakenBy([&] { screen.sleepSeconds(1); }), 18u);
  EXPECT_EQ(screen.readKey(), std::string(1, '\x1B'));
}

TEST_F(KeyboardClockTest, ModifierEndsSleepWithoutEnteringTheBuffer) {
  // A modifier carries no key, so there is nothing for readKey() to give.
  device.schedule(3, Input{InputKind::Modifier, {}});
  EXPECT_EQ(ticksTakenBy([&] { screen.sleepSeconds(1); }), 3u);
  EXPECT_EQ(screen.readKey(), "");
}

TEST_F(KeyboardClockTest, SleepOfZeroWaitsForAKeyAlone) {
  device.scheduleKey(500, keys::kEnter);
  EXPECT_EQ(ticksTakenBy([&] { screen.sleepSeconds(0); }), 500u);
}

// --- Which polls let time pass ---

// A device whose clock moves only when told to, counting the polls that the
// Screen takes for repeats of the one before.
class CountingDevice final : public Device {
 public:
  // Idling doesn't move this clock, so a call that waits for time to pass would find no end here;
  // NextTick moves it between steps.
  std::uint32_t timerTicks() override { return ticks; }
  std::optional<Input> nextInput() override {
    // The flag is cleared as the key is handed out, so the next poll finds none.
    if (!typed) return std::nullopt;
    typed = false;
    return Input{InputKind::Key, keys::character('x')};
  }
  void idle() override { ++idles; }
  void show(const Picture& /*picture*/) override {}
  void ending(const Picture& /*lastPicture*/) override {}
  void bell() override {}

  std::uint32_t ticks = 1000;
  bool typed = false;
  int idles = 0;
};

enum class Step : std::uint8_t { ReadKey, ReadClock, TypeKey, Draw, DrawRandomNumber, NextTick };

struct PollCase {
  const char* name;
  std::vector<Step> steps;
  int idles;  // polls that found nothing new since the previous one of their kind
};
void PrintTo(const PollCase& c, std::ostream* os) { *os << c.name; }

class IdlePollTest : public ::testing::TestWithParam<PollCase> {};

TEST_P(IdlePollTest, IdlesOnlyWhenNothingChangedSinceThePreviousPoll) {
  CountingDevice device;
  Screen screen(device);
  screen.setGraphicsMode();
  for (const Step step : GetParam().steps) {
    switch (step) {
      case Step::ReadKey:
        screen.readKey();
        break;
      case Step::ReadClock:
        screen.clockSeconds();
        break;
      case Step::TypeKey:
        device.typed = true;
        break;
      case Step::Draw:
        screen.setPixel(10, 10, colours::kWhite);
        break;
      case Step::DrawRandomNumber:
        screen.randomUnit();
        break;
      case Step::NextTick:
        ++device.ticks;
        break;
    }
  }
  EXPECT_EQ(device.idles, GetParam().idles);
}

using enum Step;
// In KeyPollRightAfterAKeyWaitsForNothing the second poll takes the key, the third is the first to
// find nothing since, and the fourth repeats it: one idle. In EachKindCountsOnItsOwn the third and
// fourth steps repeat the first and second: two.
const PollCase kPollCases[] = {
    {"EmptyKeyboardTwice", {ReadKey, ReadKey, ReadKey}, 2},
    {"SameClockReadingTwice", {ReadClock, ReadClock, ReadClock}, 2},
    {"EachKindCountsOnItsOwn", {ReadKey, ReadClock, ReadKey, ReadClock}, 2},
    {"DrawingIsAChange", {ReadKey, ReadClock, Draw, ReadKey, ReadClock}, 0},
    {"RandomNumberIsAChange", {ReadKey, ReadClock, DrawRandomNumber, ReadKey, ReadClock}, 0},
    {"NewReadingIsAChange", {ReadClock, NextTick, ReadClock}, 0},
    {"KeyPollRightAfterAKeyWaitsForNothing", {ReadKey, TypeKey, ReadKey, ReadKey, ReadKey}, 1},
    {"ClockPollRightAfterAKeyWaitsForNothing", {ReadClock, ReadClock, TypeKey, ReadKey, ReadClock, ReadClock}, 2},
};
INSTANTIATE_TEST_SUITE_P(Polls, IdlePollTest, ::testing::ValuesIn(kPollCases), CaseName{});

}  // namespace
}  // namespace kestovan
