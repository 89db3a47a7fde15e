/*
 * Writes pictures into a fresh temporary folder and decodes them again with libpng, so that the
 * writer is checked against an independent reader. readPng opens the file and reports failures to
 * the running test, while readRows does the decoding and copies everything out of libpng's memory.
 * The refused pictures share the folder fixture and expect a PngWriteError that holds the path,
 * with no file left behind.
 */
#include "platform/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <string>
#include <vector>

namespace kestovan {
namespace {

// What a PNG file holds, read back with libpng's own reader.
struct PngContents {
  // The starting values stand for a file that was not read: -1 is no PNG colour type, so the
  // colour type checks fail on it.
  int width = 0;
  int height = 0;
  int colourType = -1;
  int bitDepth = 0;
  std::vector<std::uint32_t> palette;  // 0x00RRGGBB
  std::vector<std::uint32_t> pixels;   // palette indices, or 0x00RRGGBB
};

// Fills `contents` from an open file and gives false when libpng reports an error. The caller
// keeps ownership of `file`.
bool readRows(std::FILE* file, PngContents& contents) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng's default error handling jumps back to this point, which then sees a nonzero value. It
  // has to be set before the reading calls below, and both structures are released on this path
  // too.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  // Packing spreads pixels of 1, 2 or 4 bits to one byte each, which lets the loop below address
  // an indexed pixel by x alone.
  png_read_png(png, info, PNG_TRANSFORM_PACKING, nullptr);
  contents.width = static_cast<int>(png_get_image_width(png, info));
  contents.height = static_cast<int>(png_get_image_height(png, info));
  contents.colourType = png_get_color_type(png, info);
  contents.bitDepth = png_get_bit_depth(png, info);
  png_colorp colours = nullptr;
  int colourCount = 0;
  // A picture without a palette gives 0 here and leaves `palette` empty. The colours belong to
  // libpng, so they are copied before the structures are destroyed.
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
      // An RGB pixel takes three bytes, so x = 1 starts at byte 3; an indexed one takes a single
      // byte.
      const png_bytep at = rows[y] + (rgb ? 3 * x : x);
      contents.pixels.push_back(rgb ? static_cast<std::uint32_t>(at[0] << 16 | at[1] << 8 | at[2]) : at[0]);
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

PngContents readPng(const std::filesystem::path& path) {
  PngContents contents;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    // A non-fatal failure, since a function that returns a value cannot use the ASSERT macros.
    ADD_FAILURE() << "no file " << path;
    return contents;
  }
  // EXPECT lets the function go on after a failed read, so the file is closed either way.
  EXPECT_TRUE(readRows(file, contents)) << path << " is no readable PNG";
  std::fclose(file);
  return contents;
}

class PngWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X in place, which is why the pattern is a writable string and holds
    // the folder's real name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "png_writer_test.XXXXXX").string();
    // A fatal failure in SetUp keeps the test body from running without a folder.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  std::filesystem::path folder;
};

TEST_F(PngWriterTest, IndexedPictureKeepsItsIndicesAndAllPaletteEntries) {
  std::vector<std::uint32_t> palette(256);
  // Blue wraps at 256: entry 37 has 37 * 7 = 259, so 3, and is 0x25DA03 as a whole.
  for (std::uint32_t i = 0; i < palette.size(); ++i) palette[i] = i << 16 | (255 - i) << 8 | (i * 7 & 0xFF);
  const std::vector<std::uint8_t> pixels{0, 1, 2, 255, 128, 7};
  writeIndexedPng(folder / "indexed.png", 3, 2, pixels, palette);

  const PngContents png = readPng(folder / "indexed.png");
  EXPECT_EQ(png.width, 3);
  EXPECT_EQ(png.height, 2);
  EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_PALETTE);
  EXPECT_EQ(png.bitDepth, 8);
  EXPECT_EQ(png.palette, palette);
  // The indices are widened to 32 bits because the reader keeps indices and colours in one type.
  EXPECT_EQ(png.pixels, std::vector<std::uint32_t>(pixels.begin(), pixels.end()));
}

TEST_F(PngWriterTest, SmallPaletteStaysIndexed) {
  const std::vector<std::uint32_t> palette{0x000000, 0xFFFFFF};
  const std::vector<std::uint8_t> pixels{1, 0, 0, 1};
  writeIndexedPng(folder / "two.png", 2, 2, pixels, palette);

  const PngContents png = readPng(folder / "two.png");
  EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_PALETTE);
  EXPECT_EQ(png.palette, palette);
  EXPECT_EQ(png.pixels, (std::vector<std::uint32_t>{1, 0, 0, 1}));
}

TEST_F(PngWriterTest, RgbPictureKeepsEveryColour) {
  // Two wide and three high, so exchanged sides would fail the size checks.
  const std::vector<std::uint32_t> pixels{0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFFFFFF, 0x000000};
  writeRgbPng(folder / "rgb.png", 2, 3, pixels);

  const PngContents png = readPng(folder / "rgb.png");
  EXPECT_EQ(png.width, 2);
  EXPECT_EQ(png.height, 3);
  EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_RGB);
  EXPECT_EQ(png.bitDepth, 8);
  EXPECT_EQ(png.pixels, pixels);
}

struct RefusedCase {
  const char* name;
  const char* file;
  int width;
  int height;
  std::vector<std::uint8_t> pixels;
  std::vector<std::uint32_t> palette;
};

class PngWriterRefusesTest : public PngWriterTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(PngWriterRefusesTest, ThrowsNamingTheFileAndLeavesNoFile) {
  const RefusedCase& c = GetParam();
  const std::filesystem::path file = folder / c.file;
  try {
    writeIndexedPng(file, c.width, c.height, c.pixels, c.palette);
    // FAIL returns from the test, so a call that throws nothing is reported once, without the file
    // check below.
    FAIL() << "no error";
  } catch (const PngWriteError& error) {
    EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos) << error.what();
  }
  EXPECT_FALSE(std::filesystem::exists(file));
}

// MissingFolder is a proper picture that fails for its path alone; the other cases have a usable
// path and a bad size, pixel list or palette.
INSTANTIATE_TEST_SUITE_P(
    BadPictures, PngWriterRefusesTest,
    ::testing::Values(RefusedCase{"MissingFolder", "no/such/folder.png", 1, 1, {0}, {0}},
                      RefusedCase{"TooFewPixels", "short.png", 2, 2, {0, 0, 0}, {0}},
                      RefusedCase{"NoPixels", "empty.png", 0, 0, {}, {0}},
                      RefusedCase{"IndexBeyondPalette", "index.png", 1, 1, {2}, {0, 0}},
                      RefusedCase{"EmptyPalette", "nopalette.png", 1, 1, {0}, {}},
                      RefusedCase{"PaletteTooLarge", "large.png", 1, 1, {0}, std::vector<std::uint32_t>(257)}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestovan
