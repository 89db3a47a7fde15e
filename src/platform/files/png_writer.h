#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/files/output_file.h"

namespace kestovan {

// A picture that cannot be written as a PNG; what() names the file and the
// reason. A file that cannot be written gives FileWriteError.
class PngWriteError : public FileWriteError {
 public:
  using FileWriteError::FileWriteError;
};

// How hard the compression looks for repeats.
enum class PngCompression : std::uint8_t {
  Smallest,  // zlib's usual search, for the smallest files
  Runs,      // runs of one byte alone: several times faster, and nearly as small for pictures of flat colours
};

// Makes PNG files in memory, in room it keeps from one to the next, so that
// a run of pictures takes its memory once. The bytes of a file stay until
// the next one is made. `name` is the file as an error names it.
class PngEncoder {
 public:
  // An indexed PNG (8 bits a pixel for a palette of more than 16 colours,
  // fewer for smaller ones): `pixels` holds width * height palette indices,
  // row by row from the top, and `palette` 1..256 colours as 0x00RRGGBB.
  // Every index must name an entry of the palette.
  std::span<const std::uint8_t> indexed(const std::string& name, int width, int height,
                                        std::span<const std::uint8_t> pixels, std::span<const std::uint32_t> palette,
                                        PngCompression compression = PngCompression::Smallest);

  // The same from rows already packed as the file holds them, for a palette
  // of exactly 2^bitDepth colours (bitDepth 1, 2, 4 or 8), so that every
  // index names one: `rows` holds `height` rows of width * bitDepth bits,
  // each rounded up to whole bytes, its leftmost pixel in the highest bits of
  // its first byte.
  std::span<const std::uint8_t> packedIndexed(const std::string& name, int width, int height, int bitDepth,
                                              std::span<const std::uint8_t> rows,
                                              std::span<const std::uint32_t> palette,
                                              PngCompression compression = PngCompression::Smallest);

  // An 8-bit RGB PNG: `pixels` holds width * height colours as 0x00RRGGBB,
  // row by row from the top.
  std::span<const std::uint8_t> rgb(const std::string& name, int width, int height,
                                    std::span<const std::uint32_t> pixels);

 private:
  std::vector<std::uint8_t> bytes_;
  std::vector<std::uint8_t> rows_;  // the pixels in the file's own form, row by row
};

// Writes the bytes to the file's stream.
void writeBytes(OutputFile& out, std::span<const std::uint8_t> bytes);

// The same as whole files, which take the place of an earlier `file` only
// once they are complete (see OutputFile).
void writeIndexedPng(const std::filesystem::path& file, int width, int height, std::span<const std::uint8_t> pixels,
                     std::span<const std::uint32_t> palette);
void writeRgbPng(const std::filesystem::path& file, int width, int height, std::span<const std::uint32_t> pixels);

}  // namespace kestovan
