#include "platform/files/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/png_reader.h"
#include "support/temporary_folder.h"

namespace kestovan {
namespace {

using testing::CaseName;
using testing::PngContents;

// The file read back; a file that is no PNG fails the test.
PngContents readBack(const std::filesystem::path& file) {
  const auto contents = testing::readPng(file);
  EXPECT_TRUE(contents.has_value()) << file << " is no readable PNG";
  return contents.value_or(PngContents{});
}

class PngWriterTest : public ::testing::Test {
 protected:
  testing::TemporaryFolder temporary;
  const std::filesystem::path& folder = temporary.path();
};

TEST_F(PngWriterTest, IndexedPictureKeepsItsIndicesAndAllPaletteEntries) {
  std::vector<std::uint32_t> palette(256);
  for (std::uint32_t i = 0; i < palette.size(); ++i) palette[i] = i << 16 | (255 - i) << 8 | (i * 7 & 0xFF);
  const std::vector<std::uint8_t> pixels{0, 1, 2, 255, 128, 7};
  writeIndexedPng(folder / "indexed.png", 3, 2, pixels, palette);

  const PngContents png = readBack(folder / "indexed.png");
  EXPECT_EQ(png.width, 3);
  EXPECT_EQ(png.height, 2);
  EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_PALETTE);
  EXPECT_EQ(png.bitDepth, 8);
  EXPECT_EQ(png.palette, palette);
  EXPECT_EQ(png.pixels, std::vector<std::uint32_t>(pixels.begin(), pixels.end()));
}

TEST_F(PngWriterTest, SmallPaletteStaysIndexed) {
  const std::vector<std::uint32_t> palette{0x000000, 0xFFFFFF};
  const std::vector<std::uint8_t> pixels{1, 0, 0, 1};
  writeIndexedPng(folder / "two.png", 2, 2, pixels, palette);

  const PngContents png = readBack(folder / "two.png");
  EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_PALETTE);
  EXPECT_EQ(png.palette, palette);
  EXPECT_EQ(png.pixels, (std::vector<std::uint32_t>{1, 0, 0, 1}));
}

TEST_F(PngWriterTest, RgbPictureKeepsEveryColour) {
  const std::vector<std::uint32_t> pixels{0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFFFFFF, 0x000000};
  writeRgbPng(folder / "rgb.png", 2, 3, pixels);

  const PngContents png = readBack(folder / "rgb.png");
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
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class PngWriterRefusesTest : public PngWriterTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(PngWriterRefusesTest, ThrowsNamingTheFileAndLeavesNoFile) {
  const RefusedCase& c = GetParam();
  const std::filesystem::path file = folder / c.file;
  try {
    writeIndexedPng(file, c.width, c.height, c.pixels, c.palette);
    FAIL() << "no error";
  } catch (const FileWriteError& error) {
    EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos) << error.what();
  }
  EXPECT_FALSE(std::filesystem::exists(file));
}

INSTANTIATE_TEST_SUITE_P(
    BadPictures, PngWriterRefusesTest,
    ::testing::Values(RefusedCase{"MissingFolder", "no/such/folder.png", 1, 1, {0}, {0}},
                      RefusedCase{"TooFewPixels", "short.png", 2, 2, {0, 0, 0}, {0}},
                      RefusedCase{"NoPixels", "empty.png", 0, 0, {}, {0}},
                      RefusedCase{"IndexBeyondPalette", "index.png", 1, 1, {2}, {0, 0}},
                      RefusedCase{"EmptyPalette", "nopalette.png", 1, 1, {0}, {}},
                      RefusedCase{"PaletteTooLarge", "large.png", 1, 1, {0}, std::vector<std::uint32_t>(257)}),
    CaseName{});

}  // namespace
}  // namespace kestovan
