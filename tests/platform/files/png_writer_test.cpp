/*
 * Writes small pictures as PNG files into a temporary folder, reads them back with the PNG reader
 * and compares what comes out with what went in. Indexed, packed and RGB pictures take that round
 * trip, with sizes, palettes and pixel values compared exactly. Packed rows are also handed to the
 * encoder directly, and its bytes go through an output file that is committed before it is read.
 * The refusal tests catch the error, look for the picture's or file's name in its text and, for
 * whole files, check that nothing is left on disk.
 */
#include "platform/files/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <fstream>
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
  // EXPECT_TRUE does not end the test, so an unreadable file yields empty contents here and the
  // caller's comparisons go on without touching an empty optional.
  return contents.value_or(PngContents{});
}

class PngWriterTest : public ::testing::Test {
 protected:
  testing::TemporaryFolder temporary;
  // Refers into `temporary`, so it must stay declared after it: members are initialised in the
  // order they stand.
  const std::filesystem::path& folder = temporary.path();
};

TEST_F(PngWriterTest, IndexedPictureKeepsItsIndicesAndAllPaletteEntries) {
  std::vector<std::uint32_t> palette(256);
  // Red is the index itself, so no two entries are alike, and the channels run differently to show
  // a swap: entry 1 is 0x01FE07, entry 2 is 0x02FD0E.
  for (std::uint32_t i = 0; i < palette.size(); ++i) palette[i] = i << 16 | (255 - i) << 8 | (i * 7 & 0xFF);
  // Touches both ends of the palette, 0 and 255, yet uses six entries of 256, so the palette
  // comparison also covers colours that no pixel refers to.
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

// Pictures of few colours in fewer bits a pixel, of widths that end rows
// within a byte and beyond the pixels packed eight at a time.
struct PackedCase {
  const char* name;
  std::size_t colours;
  // The depth expected in the file, not an argument to the writer, which is given the palette and
  // the indices alone.
  int bitDepth;
  int width;
};
void PrintTo(const PackedCase& c, std::ostream* os) { *os << c.name; }

class PngWriterPacksTest : public PngWriterTest, public ::testing::WithParamInterface<PackedCase> {};

TEST_P(PngWriterPacksTest, IndicesReadBackAsWritten) {
  const PackedCase& c = GetParam();
  constexpr int kHeight = 3;
  std::vector<std::uint32_t> palette(c.colours);
  // Greys, the largest being 15 * 0x0F = 0xE1 a channel, so no channel carries into the next even
  // with sixteen colours.
  for (std::uint32_t i = 0; i < palette.size(); ++i) palette[i] = i * 0x0F0F0F;
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < kHeight; ++y) {
    // The remainder keeps each index inside the palette, and the y term shifts neighbouring rows
    // against each other so that mixed-up rows show. With five colours, row 0 is 0, 2, 4 and row 1
    // is 3, 0, 2.
    for (int x = 0; x < c.width; ++x) pixels.push_back(static_cast<std::uint8_t>((x * 7 + y * 3) % c.colours));
  }
  writeIndexedPng(folder / "packed.png", c.width, kHeight, pixels, palette);

  // The signature, the header's length and name, its width and height: then
  // the bit depth, which the reader gives as it unpacked it.
  std::ifstream file(folder / "packed.png", std::ios::binary);
  file.seekg(8 + 8 + 8);
  // get() returns -1 at the end of the file or when it did not open, which equals no bit depth, so
  // a missing or cut-off file fails here.
  EXPECT_EQ(file.get(), c.bitDepth);
  const PngContents png = readBack(folder / "packed.png");
  EXPECT_EQ(png.width, c.width);
  EXPECT_EQ(png.palette, palette);
  EXPECT_EQ(png.pixels, std::vector<std::uint32_t>(pixels.begin(), pixels.end()));
}

// Thirteen pixels of one bit end five bits into their second byte, and 37 of four bits take 18
// bytes and a half. Five colours would fit in three bits, but PNG has no such depth, so four are
// expected.
INSTANTIATE_TEST_SUITE_P(BitDepths, PngWriterPacksTest,
                         ::testing::Values(PackedCase{"TwoColoursInOneBit", 2, 1, 13},
                                           PackedCase{"FourColoursInTwoBits", 4, 2, 7},
                                           PackedCase{"FiveColoursInFourBits", 5, 4, 3},
                                           PackedCase{"SixteenColoursInFourBits", 16, 4, 37}),
                         CaseName{});

// Rows packed by hand, 4 bits a pixel, three pixels a row in two bytes.
TEST_F(PngWriterTest, PackedRowsReadBackAsTheirIndices) {
  std::vector<std::uint32_t> palette(16);
  for (std::uint32_t i = 0; i < palette.size(); ++i) palette[i] = i * 0x111111;
  // The left pixel sits in the high half of a byte: 0x1F, 0x20 hold 1, 15, 2 and 0xE3, 0x40 hold
  // 14, 3, 4. The low half of each row's second byte is padding and must not come back as a pixel.
  const std::vector<std::uint8_t> rows{0x1F, 0x20, 0xE3, 0x40};
  OutputFile out(folder / "packed.png");
  writeBytes(out, PngEncoder().packedIndexed(out.name(), 3, 2, 4, rows, palette));
  // Committed while `out` is still in scope, since the read below opens the file by its name.
  out.commit();

  const PngContents png = readBack(folder / "packed.png");
  EXPECT_EQ(png.width, 3);
  EXPECT_EQ(png.height, 2);
  EXPECT_EQ(png.palette, palette);
  EXPECT_EQ(png.pixels, (std::vector<std::uint32_t>{1, 15, 2, 14, 3, 4}));
}

struct RefusedPackingCase {
  const char* name;
  int bitDepth;
  std::size_t colours;
  // Bytes given for each of the two rows, which the test sets against a width of three pixels.
  std::size_t rowBytes;
};
void PrintTo(const RefusedPackingCase& c, std::ostream* os) { *os << c.name; }

class PngWriterRefusesPackingTest : public PngWriterTest, public ::testing::WithParamInterface<RefusedPackingCase> {};

TEST_P(PngWriterRefusesPackingTest, ThrowsNamingThePicture) {
  const RefusedPackingCase& c = GetParam();
  const std::vector<std::uint32_t> palette(c.colours);
  // All zero, so every index is within the palette and a refusal has to come from the depth, the
  // palette's size or the length of the rows.
  const std::vector<std::uint8_t> rows(c.rowBytes * 2);
  try {
    PngEncoder().packedIndexed("the picture", 3, 2, c.bitDepth, rows, palette);
    FAIL() << "no error";
  } catch (const PngWriteError& error) {
    EXPECT_NE(std::string(error.what()).find("the picture"), std::string::npos) << error.what();
  }
}

// One thing is wrong in each case. Three pixels of four bits are 12 bits, so two bytes a row are
// right and one is too few; at two bits they are 6 bits, so two bytes are one too many. Depth 3
// comes with its full 8 colours and enough bytes, which leaves the depth alone to refuse.
INSTANTIATE_TEST_SUITE_P(BadRows, PngWriterRefusesPackingTest,
                         ::testing::Values(RefusedPackingCase{"NoBitDepthOfAPng", 3, 8, 2},
                                           RefusedPackingCase{"FewerColoursThanIndices", 4, 15, 2},
                                           RefusedPackingCase{"RowsTooShort", 4, 16, 1},
                                           RefusedPackingCase{"RowsTooLong", 2, 4, 2}),
                         CaseName{});

TEST_F(PngWriterTest, RgbPictureKeepsEveryColour) {
  // Pure red, green and blue and the uneven 0x123456 expose swapped channels, and two by three
  // pixels expose a swapped width and height.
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
  // Relative to the temporary folder; it may name subfolders that do not exist.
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
  // Also holds where the parent folder is missing, as exists() then returns false and does not
  // throw.
  EXPECT_FALSE(std::filesystem::exists(file));
}

// Each picture is sound but for one thing: 2 by 2 needs four pixels and gets three, index 2 is one
// past a palette of two, and 257 colours are one more than a byte can index. The 0 by 0 picture
// has as many pixels as its size asks for, so it is the size itself that must be refused.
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
