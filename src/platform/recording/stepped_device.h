#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/schedule/input_schedule.h"
#include "platform/screen/device.h"

namespace kestovan {

// Thrown from a playing SteppedDevice's polls when Esc is pressed on the
// window's own keyboard: the run ends at once.
struct PlaybackStopped {};

// A window's clock and keyboard kept the way the headless device keeps its
// own, so that a key file of a run in the window plays it again exactly,
// headless or in the window.
//
// The clock is the headless device's: it moves only while the program waits,
// a tick every HeadlessDevice::kStepsPerTick idle polls, so that the program
// sees, poll for poll, what a headless run sees. At the end of each tick it
// waits until the window's clock has passed as many ticks, which paces the
// run at the window's pace; after the program was too busy to keep up, it
// runs on without waiting until it has caught up, up to a second behind
// (what lies beyond, a machine suspended for an hour say, is let go). As in
// a headless run, where the program waits for the clock to change the rest
// of the tick passes at once, and where it waits for an input alone the
// ticks up to the next input pass at once as the window's clock passes them:
// up to the schedule's next input, or the next of the window's taken; with
// none known yet, while the window waits for one (its idleUntilInput), all
// the ticks that its clock passed meanwhile, however many, since the
// program has nothing to catch up with there.
//
// Keys come from the window's keyboard, and each enters the keyboard as the
// tick after the one it was pressed in begins, at the first poll of that
// tick: where a headless run's scheduled key enters. While the clock catches
// up with the window's, the window's keys wait. Or, playing, they come
// from a key schedule at its ticks, and of the window's keys only Esc counts.
class SteppedDevice final : public Device {
 public:
  // Keys from the window; the clock starts at the window's time of day.
  explicit SteppedDevice(Device& window);
  // Keys from `inputs`, in order, at their ticks; the clock starts at the
  // timer tick `startTicks`. Esc on the window's keyboard throws
  // PlaybackStopped.
  SteppedDevice(Device& window, std::uint32_t startTicks, CompactInputs inputs);

  std::uint32_t startTicks() const { return startTicks_; }
  std::uint32_t elapsedTicks() const { return elapsedTicks_; }

  // Until the clock reaches `elapsedTicks` the run goes on without waiting
  // for the window and without its bell, as a headless run does; from there
  // it keeps the window's pace again.
  void runAheadTo(std::uint32_t elapsedTicks) { runAheadTo_ = elapsedTicks; }

  std::uint32_t timerTicks() override {
    return static_cast<std::uint32_t>((startTicks_ + std::uint64_t{elapsedTicks_}) % kTicksPerDay);
  }
  std::optional<Input> nextInput() override;
  void idle() override;
  void idleUntilNextTick() override;
  void idleUntilInput() override;
  void show(const Picture& picture) override { window_.show(picture); }
  void ending(const Picture& lastPicture) override { window_.ending(lastPicture); }
  void bell() override {
    if (!runningAhead()) window_.bell();
  }
  void waitingFor(KeyWait wait, NumberRange numbers) override { window_.waitingFor(wait, numbers); }

 private:
  // Takes what the window's keyboard holds.
  void takeWindowInputs();
  // Counts the ticks the window's clock has passed since it was last looked
  // at into windowElapsedTicks_.
  void followWindowClock();
  // Until the window's clock has passed the tick now ending.
  void waitForTheWindow();
  // The tick at which the next input known enters: the schedule's, or the
  // oldest of the window's taken.
  std::optional<std::uint32_t> nextInputTick() const;
  // The clock on to the start of tick `elapsedTicks`, from one before it or
  // more: at the first poll of that tick, where a headless run's would be.
  void passTo(std::uint32_t elapsedTicks);
  bool runningAhead() const { return elapsedTicks_ < runAheadTo_; }

  Device& window_;
  std::uint32_t startTicks_;
  std::uint32_t elapsedTicks_ = 0;
  std::uint64_t idlePolls_ = 0;
  std::uint32_t windowTicks_;  // when last looked at
  std::uint64_t windowElapsedTicks_ = 0;
  std::uint32_t runAheadTo_ = 0;

  // Playing: the schedule and the next of its inputs.
  std::optional<InputSchedule> schedule_;
  // Recording: the window's inputs.
  PressedInputs pressed_;
};

}  // namespace kestovan
