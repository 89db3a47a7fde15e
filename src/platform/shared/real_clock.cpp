/*
 * Converts between clock time, the PC timer's ticks and the blink phases. TickClock adds the
 * monotonic time since its start, multiplied by its speed, to a starting time of day, and
 * ticksAtSecondsOfDay() turns the sum into a tick, wrapping at the end of a day. The functions
 * that look ahead go the other way: they compute where the next tick or phase begins and round
 * that up to the clock's resolution.
 */
#include "platform/shared/real_clock.h"

#include <cmath>
#include <ctime>
#include <limits>

#include "platform/screen/timer_ticks.h"
#include "platform/system/local_time.h"

namespace kestovan {

namespace {

using LongSeconds = std::chrono::duration<long double>;

// The VGA's 720 x 400 text mode: a 28.322 MHz dot clock over 900 x 449 dots.
constexpr long double kVgaFramesPerSecond = 28.322e6L / (900.0L * 449.0L);
constexpr long double kFramesPerBlinkPhase = 16;
// About 16 / 70.09 = 0.228 seconds.
constexpr LongSeconds kBlinkPhaseLength{kFramesPerBlinkPhase / kVgaFramesPerSecond};

long double blinkPhasesAt(MonotonicClock::time_point start, MonotonicClock::time_point time) {
  return std::floor(LongSeconds(time - start) / kBlinkPhaseLength);
}

// The first moment of the monotonic clock at or after `seconds` from `start`.
MonotonicClock::time_point after(MonotonicClock::time_point start, LongSeconds seconds) {
  // Rounded down, the result could still lie in the old tick or phase, and whoever waited for it
  // would find nothing changed.
  return start + std::chrono::ceil<MonotonicClock::duration>(seconds);
}

}  // namespace

double localSecondsOfDay(std::chrono::system_clock::time_point time) {
  // Flooring keeps the fraction from 0 up to but not including 1, for times before 1970 too.
  const auto wholeSeconds = std::chrono::floor<std::chrono::seconds>(time);
  const std::time_t since1970 = std::chrono::system_clock::to_time_t(wholeSeconds);
  const std::tm local = localTimeAt(since1970);
  const std::chrono::duration<double> fraction = time - wholeSeconds;
  // A leap second (tm_sec 60) counts as the last second of its minute.
  const int second = local.tm_sec < 59 ? local.tm_sec : 59;
  // 13:30:15.5 gives (13 * 60 + 30) * 60 + 15 + 0.5 = 48615.5.
  return (local.tm_hour * 60 + local.tm_min) * 60 + second + fraction.count();
}

std::uint32_t ticksAtSecondsOfDay(long double seconds) {
  // Put as a negation so that a NaN gives 0 as well as a negative time.
  if (!(seconds > 0)) return 0;
  const long double ticks = std::floor(seconds * static_cast<long double>(kTicksPerSecond));
  // The wrap comes before the cast, since a value too large for 32 bits must not be converted.
  return static_cast<std::uint32_t>(std::fmod(ticks, static_cast<long double>(kTicksPerDay)));
}

// `ticks` must be below kTicksPerDay: the count wraps there, so the first loop would never reach a
// larger one.
double secondsOfDayAtTick(std::uint32_t ticks) {
  constexpr double kLater = std::numeric_limits<double>::infinity();
  double seconds = static_cast<double>(ticks) / kTicksPerSecond;
  // The division may round to a hair before the tick begins, or after.
  while (ticksAtSecondsOfDay(seconds) < ticks) seconds = std::nextafter(seconds, kLater);
  // Steps back while the double just below still counts as this tick, which leaves the first that
  // does.
  while (seconds > 0 && ticksAtSecondsOfDay(std::nextafter(seconds, 0.0)) == ticks) {
    seconds = std::nextafter(seconds, 0.0);
  }
  return seconds;
}

// `speed` must not be 0, as nextTickAfter() divides by it.
TickClock::TickClock(double startSecondsOfDay, MonotonicClock::time_point start, std::uint32_t speed)
    : startSecondsOfDay_(startSecondsOfDay), start_(start), speed_(speed) {}

long double TickClock::secondsOfDayAt(MonotonicClock::time_point time) const {
  return startSecondsOfDay_ + LongSeconds(time - start_).count() * speed_;
}

std::uint32_t TickClock::ticksAt(MonotonicClock::time_point time) const {
  return ticksAtSecondsOfDay(secondsOfDayAt(time));
}

MonotonicClock::time_point TickClock::nextTickAfter(MonotonicClock::time_point time) const {
  const auto rate = static_cast<long double>(kTicksPerSecond);
  // Counted without the wrap at midnight, so that the tick after a day's last one still lies ahead
  // of `time`.
  const long double nextTick = std::floor(secondsOfDayAt(time) * rate) + 1;
  return after(start_, LongSeconds((nextTick / rate - startSecondsOfDay_) / speed_));
}

int millisecondsUntil(MonotonicClock::time_point now, MonotonicClock::time_point until) {
  if (until <= now) return 0;
  // With 0.2 ms left this gives 1, so a wait of that length does not end early.
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(until - now).count());
}

BlinkPhase blinkPhaseAt(MonotonicClock::time_point start, MonotonicClock::time_point time) {
  // Even phases show and odd ones hide: 0.3 seconds after `start`, phase 1 is running, so Hidden.
  return std::fmod(blinkPhasesAt(start, time), 2.0L) == 0 ? BlinkPhase::Shown : BlinkPhase::Hidden;
}

MonotonicClock::time_point nextBlinkChangeAfter(MonotonicClock::time_point start, MonotonicClock::time_point time) {
  return after(start, (blinkPhasesAt(start, time) + 1) * kBlinkPhaseLength);
}

}  // namespace kestovan
