#include "platform/recording/stepped_device.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/headless/headless_device.h"
#include "platform/screen/keys.h"

namespace kestovan {

namespace {

const auto kLongestCatchUp = static_cast<std::uint64_t>(std::lround(kTicksPerSecond));
constexpr std::uint64_t kStepsPerTick = HeadlessDevice::kStepsPerTick;

bool isEsc(const Input& input) { return input.kind == InputKind::Key && input.key.character == keys::kEsc.character; }

}  // namespace

SteppedDevice::SteppedDevice(Device& window)
    : window_(window), startTicks_(window.timerTicks()), windowTicks_(startTicks_) {}

SteppedDevice::SteppedDevice(Device& window, std::uint32_t startTicks, CompactInputs inputs)
    : window_(window),
      startTicks_(startTicks % kTicksPerDay),
      windowTicks_(window.timerTicks()),
      schedule_(std::move(inputs)) {}

std::optional<Input> SteppedDevice::nextInput() {
  // A key pressed while the clock catches up with the window's waits until
  // it has: it enters at the tick it was pressed in, not at one long past.
  followWindowClock();
  if (windowElapsedTicks_ <= elapsedTicks_) takeWindowInputs();
  if (schedule_) {
    return schedule_->takeDue(elapsedTicks_);
  }
  return pressed_.takeEntered(elapsedTicks_);
}

void SteppedDevice::idle() {
  if (++idlePolls_ % kStepsPerTick != 0) return;
  if (!runningAhead()) waitForTheWindow();
  passTo(elapsedTicks_ + 1);
}

void SteppedDevice::idleUntilNextTick() {
  // Inputs enter only as a tick begins: the tick's polls but its last pass at
  // once, and the last is idle's own.
  idlePolls_ += kStepsPerTick - 1 - idlePolls_ % kStepsPerTick;
  idle();
}

void SteppedDevice::idleUntilInput() {
  const std::optional<std::uint32_t> next = nextInputTick();
  // An input due now (which the program has not taken yet) is no wait.
  if (next && *next <= elapsedTicks_) {
    idle();
    return;
  }
  if (runningAhead()) {
    passTo(std::min(next.value_or(runAheadTo_), runAheadTo_));
    return;
  }
  followWindowClock();
  if (windowElapsedTicks_ <= elapsedTicks_) {
    takeWindowInputs();
    // An input known enters at its tick, which the window's next tick may
    // be; else the window waits for one of its own.
    if (nextInputTick()) {
      window_.idle();
    } else {
      window_.idleUntilInput();
    }
    followWindowClock();
  }
  if (windowElapsedTicks_ > elapsedTicks_) {
    const std::uint64_t until = next.value_or(std::numeric_limits<std::uint32_t>::max());
    passTo(static_cast<std::uint32_t>(std::min(windowElapsedTicks_, until)));
  }
}

void SteppedDevice::waitForTheWindow() {
  followWindowClock();
  while (windowElapsedTicks_ <= elapsedTicks_) {
    takeWindowInputs();
    window_.idle();
    followWindowClock();
  }
  // After a long stall only about a second is caught up, and the remaining delay is dropped.
  windowElapsedTicks_ = std::min(windowElapsedTicks_, elapsedTicks_ + 1 + kLongestCatchUp);
}

std::optional<std::uint32_t> SteppedDevice::nextInputTick() const {
  return schedule_ ? schedule_->nextTick() : pressed_.nextTick();
}

void SteppedDevice::passTo(std::uint32_t elapsedTicks) {
  if (idlePolls_ % kStepsPerTick != 0) idlePolls_ += kStepsPerTick - idlePolls_ % kStepsPerTick;
  const bool ranAhead = runningAhead();
  elapsedTicks_ = elapsedTicks;
  // The window's clock counts on from where the run ahead ends.
  if (ranAhead && !runningAhead()) {
    followWindowClock();
    windowElapsedTicks_ = elapsedTicks_;
  }
}

void SteppedDevice::takeWindowInputs() {
  while (const std::optional<Input> input = window_.nextInput()) {
    if (!schedule_) {
      pressed_.press(elapsedTicks_, *input);
    } else if (isEsc(*input)) {
      throw PlaybackStopped{};
    }
  }
}

void SteppedDevice::followWindowClock() {
  const std::uint32_t now = window_.timerTicks();
  // Adding a day keeps the unsigned difference from wrapping at midnight: from 5 ticks before it
  // to 3 after it counts as 8.
  windowElapsedTicks_ += (now + kTicksPerDay - windowTicks_) % kTicksPerDay;
  windowTicks_ = now;
}

}  // namespace kestovan
