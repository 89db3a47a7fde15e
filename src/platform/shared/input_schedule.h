#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "platform/screen/input.h"

namespace kestovan {

// An input that enters the keyboard at a tick counted from the program's
// start.
struct ScheduledInput {
  std::uint32_t tick = 0;
  Input input;

  friend bool operator==(const ScheduledInput&, const ScheduledInput&) = default;
};

// Inputs waiting for their ticks, for the devices that play a key file:
// taken in tick order, those of one tick in the order they were added.
class InputSchedule {
 public:
  InputSchedule() = default;
  // Inputs already in tick order, as a key file holds them.
  explicit InputSchedule(std::vector<ScheduledInput> inputs) : inputs_(std::move(inputs)) {}

  void add(std::uint32_t tick, Input input) {
    const auto later =
        std::upper_bound(inputs_.begin() + static_cast<std::ptrdiff_t>(next_), inputs_.end(), tick,
                         [](std::uint32_t t, const ScheduledInput& scheduled) { return t < scheduled.tick; });
    inputs_.insert(later, ScheduledInput{tick, input});
  }

  // The next input due by tick `elapsedTicks`, taken; nothing when none is.
  std::optional<Input> takeDue(std::uint32_t elapsedTicks) {
    if (next_ == inputs_.size() || inputs_[next_].tick > elapsedTicks) return std::nullopt;
    return inputs_[next_++].input;
  }

  bool pending() const { return next_ < inputs_.size(); }

 private:
  std::vector<ScheduledInput> inputs_;
  std::size_t next_ = 0;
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

 private:
  std::deque<ScheduledInput> pressed_;  // with the tick each was pressed in
};

}  // namespace kestovan
