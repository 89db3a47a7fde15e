#pragma once

#include <cstdint>
#include <optional>

namespace kestovan {

// When a device with a real clock waits at the program's idle polls. A poll
// right after the program did something is not always one of a waiting loop:
// the first clock reading of a step that follows a frame's wait reads the
// same as the wait's last one. Waiting for the next tick there would move the
// clock under the step, so only an idle poll that finds nothing new since the
// last idle one waits.
class IdlePacer {
 public:
  // An input handed to the program is a change: the idle poll after it
  // does not wait.
  void inputHandedOut() { ++inputs_; }

  // Whether the idle poll that finds the timer at `ticks` and the picture at
  // `generation` waits.
  bool waits(std::uint32_t ticks, std::uint64_t generation) {
    const Stamp stamp{ticks, generation, inputs_};
    const bool nothingNew = stamp == last_;
    last_ = stamp;
    return nothingNew;
  }

 private:
  struct Stamp {
    std::uint32_t ticks = 0;
    std::uint64_t generation = 0;
    std::uint64_t inputs = 0;
    friend bool operator==(const Stamp&, const Stamp&) = default;
  };
  std::optional<Stamp> last_;
  std::uint64_t inputs_ = 0;
};

}  // namespace kestovan
