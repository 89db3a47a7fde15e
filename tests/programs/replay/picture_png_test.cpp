// Pictures of a Screen written as PNGs and read back with libpng: each mode
// in its form, showing what the display shows, and a picture that did not
// change written as the same bytes without looking at it again.
#include "programs/replay/picture_png.h"

#include <gtest/gtest.h>
#include <png.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>

#include "platform/headless/headless_device.h"
#include "platform/screen/picture_render.h"
#include "platform/screen/screen.h"
#include "support/case_name.h"
#include "support/png_reader.h"
#include "support/temporary_folder.h"

namespace kestovan::replay {
namespace {

using testing::CaseName;

// The text mode's colours as the display shows them, black to white.
const std::vector<std::uint32_t> kTextColours{0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                              0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                              0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

struct ModeCase {
  const char* name;
  std::function<void(Screen&)> draw;
  int width;
  int height;
  int bitDepth;
  std::size_t paletteSize;
};

const ModeCase kModes[]{
    {"TextIn16ColoursWithBlinkShown",
     [](Screen& screen) {
       screen.setTextColour(14);
       screen.printText("KESTOVAN", LineEnd::Yes);
       screen.setTextColour(12 + 16);  // blinking
       screen.printText("1 or 2", LineEnd::No);
     },
     kTextPictureWidth, kTextPictureHeight, 4, 16},
    {"GraphicsWithTheWholePalette",
     [](Screen& screen) {
       screen.setGraphicsMode();
       screen.setPaletteEntry(100, 63 + 256 * 32);
       screen.fillBox(10, 20, 200, 150, 100);
       screen.printText("you win", LineEnd::No);
     },
     kScreenWidth, kScreenHeight, 8, 256},
};

void PrintTo(const ModeCase& c, std::ostream* out) { *out << c.name; }

class PicturePngTest : public ::testing::TestWithParam<ModeCase> {
 protected:
  std::string written(const Picture& picture, const char* name) {
    const std::filesystem::path file = folder.path() / name;
    OutputFile out(file);
    writer.write(out, picture);
    out.commit();
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  testing::TemporaryFolder folder;
  HeadlessDevice device;
  Screen screen{device};
  PicturePngWriter writer;
};

TEST_P(PicturePngTest, ShowsWhatTheDisplayShowsIndexed) {
  const ModeCase& c = GetParam();
  c.draw(screen);
  const std::string bytes = written(screen.picture(), "picture.png");
  // The signature, the header's length and name, its width and height: then
  // the bit depth, which the reader gives as it unpacked it.
  constexpr std::size_t kBitDepthAt = 8 + 8 + 8;
  ASSERT_GT(bytes.size(), kBitDepthAt);
  EXPECT_EQ(bytes[kBitDepthAt], c.bitDepth);

  const std::optional<testing::PngContents> png = testing::readPng(folder.path() / "picture.png");
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width, c.width);
  EXPECT_EQ(png->height, c.height);
  EXPECT_EQ(png->colourType, PNG_COLOR_TYPE_PALETTE);
  ASSERT_EQ(png->palette.size(), c.paletteSize);
  if (screen.mode() == DisplayMode::Text) {
    EXPECT_EQ(png->palette, kTextColours);
  }
  const std::optional<testing::RgbPicture> rgb = testing::readPngAsRgb(folder.path() / "picture.png");
  ASSERT_TRUE(rgb);
  std::vector<std::uint32_t> shown(static_cast<std::size_t>(c.width * c.height));
  renderPicture(screen.picture(), BlinkPhase::Shown, shown);
  EXPECT_TRUE(rgb->pixels == shown);
}

TEST_P(PicturePngTest, APictureThatDidNotChangeIsWrittenAgainAsItWas) {
  GetParam().draw(screen);
  const std::string first = written(screen.picture(), "first.png");
  // Changed behind the Screen's back, in no new generation: not looked at.
  Picture same = screen.picture();
  same.cells[0] = {'X', 0x4F};
  same.pixels[0] = 9;
  EXPECT_EQ(written(same, "again.png"), first);
  screen.clearScreen();
  EXPECT_NE(written(screen.picture(), "cleared.png"), first);
}

INSTANTIATE_TEST_SUITE_P(Modes, PicturePngTest, ::testing::ValuesIn(kModes), CaseName{});

}  // namespace
}  // namespace kestovan::replay
