// The clock, read as DOS's time of day, and the random numbers.
#include <cstring>

#include "platform/screen/screen.h"

namespace kestovan {

float Screen::clockSeconds() { return readClock(ClockWait::OnePoll); }

float Screen::clockSecondsAfter(float reading) {
  // Any different reading ends the loop, a smaller one after midnight included.
  for (;;) {
    const float seconds = readClock(ClockWait::UntilItChanges);
    if (seconds != reading) return seconds;
  }
}

float Screen::readClock(ClockWait wait) {
  pollDevice();
  const std::uint32_t ticks = readTimer();
  // The device idles only when picture, random state and tick are unchanged since the last clock
  // poll. The ticks were read before that wait, so a change shows in the next call.
  const screen_caches::PollStamp stamp{picture_.generation, randomState_, ticks};
  if (stamp == polls_.lastClockPoll) {
    if (wait == ClockWait::UntilItChanges) {
      device_.idleUntilNextTick();
    } else {
      device_.idle();
    }
  }
  polls_.lastClockPoll = stamp;
  if (ticks != polls_.lastReading.ticks) {
    polls_.lastReading = {
        ticks, static_cast<float>(static_cast<long double>(centisecondsAtTick(ticks)) / kCentisecondsPerSecond)};
  }
  return polls_.lastReading.seconds;
}

std::uint32_t Screen::readTimer() {
  ++polls_.clockReadings;
  return device_.timerTicks();
}

std::uint32_t Screen::elapsedTicksSince(std::uint32_t startTicks) {
  // The added day keeps the unsigned difference from wrapping: from 10 ticks before midnight to 5
  // after gives 15.
  return (readTimer() + kTicksPerDay - startTicks) % kTicksPerDay;
}

void Screen::seedRandom(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  // Only the double's upper 32 bits count, folded to 16; the state's low byte survives reseeding.
  const auto word = static_cast<std::uint32_t>(((bits >> 32) ^ (bits >> 48)) & 0xFFFF);
  randomState_ = (word << 8) | (randomState_ & 0xFF);
}

float Screen::randomUnit() {
  constexpr std::uint64_t kMultiplier = 0xFD43FD;
  constexpr std::uint64_t kIncrement = 0xC39EC3;
  randomState_ = static_cast<std::uint32_t>((randomState_ * kMultiplier + kIncrement) & 0xFFFFFF);
  // A float holds the 24-bit state exactly, so the result stays below 1.
  return static_cast<float>(randomState_) / 16777216.0f;
}

}  // namespace kestovan
