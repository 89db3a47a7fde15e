#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/screen/picture.h"
#include "platform/screen/picture_render.h"

namespace kestovan {

// A picture as rendered in each blink phase (renderPicture's pixels, then
// `finish`ed where a device wants them in another form), kept while its
// generation stands, so that a blink costs no rendering.
class BlinkFrames {
 public:
  using Finish = void (*)(std::span<std::uint32_t> pixels);
  explicit BlinkFrames(Finish finish = nullptr) : finish_(finish) {}

  // The picture in `phase`, rendered unless it was for this generation.
  // Valid until the next call for the same phase, or clear().
  const std::vector<std::uint32_t>& of(const Picture& picture, BlinkPhase phase);
  // The frame last rendered in `phase`; empty before the first.
  const std::vector<std::uint32_t>& last(BlinkPhase phase) const { return frames_[index(phase)].pixels; }
  // Lets the frames go, where nothing will blink for a while.
  void clear() { frames_ = {}; }

 private:
  struct Frame {
    std::optional<std::uint64_t> generation;
    std::vector<std::uint32_t> pixels;
  };
  static std::size_t index(BlinkPhase phase) { return phase == BlinkPhase::Shown ? 0 : 1; }

  Finish finish_;
  std::array<Frame, 2> frames_;
};

}  // namespace kestovan
