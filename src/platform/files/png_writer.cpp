/*
 * Checks a picture's size, pixel count and palette, has libpng encode it whole in memory, then
 * passes the finished bytes to an OutputFile's stream. The overloads that are given an OutputFile
 * leave its commit to the caller; those given a path open one, go through the same code and commit
 * last, so a picture that a check refuses never reaches the target.
 */
#include "platform/files/png_writer.h"

#include <png.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace kestovan {

namespace {

constexpr std::size_t kMaxPaletteEntries = 256;

[[noreturn]] void fail(const OutputFile& out, const std::string& reason) {
  throw PngWriteError("cannot write " + out.name() + ": " + reason);
}

// The signs are tested first, since a negative side would become a huge unsigned number. The sides
// are widened before they are multiplied: 70000 x 70000 is 4900000000, too much for a 32-bit int.
void checkSize(const OutputFile& out, int width, int height, std::size_t pixelCount) {
  if (width <= 0 || height <= 0) fail(out, "the picture has no pixels");
  if (pixelCount != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    fail(out, "the pixels do not fill " + std::to_string(width) + " x " + std::to_string(height));
  }
}

// 0x00RRGGBB colours as red, green, blue bytes.
std::vector<png_byte> rgbBytes(std::span<const std::uint32_t> colours) {
  std::vector<png_byte> bytes;
  bytes.reserve(colours.size() * 3);
  for (const std::uint32_t colour : colours) {
    // The casts keep the low 8 bits: 0x00123456 gives 0x12, 0x34, 0x56, and the top byte is
    // dropped.
    bytes.push_back(static_cast<png_byte>(colour >> 16));
    bytes.push_back(static_cast<png_byte>(colour >> 8));
    bytes.push_back(static_cast<png_byte>(colour));
  }
  return bytes;
}

// The caller sets the size, the format and, for an indexed picture, colormap_entries beforehand:
// both the size bound and the encoding read them.
void write(OutputFile& out, png_image& image, const void* pixels, const void* colourMap) {
  image.version = PNG_IMAGE_VERSION;
  // Room for the largest PNG the picture can make, so that it is compressed
  // once; only the pages written to are ever taken from the system.
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
  // A plain new[] leaves the bytes unset; std::make_unique would zero them and so touch every
  // page.
  const std::unique_ptr<png_byte[]> png(new png_byte[size]);
  // libpng frees the image's state itself.
  if (png_image_write_to_memory(&image, png.get(), &size, 0, pixels, 0, colourMap) == 0) fail(out, image.message);
  // By now libpng has lowered size from the room given to the bytes used.
  out.stream().write(reinterpret_cast<const char*>(png.get()), static_cast<std::streamsize>(size));
}

}  // namespace

void writeIndexedPng(OutputFile& out, int width, int height, std::span<const std::uint8_t> pixels,
                     std::span<const std::uint32_t> palette) {
  checkSize(out, width, height, pixels.size());
  if (palette.empty() || palette.size() > kMaxPaletteEntries) fail(out, "a palette holds 1 to 256 colours");
  // There is a largest element to read because checkSize() has refused an empty picture. With 16
  // colours the highest index that passes is 15.
  if (*std::max_element(pixels.begin(), pixels.end()) >= palette.size()) {
    fail(out, "a pixel names a colour beyond the palette");
  }
  png_image image{};
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = static_cast<png_uint_32>(palette.size());
  const std::vector<png_byte> colourMap = rgbBytes(palette);
  write(out, image, pixels.data(), colourMap.data());
}

void writeRgbPng(OutputFile& out, int width, int height, std::span<const std::uint32_t> pixels) {
  checkSize(out, width, height, pixels.size());
  png_image image{};
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  const std::vector<png_byte> bytes = rgbBytes(pixels);
  write(out, image, bytes.data(), nullptr);
}

void writeIndexedPng(const std::filesystem::path& file, int width, int height, std::span<const std::uint8_t> pixels,
                     std::span<const std::uint32_t> palette) {
  OutputFile out(file);
  writeIndexedPng(out, width, height, pixels, palette);
  out.commit();
}

void writeRgbPng(const std::filesystem::path& file, int width, int height, std::span<const std::uint32_t> pixels) {
  OutputFile out(file);
  writeRgbPng(out, width, height, pixels);
  out.commit();
}

}  // namespace kestovan
