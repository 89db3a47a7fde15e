#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/files/output_file.h"
#include "platform/files/png_writer.h"
#include "platform/screen/picture.h"

namespace kestovan::replay {

// Writes pictures as PNGs: in the graphics mode 320 x 200 with 8-bit palette
// indices and the 256 palette entries as they stand; in the text mode
// 720 x 400 with 4-bit indices of its 16 colours, blinking characters in
// their shown phase. The pictures written are one Screen's, in the order it
// showed them: one of the same generation as the last is the same picture,
// and is written as the same bytes again.
class PicturePngWriter {
 public:
  void write(OutputFile& out, const Picture& picture);

 private:
  PngEncoder encoder_;
  std::vector<std::uint8_t> textRows_;  // the text mode's picture, as renderTextColourNibbles draws it
  std::optional<std::uint64_t> generation_;
  std::span<const std::uint8_t> bytes_;  // of that generation, in encoder_
};

}  // namespace kestovan::replay
