/*
 * Checks the Screen's random numbers and clock, and the conversion from a time of day to timer
 * ticks. Tests of the clock rely on repeated readings to let time pass: reading on without doing
 * anything else brings the next tick, so they loop until the value changes. The random state is
 * compared with the numbers drawn from it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>

#include "keyboard_clock_fixture.h"
#include "platform/headless/headless_device.h"
#include "platform/screen/screen.h"
#include "support/case_name.h"

namespace kestovan {
namespace {

using testing::CaseName;
using testing::KeyboardClockTest;

constexpr std::uint32_t kNoon = kNoonCentiseconds;

// 327680 is 0x050000. The number drawn is 11837123 / 16777216, the new state over 2 to the 24th.
TEST_F(KeyboardClockTest, FirstRandomNumberFromTheStartState) {
  EXPECT_EQ(screen.randomState(), 327680u);
  EXPECT_DOUBLE_EQ(screen.randomUnit(), 0.7055475115776062);
}

TEST_F(KeyboardClockTest, RandomNumbersAreMultiplesOfTwoToTheMinus24InUnitRange) {
  for (int i = 0; i < 1000; ++i) {
    const double value = screen.randomUnit();
    ASSERT_GE(value, 0.0);
    ASSERT_LT(value, 1.0);
    // Multiplying by a power of two is exact in a double, so the two sides can be compared for
    // equality.
    EXPECT_EQ(value * 16777216.0, static_cast<double>(screen.randomState()));
  }
}

TEST_F(KeyboardClockTest, SeedingReplacesTheMiddleSixteenBitsOnly) {
  // 43200.0 is 0x40E5180000000000: 0x1800 ^ 0x40E5 = 0x58E5.
  screen.seedRandom(43200.0);
  EXPECT_EQ(screen.randomState(), 0x58E500u);

  // Drawing moves the state on. The same seed must give the same upper sixteen bits again,
  // whatever was there, and keep the low byte.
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
    // A tick is about 5.49 hundredths. Near 43200 a float moves in steps of 1/256 s, so the
    // difference is off by less than half a hundredth and must be rounded.
    const long hundredths = std::lround((reading - previous) * 100.0f);
    ASSERT_TRUE(hundredths == 5 || hundredths == 6) << "step of " << hundredths << " hundredths";
    previous = reading;
  }
}

TEST_F(KeyboardClockTest, TwoReadingsWithinOneTickAreEqual) {
  const float first = screen.clockSeconds();
  EXPECT_EQ(screen.clockSeconds(), first);
}

// Noon is read at tick 786522 as 43200.03 s, and the tick after as 43200.09.
TEST_F(KeyboardClockTest, AWaitForTheClockToChangeEndsWithTheNextTicksReading) {
  const float first = screen.clockSeconds();
  EXPECT_EQ(first, 43200.03f);
  EXPECT_EQ(ticksTakenBy([&] { EXPECT_EQ(screen.clockSecondsAfter(first), 43200.09f); }), 1u);
}

TEST(ClockAtMidnight, WrapsToZero) {
  HeadlessDevice device{ticksAtTimeOfDay(8639970)};  // 23:59:59.70
  Screen screen{device};
  float reading = screen.clockSeconds();
  EXPECT_GT(reading, 86399.6f);
  // The bound ends the loop if the clock never wraps.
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

// A time between two readings takes the later tick: tick 786521 reads 4319998 and 786522 reads
// 4320003, so noon, 4320000, starts at 786522. A time after the day's last reading starts at tick
// 0.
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

}  // namespace
}  // namespace kestovan
