#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace kestovan::testing {

// What a PNG file holds, as libpng's own reader sees it.
struct PngContents {
  int width = 0;
  int height = 0;
  int colourType = -1;  // PNG_COLOR_TYPE_*
  int bitDepth = 0;
  std::vector<std::uint32_t> palette;  // 0x00RRGGBB
  std::vector<std::uint32_t> pixels;   // palette indices, or 0x00RRGGBB for RGB files
};

// The file's header, palette and pixels; nothing when it is no readable PNG.
std::optional<PngContents> readPng(const std::filesystem::path& file);

// Any PNG file's pixels converted to 0x00RRGGBB.
struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};
std::optional<RgbPicture> readPngAsRgb(const std::filesystem::path& file);

}  // namespace kestovan::testing
