#pragma once

#include "platform/files/output_file.h"
#include "platform/screen/picture.h"

namespace kestovan::replay {

// Writes the picture as a PNG: in the graphics mode 320 x 200 with 8-bit
// palette indices and the 256 palette entries as they stand; in the text mode
// 720 x 400 RGB, blinking characters in their shown phase.
void writePicturePng(OutputFile& out, const Picture& picture);

}  // namespace kestovan::replay
