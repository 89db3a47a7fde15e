#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "platform/screen/input.h"
#include "platform/shared/idle_pacer.h"

namespace kestovan {

// The inputs that reached a device with a real keyboard and wait to be
// handed to the program, oldest first, with the pacing of the device's idle
// polls (IdlePacer), which an input handed out wakes.
class LiveInputs {
 public:
  void arrived(const Input& input) { waiting_.push_back(input); }
  bool empty() const { return waiting_.empty(); }

  // The oldest input, handed out; nothing when none waits.
  std::optional<Input> handOut() {
    if (waiting_.empty()) return std::nullopt;
    const Input input = waiting_.front();
    waiting_.pop_front();
    pacer_.inputHandedOut();
    return input;
  }

  // Whether the idle poll that finds the timer at `ticks` and the picture at
  // `generation` waits.
  bool idleWaits(std::uint32_t ticks, std::uint64_t generation) { return pacer_.waits(ticks, generation); }

 private:
  std::deque<Input> waiting_;
  IdlePacer pacer_;
};

}  // namespace kestovan
