#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>

namespace kestovan {

// A PNG file that could not be written; what() names the file and the reason.
class PngWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes an indexed PNG (8 bits a pixel for a palette of more than 16
// colours, fewer for smaller ones): `pixels` holds width * height palette indices,
// row by row from the top, and `palette` 1..256 colours as 0x00RRGGBB. Every
// index must name an entry of the palette.
void writeIndexedPng(const std::filesystem::path& file, int width, int height, std::span<const std::uint8_t> pixels,
                     std::span<const std::uint32_t> palette);

// Writes an 8-bit RGB PNG: `pixels` holds width * height colours as
// 0x00RRGGBB, row by row from the top.
void writeRgbPng(const std::filesystem::path& file, int width, int height, std::span<const std::uint32_t> pixels);

}  // namespace kestovan
