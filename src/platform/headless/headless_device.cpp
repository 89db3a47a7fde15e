#include "platform/headless/headless_device.h"

#include <algorithm>

namespace kestovan {

std::uint32_t HeadlessDevice::ticksAtTimeOfDay(std::uint32_t centiseconds) {
  // The smallest t with centisecondsAtTick(t) >= centiseconds, unless that is
  // past the day's last tick: then the first tick of the next day.
  constexpr std::uint64_t kCentisecondBeats = std::uint64_t{kBeatsPerTick} * kCentisecondsPerSecond;
  const std::uint64_t scaled = std::uint64_t{centiseconds} * kTimerHz;
  const std::uint64_t ticks = (scaled + kCentisecondBeats - 1) / kCentisecondBeats;
  return ticks >= kTicksPerDay ? 0 : static_cast<std::uint32_t>(ticks);
}

HeadlessDevice::HeadlessDevice(std::uint32_t startTicks) : startTicks_(startTicks % kTicksPerDay) {}

void HeadlessDevice::schedule(std::uint32_t tick, Input input) {
  const auto later =
      std::upper_bound(scheduled_.begin() + static_cast<std::ptrdiff_t>(nextScheduled_), scheduled_.end(), tick,
                       [](std::uint32_t t, const Scheduled& s) { return t < s.tick; });
  scheduled_.insert(later, Scheduled{tick, input});
}

std::uint32_t HeadlessDevice::timerTicks() { return (startTicks_ + elapsedTicks()) % kTicksPerDay; }

std::optional<Input> HeadlessDevice::nextInput() {
  if (nextScheduled_ == scheduled_.size() || scheduled_[nextScheduled_].tick > elapsedTicks()) {
    return std::nullopt;
  }
  return scheduled_[nextScheduled_++].input;
}

void HeadlessDevice::idle() {
  if (tickLimit_ && elapsedTicks() >= *tickLimit_) throw TickLimitReached{elapsedTicks()};
  ++steps_;
  if (steps_ % kStepsPerTick == 0 && onTickEnd && shown_ != nullptr) onTickEnd(elapsedTicks(), *shown_);
}

}  // namespace kestovan
