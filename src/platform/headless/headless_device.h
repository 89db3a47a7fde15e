#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/schedule/input_schedule.h"
#include "platform/screen/device.h"

namespace kestovan {

// Thrown by the headless device's clock when a run reaches its tick limit.
struct TickLimitReached {
  std::uint32_t ticks = 0;
};

// A device with a virtual clock and scripted keys. The clock starts at a given
// time of day and moves only while the program waits (a fixed small step for
// every idle poll), so the same start and the same keys give the same run.
// Its inputs enter only as a tick begins: where the program waits for the
// clock to change (idleUntilNextTick), the rest of the tick passes at once,
// and where it waits for an input alone (idleUntilInput), the clock runs on
// at once to the tick of the next input, or to the tick limit; the ticks on
// the way end as they would have one poll after another.
class HeadlessDevice final : public Device {
 public:
  static constexpr std::uint32_t kStepsPerTick = 16;

  explicit HeadlessDevice(std::uint32_t startTicks = ticksAtTimeOfDay(kNoonCentiseconds));
  // With the inputs of a key file, which enter at their ticks, each before
  // any scheduled later for the same tick.
  HeadlessDevice(std::uint32_t startTicks, CompactInputs keys);

  // The input enters the keyboard at `tick`, counted from the start (0 is at
  // once). Inputs of one tick enter in the order they were scheduled.
  void schedule(std::uint32_t tick, Input input);
  void scheduleKey(std::uint32_t tick, Key key) { schedule(tick, Input{InputKind::Key, key}); }

  // Past this many ticks the next idle poll throws TickLimitReached.
  void setTickLimit(std::uint32_t ticks) { tickLimit_ = ticks; }

  // Called whenever a tick ends, with the ticks elapsed so far (1 for the end
  // of the first) and the picture as it stands then.
  std::function<void(std::uint32_t elapsedTicks, const Picture&)> onTickEnd;
  // When set, called instead of onTickEnd for the ticks that end while the
  // clock runs on to the next input, all with the same picture: those from
  // elapsed count `first` to `last`. Inputs scheduled from it are too late to
  // end the run early; onTickEnd's are not.
  std::function<void(std::uint32_t first, std::uint32_t last, const Picture&)> onStillTicksEnd;
  // Called whenever the program's wait changes (Device::waitingFor).
  std::function<void(KeyWait wait, NumberRange numbers)> onWaiting;

  std::uint32_t elapsedTicks() const { return static_cast<std::uint32_t>(steps_ / kStepsPerTick); }
  int bellCount() const { return bells_; }
  // The picture that ending() was given, once the program is ending.
  const std::optional<Picture>& lastPicture() const { return lastPicture_; }

  std::uint32_t timerTicks() override;
  std::optional<Input> nextInput() override;
  void idle() override;
  void idleUntilNextTick() override;
  void idleUntilInput() override;
  void show(const Picture& picture) override { shown_ = &picture; }
  void ending(const Picture& lastPicture) override { lastPicture_ = lastPicture; }
  void bell() override { ++bells_; }
  void waitingFor(KeyWait wait, NumberRange numbers) override {
    if (onWaiting) onWaiting(wait, numbers);
  }

 private:
  // The tick of the next input or the tick limit, whichever comes first.
  std::optional<std::uint32_t> nextMoment() const;
  // Runs the clock on to the end of tick `last`, as idle polls would.
  void runOnTo(std::uint32_t last);

  std::uint32_t startTicks_;
  std::uint64_t steps_ = 0;
  std::optional<std::uint32_t> tickLimit_;
  InputSchedule scheduled_;
  const Picture* shown_ = nullptr;
  std::optional<Picture> lastPicture_;
  int bells_ = 0;
};

}  // namespace kestovan
