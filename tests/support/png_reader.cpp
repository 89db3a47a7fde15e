/*
 * Reads PNG files in two ways. readPng uses libpng's low-level interface and keeps palette and
 * indices apart, while readPngAsRgb lets the simplified interface convert the pixels to RGB. Both
 * give nothing when opening or decoding fails.
 */
#include "support/png_reader.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

#include "platform/system/system_files.h"

namespace kestovan::testing {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// libpng reports errors by a long jump: nothing with a destructor may live in
// this function.
bool readInto(std::FILE* file, PngContents& contents) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // setjmp first returns 0; a later libpng error comes back here with another value, and the
  // structures are freed. It must therefore precede the reading calls.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  // Packing spreads samples smaller than a byte to one byte each, which the indexing by x below
  // relies on.
  png_read_png(png, info, PNG_TRANSFORM_PACKING, nullptr);
  contents.width = static_cast<int>(png_get_image_width(png, info));
  contents.height = static_cast<int>(png_get_image_height(png, info));
  contents.colourType = png_get_color_type(png, info);
  contents.bitDepth = png_get_bit_depth(png, info);
  png_colorp colours = nullptr;
  int colourCount = 0;
  if (png_get_PLTE(png, info, &colours, &colourCount) != 0) {
    for (int i = 0; i < colourCount; ++i) {
      contents.palette.push_back(static_cast<std::uint32_t>(colours[i].red << 16 | colours[i].green << 8) |
                                 colours[i].blue);
    }
  }
  const bool rgb = contents.colourType == PNG_COLOR_TYPE_RGB;
  png_bytepp rows = png_get_rows(png, info);
  for (int y = 0; y < contents.height; ++y) {
    for (int x = 0; x < contents.width; ++x) {
      // In an RGB row pixel 5 starts at byte 15; otherwise byte 5 is its index.
      const png_bytep at = rows[y] + (rgb ? 3 * x : x);
      contents.pixels.push_back(rgb ? static_cast<std::uint32_t>(at[0] << 16 | at[1] << 8 | at[2]) : at[0]);
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

std::optional<PngContents> readPng(const std::filesystem::path& file) {
  // The file's owner lives here, outside the reach of the long jump. The deleter is not run for a
  // null pointer.
  const std::unique_ptr<std::FILE, FileCloser> opened(std::fopen(textOfPath(file).c_str(), "rb"));
  PngContents contents;
  if (opened == nullptr || !readInto(opened.get(), contents)) return std::nullopt;
  return contents;
}

std::optional<RgbPicture> readPngAsRgb(const std::filesystem::path& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, textOfPath(file).c_str()) == 0) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  // The format must be set before this, as the size follows from it: 4 by 2 pixels take 24 bytes.
  std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means rows without padding, so the loop below can step 3 bytes at a time
  // across row ends.
  if (png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr) == 0) return std::nullopt;
  RgbPicture picture{static_cast<int>(image.width), static_cast<int>(image.height),
                     std::vector<std::uint32_t>(bytes.size() / 3)};
  const png_byte* rgb = bytes.data();
  for (std::uint32_t& pixel : picture.pixels) {
    pixel = static_cast<std::uint32_t>(rgb[0] << 16 | rgb[1] << 8 | rgb[2]);
    rgb += 3;
  }
  return picture;
}

}  // namespace kestovan::testing
