/*
 * Checks the arithmetic that turns times into timer ticks, local seconds of the day and blink
 * phases. The moments are passed in rather than read from a running clock, so nothing here waits
 * and results do not depend on when the tests run. Conversions between ticks and seconds are
 * checked first, and TickClock, which counts on from a starting time of day, is then compared with
 * them. The local time tests change the process's time zone and put it back afterwards.
 */
#include "platform/shared/real_clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <ostream>
#include <string>

#include "platform/screen/timer_ticks.h"
#include "support/case_name.h"

namespace kestovan {
namespace {

using testing::CaseName;

using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using std::chrono::seconds;

// An arbitrary fixed moment; only distances from it matter.
const MonotonicClock::time_point kStart = MonotonicClock::time_point(seconds(1000));

struct TimeOfDayCase {
  const char* name;
  long double seconds;
  std::uint32_t ticks;
};
void PrintTo(const TimeOfDayCase& c, std::ostream* os) { *os << c.name; }

class TicksAtSecondsOfDayTest : public ::testing::TestWithParam<TimeOfDayCase> {};

TEST_P(TicksAtSecondsOfDayTest, CountsTimerTicksFromMidnight) {
  EXPECT_EQ(ticksAtSecondsOfDay(GetParam().seconds), GetParam().ticks);
}

// A tick lasts 65536 / 1193182 s, about 0.05493 s, so 0.0549 s is still in tick 0 and 0.0550 s in
// tick 1. One second holds 18.2 ticks, and the part tick is cut off.
INSTANTIATE_TEST_SUITE_P(TimesOfDay, TicksAtSecondsOfDayTest,
                         ::testing::Values(TimeOfDayCase{"Midnight", 0, 0}, TimeOfDayCase{"FirstTickEnds", 0.0549L, 0},
                                           TimeOfDayCase{"SecondTickBegins", 0.0550L, 1},
                                           TimeOfDayCase{"OneSecond", 1, 18}, TimeOfDayCase{"Noon", 43200, 786521},
                                           TimeOfDayCase{"LastTickOfTheDay", 86399.84L, 0x1800AF},
                                           // The count reaches 0x1800B0 about 0.15 s before midnight and starts again.
                                           TimeOfDayCase{"WrapsBeforeMidnight", 86399.86L, 0}),
                         CaseName{});

class SecondsOfDayAtTickTest : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(SecondsOfDayAtTickTest, IsTheMomentTheTimerStepsToIt) {
  const std::uint32_t ticks = GetParam();
  const double moment = secondsOfDayAtTick(ticks);
  // The floating-point factor matters: 0x1800AF times 65536 would not fit in 32 bits.
  EXPECT_NEAR(moment, ticks * 65536.0 / 1193182.0, 1e-6);
  EXPECT_EQ(ticksAtSecondsOfDay(moment), ticks);
  // The nearest double below the moment must still belong to the tick before, so the result may
  // not be rounded even slightly late. Tick 0 is left out, as subtracting one from it would wrap
  // the unsigned count.
  if (ticks > 0) {
    EXPECT_EQ(ticksAtSecondsOfDay(std::nextafter(moment, 0.0)), ticks - 1);
  }
}

// Midnight, the first step, noon's tick, a tick that 1193182 does not divide
// evenly, and the day's last tick.
INSTANTIATE_TEST_SUITE_P(Ticks, SecondsOfDayAtTickTest, ::testing::Values(0u, 1u, 786521u, 1193182u, 0x1800AFu));

TEST(TickClockTest, CountsFromTheStartingTimeOfDay) {
  const TickClock clock(43200.0, kStart);
  EXPECT_EQ(clock.ticksAt(kStart), 786521u);
  EXPECT_EQ(clock.ticksAt(kStart + seconds(10)), ticksAtSecondsOfDay(43210));
  // Ten seconds are 182.07 ticks. Noon lies about a third of the way into its tick, so the part
  // ticks do not add up to one more.
  EXPECT_EQ(clock.ticksAt(kStart + seconds(10)) - clock.ticksAt(kStart), 182u);
}

TEST(TickClockTest, RunsAsManyTimesAsFastAsItsSpeed) {
  const TickClock clock(43200.0, kStart, 64);
  EXPECT_EQ(clock.ticksAt(kStart), 786521u);
  // Ten real seconds at speed 64 are 640 seconds of the clock's day.
  EXPECT_EQ(clock.ticksAt(kStart + seconds(10)), ticksAtSecondsOfDay(43200 + 640));
}

// The count restarts at 0x1800B0 ticks, not at the 86400th second. From 86399.5 s, one second on
// gives 11; restarting at midnight itself would give 9, the whole ticks in half a second.
TEST(TickClockTest, WrapsAtMidnight) {
  const TickClock clock(86399.5, kStart);
  EXPECT_EQ(clock.ticksAt(kStart), 0x1800AFu - 6);
  // 18.2 ticks later the count has passed 0x1800B0 and gone on from 0.
  EXPECT_EQ(clock.ticksAt(kStart + seconds(1)), 11u);
}

struct ClockCase {
  const char* name;
  double startSecondsOfDay;
  std::uint32_t speed;
};
void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name; }

class NextTickTest : public ::testing::TestWithParam<ClockCase> {};

TEST_P(NextTickTest, IsTheFirstMomentOfTheFollowingTick) {
  const TickClock clock(GetParam().startSecondsOfDay, kStart, GetParam().speed);
  // 54 ms is just short of one tick at normal speed, and the last offset lies many ticks after the
  // start, where an error that adds up with each tick would show.
  for (const auto offset : {nanoseconds(0), nanoseconds(milliseconds(3)), nanoseconds(milliseconds(54)),
                            nanoseconds(seconds(7) + milliseconds(1))}) {
    const auto now = kStart + offset;
    const auto next = clock.nextTickAfter(now);
    EXPECT_GT(next, now);
    // The remainder makes 0 the successor of the day's last tick.
    EXPECT_EQ(clock.ticksAt(next), (clock.ticksAt(now) + 1) % kTicksPerDay) << offset.count();
    // One nanosecond earlier the old tick must still stand. Together with the check above, this
    // pins the answer to the exact nanosecond, so a result rounded either way fails.
    EXPECT_EQ(clock.ticksAt(next - nanoseconds(1)), clock.ticksAt(now)) << offset.count();
  }
}

// At 86399.95 s the count has already restarted and stands at 1. The faster cases shorten a tick
// to about 7.8 ms and 0.86 ms.
INSTANTIATE_TEST_SUITE_P(StartingTimes, NextTickTest,
                         ::testing::Values(ClockCase{"Midnight", 0.0, 1}, ClockCase{"OneSecond", 1.0, 1},
                                           ClockCase{"Noon", 43200.25, 1}, ClockCase{"BeforeMidnight", 86399.95, 1},
                                           ClockCase{"NoonFaster", 43200.25, 7},
                                           ClockCase{"BeforeMidnightFastest", 86399.95, 64}),
                         CaseName{});

struct LocalTimeCase {
  const char* name;
  const char* zone;
  std::int64_t sinceEpoch_ms;
  double expected;
};
void PrintTo(const LocalTimeCase& c, std::ostream* os) { *os << c.name; }

// TZ belongs to the whole process, so each case has to restore it, or later tests would run in its
// zone.
class LocalSecondsOfDayTest : public ::testing::TestWithParam<LocalTimeCase> {
 protected:
  void SetUp() override {
    // The value is copied because setenv may invalidate the pointer getenv returned.
    if (const char* zone = std::getenv("TZ")) savedZone_ = zone;
    setenv("TZ", GetParam().zone, 1);
    // Makes the C library take up the changed TZ.
    tzset();
  }
  void TearDown() override {
    if (savedZone_) {
      setenv("TZ", savedZone_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  // Empty when TZ was not set, which differs from being set to an empty text: the first is
  // restored by unsetting it.
  std::optional<std::string> savedZone_;
};

// POSIX zone texts count hours west of Greenwich, so XST-2 is two hours ahead: 3723.25 + 7200 =
// 10923.25. YST5 is five behind, which falls on the day before: 3723.25 - 18000 + 86400 =
// 72123.25. The quarter second must survive.
TEST_P(LocalSecondsOfDayTest, FollowsTheLocalClock) {
  const std::chrono::system_clock::time_point time{milliseconds(GetParam().sinceEpoch_ms)};
  EXPECT_DOUBLE_EQ(localSecondsOfDay(time), GetParam().expected);
}

// 1970-01-02 01:02:03.250 UTC is 90123250 ms after the epoch.
INSTANTIATE_TEST_SUITE_P(Zones, LocalSecondsOfDayTest,
                         ::testing::Values(LocalTimeCase{"Utc", "UTC0", 90123250, 3723.25},
                                           LocalTimeCase{"TwoHoursEast", "XST-2", 90123250, 10923.25},
                                           LocalTimeCase{"PreviousDayWest", "YST5", 90123250, 72123.25}),
                         CaseName{});

// The limits hold a phase's length to between 228 and 228.5 ms. A length rounded to 229 ms would
// pass the first flip but put the second at 458 ms, too late for the last check.
TEST(BlinkTest, ShowsThenHidesEvery16VgaFrames) {
  EXPECT_EQ(blinkPhaseAt(kStart, kStart), BlinkPhase::Shown);
  EXPECT_EQ(blinkPhaseAt(kStart, kStart + milliseconds(228)), BlinkPhase::Shown);
  EXPECT_EQ(blinkPhaseAt(kStart, kStart + milliseconds(229)), BlinkPhase::Hidden);
  EXPECT_EQ(blinkPhaseAt(kStart, kStart + milliseconds(456)), BlinkPhase::Hidden);
  EXPECT_EQ(blinkPhaseAt(kStart, kStart + milliseconds(457)), BlinkPhase::Shown);
}

TEST(BlinkTest, NextChangeIsWhereThePhaseFlips) {
  // 228 ms is just before the first flip, and 5000 ms falls in a hidden phase, so changes in both
  // directions are covered.
  for (const auto offset : {milliseconds(0), milliseconds(100), milliseconds(228), milliseconds(5000)}) {
    const auto now = kStart + offset;
    const auto change = nextBlinkChangeAfter(kStart, now);
    EXPECT_GT(change, now);
    // No change may be further off than one whole phase, which rules out skipping a flip and
    // answering with a later one.
    EXPECT_LE(change - now, milliseconds(229));
    EXPECT_EQ(blinkPhaseAt(kStart, change - nanoseconds(1)), blinkPhaseAt(kStart, now));
    EXPECT_NE(blinkPhaseAt(kStart, change), blinkPhaseAt(kStart, now));
  }
}

}  // namespace
}  // namespace kestovan
