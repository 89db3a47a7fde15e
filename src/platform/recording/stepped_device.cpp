/*
 * Gives the program a clock counted in its own idle polls while a real window supplies time and
 * keys. Unless it is running ahead, the end of a tick waits until the window's clock has passed
 * the current one. Without a schedule, window inputs are stamped with the current tick; with one,
 * they are discarded, except that Esc stops the playback.
 */
#include "platform/recording/stepped_device.h"

#include <algorithm>
#include <cmath>

#include "platform/headless/headless_device.h"
#include "platform/screen/keys.h"

namespace kestovan {

namespace {

// About one second, in ticks.
const auto kLongestCatchUp = static_cast<std::uint64_t>(std::lround(kTicksPerSecond));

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
  // With 16 steps per tick, polls 1 to 15 return at once and the 16th ends the tick.
  if (++idlePolls_ % HeadlessDevice::kStepsPerTick != 0) return;
  if (runningAhead()) {
    ++elapsedTicks_;
    // The window's clock counts on from here.
    if (!runningAhead()) {
      // Reading the window's clock first absorbs the time spent running ahead; setting both counts
      // equal then lets the next tick take its normal length.
      followWindowClock();
      windowElapsedTicks_ = elapsedTicks_;
    }
    return;
  }
  waitForTheWindow();
  ++elapsedTicks_;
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
