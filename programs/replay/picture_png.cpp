/*
 * Encodes pictures as PNGs and keeps the last encoding, so that a picture that stays for many
 * frames is compressed once and then only written out again.
 */
#include "programs/replay/picture_png.h"

#include <algorithm>
#include <array>

#include "platform/screen/picture_render.h"

namespace kestovan::replay {

void PicturePngWriter::write(OutputFile& out, const Picture& picture) {
  if (generation_ != picture.generation) {
    // If the encoding throws, no generation is on record, and the next call encodes afresh instead
    // of writing old bytes.
    generation_.reset();  // until the new bytes are whole
    if (picture.mode == DisplayMode::Graphics) {
      std::array<std::uint32_t, kPaletteSize> palette{};
      std::transform(picture.palette.begin(), picture.palette.end(), palette.begin(), packedRgb);
      bytes_ = encoder_.indexed(out.name(), kScreenWidth, kScreenHeight, picture.pixels, palette);
    } else {
      std::array<std::uint32_t, kTextColourCount> palette{};
      std::transform(textModeColours().begin(), textModeColours().end(), palette.begin(), packedRgb);
      // The size is the same for every text picture, so only the first one allocates.
      textRows_.resize(std::size_t{kTextPictureRowBytes} * kTextPictureHeight);
      renderTextColourNibbles(picture, BlinkPhase::Shown, textRows_);
      bytes_ = encoder_.packedIndexed(out.name(), kTextPictureWidth, kTextPictureHeight, kTextColourBits, textRows_,
                                      palette, PngCompression::Runs);
    }
    generation_ = picture.generation;
  }
  writeBytes(out, bytes_);
}

}  // namespace kestovan::replay
