#pragma once

#include <chrono>
#include <cstdint>

#include "platform/screen/picture_render.h"

namespace kestovan {

using MonotonicClock = std::chrono::steady_clock;

// Seconds since the local midnight before `time`, with its fraction.
double localSecondsOfDay(std::chrono::system_clock::time_point time);

// The PC timer's count since midnight for a time of day in seconds: it steps
// kTicksPerSecond times a second and starts again at 0 after kTicksPerDay.
std::uint32_t ticksAtSecondsOfDay(long double seconds);

// A time of day, in seconds, at which the timer has just stepped to `ticks`
// (0 .. kTicksPerDay - 1): the first double that ticksAtSecondsOfDay counts
// as that tick.
double secondsOfDayAtTick(std::uint32_t ticks);

// The PC timer as the game sees it: anchored to the local time of day once,
// at the start, and counted on the monotonic clock from there, so a change of
// the system clock neither stalls nor rushes the game. At a speed above 1 it
// runs that many times as fast as the real timer.
class TickClock {
 public:
  TickClock(double startSecondsOfDay, MonotonicClock::time_point start, std::uint32_t speed = 1);

  std::uint32_t ticksAt(MonotonicClock::time_point time) const;
  // When the tick after the one running at `time` begins.
  MonotonicClock::time_point nextTickAfter(MonotonicClock::time_point time) const;

 private:
  long double secondsOfDayAt(MonotonicClock::time_point time) const;

  double startSecondsOfDay_;
  MonotonicClock::time_point start_;
  long double speed_;
};

// Whole milliseconds from `now` until `until`, rounded up; 0 once it has come.
int millisecondsUntil(MonotonicClock::time_point now, MonotonicClock::time_point until);

// The VGA shows blinking characters and the cursor for 16 of its frames and
// hides them for the next 16, at 70 frames a second, from `start` on.
BlinkPhase blinkPhaseAt(MonotonicClock::time_point start, MonotonicClock::time_point time);
// When the phase running at `time` changes.
MonotonicClock::time_point nextBlinkChangeAfter(MonotonicClock::time_point start, MonotonicClock::time_point time);

}  // namespace kestovan
