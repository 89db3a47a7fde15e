/*
 * Turns pixels held in memory into PNG files through libpng's simplified write API. Both public
 * functions take the same path: the arguments are checked before libpng is involved, the colours
 * are repacked from 32-bit words into byte triples, and one shared helper writes the file. A
 * refused argument and a failure reported by libpng both leave as a PngWriteError.
 */
#include "platform/png_writer.h"

#include <png.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kestovan {

namespace {

constexpr std::size_t kMaxPaletteEntries = 256;

[[noreturn]] void fail(const std::filesystem::path& file, const std::string& reason) {
  throw PngWriteError("cannot write " + file.string() + ": " + reason);
}

void checkSize(const std::filesystem::path& file, int width, int height, std::size_t pixelCount) {
  if (width <= 0 || height <= 0) fail(file, "the picture has no pixels");
  // The factors are widened first, so the product is not computed in int. A 320 x 200 picture
  // needs exactly 64000 pixels.
  if (pixelCount != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    fail(file, "the pixels do not fill " + std::to_string(width) + " x " + std::to_string(height));
  }
}

// 0x00RRGGBB colours as red, green, blue bytes.
std::vector<png_byte> rgbBytes(std::span<const std::uint32_t> colours) {
  std::vector<png_byte> bytes;
  bytes.reserve(colours.size() * 3);
  for (const std::uint32_t colour : colours) {
    // Each cast keeps the low 8 bits, so 0x00123456 gives 0x12, 0x34, 0x56 and the top byte is
    // dropped.
    bytes.push_back(static_cast<png_byte>(colour >> 16));
    bytes.push_back(static_cast<png_byte>(colour >> 8));
    bytes.push_back(static_cast<png_byte>(colour));
  }
  return bytes;
}

void write(const std::filesystem::path& file, png_image& image, const void* pixels, const void* colourMap) {
  // The callers value-initialise the image, which gives libpng the null opaque pointer it
  // requires. In the call below, a row stride of 0 means that the rows follow each other without
  // gaps.
  image.version = PNG_IMAGE_VERSION;
  // libpng frees the image's state itself, and removes a half-written file.
  if (png_image_write_to_file(&image, file.c_str(), 0, pixels, 0, colourMap) == 0) fail(file, image.message);
}

}  // namespace

void writeIndexedPng(const std::filesystem::path& file, int width, int height, std::span<const std::uint8_t> pixels,
                     std::span<const std::uint32_t> palette) {
  checkSize(file, width, height, pixels.size());
  if (palette.empty() || palette.size() > kMaxPaletteEntries) fail(file, "a palette holds 1 to 256 colours");
  // Dereferencing the maximum needs at least one pixel, which checkSize has ensured. With 16
  // colours the highest index accepted is 15.
  if (*std::max_element(pixels.begin(), pixels.end()) >= palette.size()) {
    fail(file, "a pixel names a colour beyond the palette");
  }
  png_image image{};
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = static_cast<png_uint_32>(palette.size());
  const std::vector<png_byte> colourMap = rgbBytes(palette);
  write(file, image, pixels.data(), colourMap.data());
}

void writeRgbPng(const std::filesystem::path& file, int width, int height, std::span<const std::uint32_t> pixels) {
  checkSize(file, width, height, pixels.size());
  png_image image{};
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  const std::vector<png_byte> bytes = rgbBytes(pixels);
  write(file, image, bytes.data(), nullptr);
}

}  // namespace kestovan
