#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/headless/headless_device.h"
#include "platform/screen/keys.h"
#include "platform/screen/screen.h"
#include "support/case_name.h"
#include "support/headless_game.h"
#include "support/text_cells.h"

namespace kestovan {
namespace {

using testing::CaseName;
using testing::endingOf;

constexpr std::uint32_t kNoon = kNoonCentiseconds;

class KeyboardClockTest : public ::testing::Test {
 protected:
  // A test that waits for a key nobody types fails instead of hanging.
  void SetUp() override { device.setTickLimit(10000); }

  HeadlessDevice device{ticksAtTimeOfDay(kNoon)};
  Screen screen{device};

  std::string textModeRow(int row) const { return testing::textModeRow(screen.picture(), row); }

  // Ticks that pass while `body` runs.
  std::uint32_t ticksTakenBy(const std::function<void()>& body) {
    const std::uint32_t before = device.elapsedTicks();
    body();
    return device.elapsedTicks() - before;
  }
};

TEST_F(KeyboardClockTest, FirstRandomNumberFromTheStartState) {
  EXPECT_EQ(screen.randomState(), 327680u);
  EXPECT_DOUBLE_EQ(screen.randomUnit(), 0.7055475115776062);
}

TEST_F(KeyboardClockTest, RandomNumbersAreMultiplesOfTwoToTheMinus24InUnitRange) {
  for (int i = 0; i < 1000; ++i) {
    const double value = screen.randomUnit();
    ASSERT_GE(value, 0.0);
    ASSERT_LT(value, 1.0);
    EXPECT_EQ(value * 16777216.0, static_cast<double>(screen.randomState()));
  }
}

TEST_F(KeyboardClockTest, SeedingReplacesTheMiddleSixteenBitsOnly) {
  // 43200.0 is 0x40E5180000000000: 0x1800 ^ 0x40E5 = 0x58E5.
  screen.seedRandom(43200.0);
  EXPECT_EQ(screen.randomState(), 0x58E500u);

  screen.randomUnit();
  const std::uint32_t lowBits = screen.randomState() & 0xFF;
  screen.seedRandom(43200.0);
  EXPECT_EQ(screen.randomState(), 0x58E500u | lowBits);
}

TEST_F(KeyboardClockTest, ClockStartsAtTheStartTimeAndStepsByFiveOrSixHundredths) {
  float previous = screen.clockSeconds();
  EXPECT_GE(previous, 43200.0f);
  EXPECT_LT(previous, 43200.06f);
  for (int tick = 0; tick < 200; ++tick) {
    float reading = screen.clockSeconds();
    while (reading == previous) reading = screen.clockSeconds();
    const long hundredths = std::lround((reading - previous) * 100.0f);
    ASSERT_TRUE(hundredths == 5 || hundredths == 6) << "step of " << hundredths << " hundredths";
    previous = reading;
  }
}

TEST_F(KeyboardClockTest, TwoReadingsWithinOneTickAreEqual) {
  const float first = screen.clockSeconds();
  EXPECT_EQ(screen.clockSeconds(), first);
}

TEST(ClockAtMidnight, WrapsToZero) {
  HeadlessDevice device{ticksAtTimeOfDay(8639970)};  // 23:59:59.70
  Screen screen{device};
  float reading = screen.clockSeconds();
  EXPECT_GT(reading, 86399.6f);
  for (int i = 0; i < 1000 && reading > 1.0f; ++i) reading = screen.clockSeconds();
  EXPECT_LT(reading, 0.2f);
}

struct StartTime {
  const char* name;
  std::uint32_t centiseconds;
  std::uint32_t ticks;  // tick t reads floor(t * 6553600 / 1193182) hundredths
};

void PrintTo(const StartTime& c, std::ostream* os) { *os << c.name; }

class StartTimeTest : public ::testing::TestWithParam<StartTime> {};

TEST_P(StartTimeTest, StartsAtTheFirstTickThatReadsItOrLater) {
  EXPECT_EQ(ticksAtTimeOfDay(GetParam().centiseconds), GetParam().ticks);
}

// The day's last tick, 1573039, reads 23:59:59.79; the one before it .74.
const StartTime kStartTimes[] = {
    {"Midnight", 0, 0},
    {"FirstHundredth", 1, 1},
    {"FirstTickExactly", 5, 1},
    {"Noon", kNoon, 786522},  // reads 12:00:00.03,
    {"JustAfterTheDaysLastButOneReading", 8639975, 1573039},
    {"TheDaysLastReading", 8639979, 1573039},
    {"JustAfterTheDaysLastReading", 8639980, 0},
    {"WhereAnotherTickOfTheDayWouldRead", 8639985, 0},  // tick 1573040, were there one
    {"PastThatReading", 8639986, 0},
    {"TheDaysLastHundredth", 8639999, 0},
};

INSTANTIATE_TEST_SUITE_P(AroundMidnight, StartTimeTest, ::testing::ValuesIn(kStartTimes), CaseName{});

TEST_F(KeyboardClockTest, ReadKeyGivesEmptyOneOrTwoCharacters) {
  EXPECT_EQ(screen.readKey(), "");
  device.scheduleKey(0, keys::kEsc);
  device.scheduleKey(0, keys::kF1);
  device.scheduleKey(0, keys::character('1'));
  EXPECT_EQ(screen.readKey(), std::string(1, '\x1B'));
  EXPECT_EQ(screen.readKey(), (std::string{'\0', ';'}));
  EXPECT_EQ(screen.readKey(), "1");
  EXPECT_EQ(screen.readKey(), "");
}

TEST_F(KeyboardClockTest, FullKeyboardBufferDropsTheSixteenthKeyWithTheBell) {
  for (char c = 'a'; c < 'a' + 16; ++c) device.scheduleKey(0, keys::character(c));
  std::string typed;
  for (std::string key = screen.readKey(); !key.empty(); key = screen.readKey()) typed += key;
  EXPECT_EQ(typed, "abcdefghijklmno");
  EXPECT_EQ(device.bellCount(), 1);
}

TEST_F(KeyboardClockTest, SleepOfOneSecondLasts18Ticks) {
  EXPECT_EQ(ticksTakenBy([&] { screen.sleepSeconds(1); }), 18u);
  EXPECT_EQ(ticksTakenBy([&] { screen.sleepSeconds(3); }), 55u);
}

TEST_F(KeyboardClockTest, KeyPressedDuringSleepEndsItAndStaysWaiting) {
  device.scheduleKey(5, keys::kEsc);
  EXPECT_EQ(ticksTakenBy([&] { screen.sleepSeconds(1); }), 5u);
  EXPECT_EQ(screen.readKey(), std::string(1, '\x1B'));
}

TEST_F(KeyboardClockTest, KeyWaitingBeforeSleepDoesNotShortenIt) {
  device.scheduleKey(0, keys::kEsc);
  EXPECT_EQ(ticksTakenBy([&] { screen.sleepSeconds(1); }), 18u);
  EXPECT_EQ(screen.readKey(), std::string(1, '\x1B'));
}

TEST_F(KeyboardClockTest, ModifierEndsSleepWithoutEnteringTheBuffer) {
  device.schedule(3, Input{InputKind::Modifier, {}});
  EXPECT_EQ(ticksTakenBy([&] { screen.sleepSeconds(1); }), 3u);
  EXPECT_EQ(screen.readKey(), "");
}

TEST_F(KeyboardClockTest, SleepOfZeroWaitsForAKeyAlone) {
  device.scheduleKey(500, keys::kEnter);
  EXPECT_EQ(ticksTakenBy([&] { screen.sleepSeconds(0); }), 500u);
}

TEST_F(KeyboardClockTest, PauseShowsItsPromptAndConsumesOneKey) {
  screen.locate(23, 1);
  device.scheduleKey(10, keys::character('1'));
  screen.runCommand("PAUSE");
  EXPECT_EQ(textModeRow(23), "Press any key to continue . . .");
  EXPECT_EQ(screen.cursorRow(), 24);
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_EQ(screen.readKey(), "");
}

struct RefusedCommand {
  const char* name;
  std::string command;
};

class RefusedCommandTest : public KeyboardClockTest, public ::testing::WithParamInterface<RefusedCommand> {};

TEST_P(RefusedCommandTest, StopsWithIllegalFunctionCall) {
  device.scheduleKey(1, keys::kEnter);
  const auto ended = endingOf([&] { screen.runCommand(GetParam().command); });
  ASSERT_TRUE(ended.has_value());
  EXPECT_EQ(ended->exitCode, 1);
  EXPECT_EQ(ended->fault, "Illegal function call");
}

INSTANTIATE_TEST_SUITE_P(Commands, RefusedCommandTest,
                         ::testing::Values(RefusedCommand{"AnotherProgram", "DIR"},
                                           RefusedCommand{"TooLong", "PAUSE" + std::string(120, ' ')},
                                           RefusedCommand{"Empty", ""}),
                         CaseName{});

TEST_F(KeyboardClockTest, EndProgramLeavesAnEmptyTextScreenAndExitCodeZero) {
  screen.setGraphicsMode();
  screen.setPixel(10, 10, 15);
  const auto ended = endingOf([&] { screen.endProgram(); });
  ASSERT_TRUE(ended.has_value());
  EXPECT_EQ(ended->exitCode, 0);
  EXPECT_EQ(screen.mode(), DisplayMode::Text);
  for (int row = 1; row <= kTextRows; ++row) EXPECT_EQ(textModeRow(row), "");
  ASSERT_TRUE(device.lastPicture().has_value());
  EXPECT_EQ(device.lastPicture()->pixel(10, 10), 15);
}

TEST_F(KeyboardClockTest, ErrorStopShowsItsMessageWaitsForAFreshKeyAndFails) {
  screen.locate(5, 10);
  device.scheduleKey(0, keys::kEnter);   // typed ahead: discarded
  device.scheduleKey(40, keys::kEnter);  // ends the wait
  const auto ended = endingOf([&] { screen.setTextColour(40); });
  ASSERT_TRUE(ended.has_value());
  EXPECT_EQ(ended->exitCode, 1);
  EXPECT_EQ(ended->fault, "Illegal function call");
  EXPECT_GE(device.elapsedTicks(), 40u);
  const Picture& shown = *device.lastPicture();
  std::string message;
  for (int column = 1; column <= kTextModeColumns; ++column)
    message += static_cast<char>(shown.cell(6, column).character);
  EXPECT_TRUE(message.starts_with("Illegal function call in module KESTOVAN at address ")) << message;
  const std::string address = message.substr(52, 9);
  EXPECT_EQ(address.find_first_not_of("0123456789ABCDEF:"), std::string::npos) << address;
  EXPECT_EQ(address[4], ':');
  std::string hint;
  for (int column = 1; column <= 31; ++column) hint += static_cast<char>(shown.cell(7, column).character);
  EXPECT_EQ(hint, "Hit any key to return to system");
  EXPECT_EQ(screen.mode(), DisplayMode::Text);
}

// --- Which polls let time pass ---

// A device whose clock moves only when told to, counting the polls that the
// Screen takes for repeats of the one before.
class CountingDevice final : public Device {
 public:
  std::uint32_t timerTicks() override { return ticks; }
  std::optional<Input> nextInput() override {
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
