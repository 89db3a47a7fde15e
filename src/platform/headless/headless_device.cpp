/*
 * Drives a device by counted calls: idle() counts steps and reports every kStepsPerTick-th one to
 * onTickEnd, while the timer and the inputs that are due follow elapsedTicks().
 */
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

}  // namespace kestovan
