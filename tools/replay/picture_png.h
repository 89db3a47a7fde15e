#pragma once

#include <filesystem>

#include "platform/picture.h"

namespace kestovan::replay {

// Writes the picture as a PNG: in the graphics mode 320 x 200 with 8-bit
// palette indices and the 256 palette entries as they stand; in the text mode
// 720 x 400 RGB, blinking characters in their shown phase. Throws
// PngWriteError when the file cannot be written.
void writePicturePng(const std::filesystem::path& file, const Picture& picture);

}  // namespace kestovan::replay
