#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "platform/schedule/compact_inputs.h"
#include "platform/screen/input.h"

namespace kestovan {

// Inputs waiting for their ticks, for the devices that play a key file:
// taken in tick order, those of one tick in the order they were added (the
// recorded ones, given whole, first).
class InputSchedule {
 public:
  InputSchedule() = default;
  // The inputs of a key file, kept as they are.
  explicit InputSchedule(CompactInputs recorded) : recorded_(std::move(recorded)), nextRecorded_(recorded_.begin()) {}
  // It reads its recorded inputs where they lie.
  InputSchedule(const InputSchedule&) = delete;
  InputSchedule& operator=(const InputSchedule&) = delete;
  InputSchedule(InputSchedule&&) = default;
  InputSchedule& operator=(InputSchedule&&) = default;
  ~InputSchedule() = default;

  void add(std::uint32_t tick, Input input) {
    const auto later =
        std::upper_bound(added_.begin() + static_cast<std::ptrdiff_t>(nextAdded_), added_.end(), tick,
                         [](std::uint32_t t, const ScheduledInput& scheduled) { return t < scheduled.tick; });
    added_.insert(later, ScheduledInput{tick, input});
  }

  // The next input due by tick `elapsedTicks`, taken; nothing when none is.
  // What it refers to holds until the next call.
  const std::optional<Input>& takeDue(std::uint32_t elapsedTicks) {
    const bool recordedLeft = nextRecorded_ != recorded_.end();
    const bool addedLeft = nextAdded_ < added_.size();
    if (recordedLeft && (!addedLeft || nextRecorded_->tick <= added_[nextAdded_].tick)) {
      if (nextRecorded_->tick > elapsedTicks) return nothing_;
      taken_ = (nextRecorded_++)->input;
      return taken_;
    }
    if (!addedLeft || added_[nextAdded_].tick > elapsedTicks) return nothing_;
    taken_ = added_[nextAdded_++].input;
    return taken_;
  }

  bool pending() const { return nextRecorded_ != recorded_.end() || nextAdded_ < added_.size(); }

  // The tick of the next input, if any is left.
  std::optional<std::uint32_t> nextTick() const {
    std::optional<std::uint32_t> next;
    if (nextRecorded_ != recorded_.end()) next = nextRecorded_->tick;
    if (nextAdded_ < added_.size()) next = std::min(next.value_or(added_[nextAdded_].tick), added_[nextAdded_].tick);
    return next;
  }

 private:
  CompactInputs recorded_;
  CompactInputs::Iterator nextRecorded_ = recorded_.begin();
  std::vector<ScheduledInput> added_;
  std::size_t nextAdded_ = 0;
  // What takeDue hands out lies in memory, so that a caller copies it as one
  // word. An optional built for a return by value is written a byte at a
  // time and read back as a word, which stalls every poll that finds nothing.
  std::optional<Input> taken_;
  std::optional<Input> nothing_;
};

// Inputs pressed on a real keyboard, for the devices whose games must play
// again exactly from a key file: each enters the keyboard at the first poll
// of the tick after the one it was pressed in, where a headless run's input
// scheduled at that next tick enters. Those of one tick enter in the order
// pressed.
class PressedInputs {
 public:
  void press(std::uint32_t elapsedTicks, Input input) { pressed_.push_back({elapsedTicks, input}); }

  // The oldest input pressed before tick `elapsedTicks`, taken; nothing
  // when none is.
  std::optional<Input> takeEntered(std::uint32_t elapsedTicks) {
    if (pressed_.empty() || pressed_.front().tick >= elapsedTicks) return std::nullopt;
    const Input input = pressed_.front().input;
    pressed_.pop_front();
    return input;
  }

  // The tick that the oldest input left enters at, if any is left.
  std::optional<std::uint32_t> nextTick() const {
    if (pressed_.empty()) return std::nullopt;
    return pressed_.front().tick + 1;
  }

 private:
  std::deque<ScheduledInput> pressed_;  // with the tick each was pressed in
};

}  // namespace kestovan
