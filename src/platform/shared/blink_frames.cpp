/*
 * Keeps a rendered frame for each blink phase and renders one again only when the picture's
 * generation differs from the frame's.
 */
#include "platform/shared/blink_frames.h"

namespace kestovan {

const std::vector<std::uint32_t>& BlinkFrames::of(const Picture& picture, BlinkPhase phase) {
  Frame& frame = frames_[index(phase)];
  if (frame.generation == picture.generation) return frame.pixels;
  frame.pixels.resize(static_cast<std::size_t>(renderedWidth(picture)) *
                      static_cast<std::size_t>(renderedHeight(picture)));
  renderPicture(picture, phase, frame.pixels);
  if (finish_ != nullptr) finish_(frame.pixels);
  // Noted last, so a rendering that throws is not taken for finished.
  frame.generation = picture.generation;
  return frame.pixels;
}

}  // namespace kestovan
