#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "platform/files/output_file.h"

namespace kestovan {

// A picture that cannot be written as a PNG; what() names the file and the
// reason. A file that cannot be written gives FileWriteError.
class PngWriteError : public FileWriteError {
 public:
  using FileWriteError::FileWriteError;
};

// Writes an indexed PNG (8 bits a pixel for a palette of more than 16
// colours, fewer for smaller ones): `pixels` holds width * height palette indices,
// row by row from the top, and `palette` 1..256 colours as 0x00RRGGBB. Every
// index must name an entry of the palette.
void writeIndexedPng(OutputFile& out, int width, int height, std::span<const std::uint8_t> pixels,
                     std::span<const std::uint32_t> palette);

// Writes an 8-bit RGB PNG: `pixels` holds width * height colours as
// 0x00RRGGBB, row by row from the top.
void writeRgbPng(OutputFile& out, int width, int height, std::span<const std::uint32_t> pixels);

// The same as whole files, which take the place of an earlier `file` only
// once they are complete (see OutputFile).
void writeIndexedPng(const std::filesystem::path& file, int width, int height, std::span<const std::uint8_t> pixels,
                     std::span<const std::uint32_t> palette);
void writeRgbPng(const std::filesystem::path& file, int width, int height, std::span<const std::uint32_t> pixels);

}  // namespace kestovan
