/*
 * Chooses the PNG form by display mode: graphics pixels go out as indices with their palette,
 * while a text picture is first drawn into RGB pixels.
 */
#include "programs/replay/picture_png.h"

#include <array>
#include <vector>

#include "platform/files/png_writer.h"
#include "platform/screen/picture_render.h"

namespace kestovan::replay {

void writePicturePng(OutputFile& out, const Picture& picture) {
  if (picture.mode == DisplayMode::Graphics) {
    std::array<std::uint32_t, kPaletteSize> palette{};
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = packedRgb(picture.palette[i]);
    writeIndexedPng(out, kScreenWidth, kScreenHeight, picture.pixels, palette);
    return;
  }
  // One element for each of the 720 x 400 = 288000 pixels that renderPicture draws.
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kTextPictureWidth * kTextPictureHeight));
  renderPicture(picture, BlinkPhase::Shown, pixels);
  writeRgbPng(out, kTextPictureWidth, kTextPictureHeight, pixels);
}

}  // namespace kestovan::replay
