#include "platform/headless/headless_device.h"

#include <algorithm>
#include <utility>

namespace kestovan {

HeadlessDevice::HeadlessDevice(std::uint32_t startTicks) : startTicks_(startTicks % kTicksPerDay) {}

HeadlessDevice::HeadlessDevice(std::uint32_t startTicks, CompactInputs keys)
    : startTicks_(startTicks % kTicksPerDay), scheduled_(std::move(keys)) {}

void HeadlessDevice::schedule(std::uint32_t tick, Input input) { scheduled_.add(tick, input); }

std::uint32_t HeadlessDevice::timerTicks() { return (startTicks_ + elapsedTicks()) % kTicksPerDay; }

std::optional<Input> HeadlessDevice::nextInput() { return scheduled_.takeDue(elapsedTicks()); }

void HeadlessDevice::idle() {
  // Tested before the step is counted, so a call that throws leaves steps_ alone and reports no
  // tick end.
  if (tickLimit_ && elapsedTicks() >= *tickLimit_) throw TickLimitReached{elapsedTicks()};
  ++steps_;
  if (steps_ % kStepsPerTick == 0 && onTickEnd && shown_ != nullptr) onTickEnd(elapsedTicks(), *shown_);
}

void HeadlessDevice::idleUntilNextTick() {
  // The tick's idle polls but its last pass at once; the last is idle's own.
  if (tickLimit_ && elapsedTicks() >= *tickLimit_) throw TickLimitReached{elapsedTicks()};
  steps_ += kStepsPerTick - 1 - steps_ % kStepsPerTick;
  idle();
}

void HeadlessDevice::idleUntilInput() {
  // Every input left is due after the tick now running, or the program would
  // have taken it.
  std::optional<std::uint32_t> until = nextMoment();
  if (!until || *until <= elapsedTicks()) {
    idle();
    return;
  }
  if (onStillTicksEnd || !onTickEnd) {
    runOnTo(*until);
    return;
  }
  // Tick by tick: an input scheduled as a tick ends may come sooner.
  do {
    runOnTo(elapsedTicks() + 1);
    until = nextMoment();
  } while (*until > elapsedTicks());
}

std::optional<std::uint32_t> HeadlessDevice::nextMoment() const {
  std::optional<std::uint32_t> next = scheduled_.nextTick();
  if (tickLimit_) next = std::min(next.value_or(*tickLimit_), *tickLimit_);
  return next;
}

void HeadlessDevice::runOnTo(std::uint32_t last) {
  const std::uint32_t first = elapsedTicks() + 1;
  steps_ = std::uint64_t{last} * kStepsPerTick;
  if (shown_ == nullptr) return;
  if (onStillTicksEnd) {
    onStillTicksEnd(first, last, *shown_);
  } else if (onTickEnd) {
    for (std::uint32_t tick = first; tick <= last; ++tick) onTickEnd(tick, *shown_);
  }
}

}  // namespace kestovan
