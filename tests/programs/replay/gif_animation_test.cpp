/*
 * Feeds pictures to GifAnimation, decodes the bytes with giflib and plays the frames onto a
 * canvas, so that the tests compare what a viewer sees and for how long, not how the file is laid
 * out. The expected canvases come from gifCanvas, which two tests check by itself against known
 * pixels and against renderPicture. The animation has to be finished before its stream is read.
 */
#include "programs/replay/gif_animation.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "platform/headless/headless_device.h"
#include "platform/screen/colours.h"
#include "platform/screen/picture_render.h"
#include "platform/screen/screen.h"
#include "support/case_name.h"

namespace kestovan::replay {
namespace {

// One step of the playback: the whole canvas after this frame was drawn over the earlier ones,
// even where the frame itself covers only a part.
struct ShownFrame {
  std::vector<std::uint32_t> canvas;  // what a viewer shows, 0x00RRGGBB
  int duration_cs = 0;
};

struct DecodedGif {
  int width = 0;
  int height = 0;
  bool loops = false;
  std::vector<ShownFrame> frames;
};

// Holds a view, so the string being decoded must outlive it. `position` never passes the end of
// `bytes`, which keeps the subtraction in readFromMemory from wrapping round.
struct MemoryReader {
  std::string_view bytes;
  std::size_t position = 0;
};

// The callback through which giflib reads; UserData is the pointer that was given to DGifOpen. The
// count is cut to what is left: with 10 bytes, position 8 and a length of 5, it copies 2 and
// returns 2, and giflib sees the short count as the end of the data.
int readFromMemory(GifFileType* gif, GifByteType* out, int length) {
  auto& reader = *static_cast<MemoryReader*>(gif->UserData);
  const std::size_t count = std::min(static_cast<std::size_t>(length), reader.bytes.size() - reader.position);
  std::memcpy(out, reader.bytes.data() + reader.position, count);
  reader.position += count;
  return static_cast<int>(count);
}

// The name is not a terminated string, so its length of 11 is checked before the bytes are
// compared. The repeat count, which follows in a block of its own, is not looked at.
bool isLoopBlock(const ExtensionBlock& block) {
  return block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
         std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0;
}

// Decodes the file and plays it the way a viewer does, frame by frame.
DecodedGif decode(const std::string& bytes) {
  // giflib keeps the address of this reader, so it is declared before `closer` and outlives the
  // open file.
  MemoryReader reader{bytes};
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, readFromMemory, &error);
  if (gif == nullptr) throw std::runtime_error("not a GIF");
  // Closes the file on the way out, also when a throw below ends the decoding early.
  const std::unique_ptr<GifFileType, void (*)(GifFileType*)> closer(gif, [](GifFileType* g) {
    int ignored = 0;
    DGifCloseFile(g, &ignored);
  });
  if (DGifSlurp(gif) != GIF_OK) throw std::runtime_error("a broken GIF");
  DecodedGif decoded{gif->SWidth, gif->SHeight, false, {}};
  // Carried from frame to frame and never cleared, so a pixel that a frame leaves out still shows
  // what was there before.
  std::vector<std::uint32_t> canvas(static_cast<std::size_t>(gif->SWidth * gif->SHeight));
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    // giflib stores the extension blocks that come before an image with that image, so the loop
    // block turns up here and not in a list of the file's own.
    for (int e = 0; e < image.ExtensionBlockCount; ++e) decoded.loops |= isLoopBlock(image.ExtensionBlocks[e]);
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif, i, &control);
    // The playback leaves the old picture in place under the next frame, which is right for this
    // disposal mode alone.
    EXPECT_EQ(control.DisposalMode, DISPOSE_DO_NOT);
    const GifImageDesc& desc = image.ImageDesc;
    // A frame's own colour table takes the place of the one shared by the file.
    const ColorMapObject* colours = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
    for (int y = 0; y < desc.Height; ++y) {
      for (int x = 0; x < desc.Width; ++x) {
        const int index = image.RasterBits[y * desc.Width + x];
        // A transparent pixel keeps the colour of the frame before. Without transparency giflib
        // gives -1 here, which no index equals, so the whole frame is drawn.
        if (index == control.TransparentColor) continue;
        const GifColorType colour = colours->Colors[index];
        // The frame may cover just a part of the canvas, so its offset is added: pixel (2, 1) of a
        // frame at Left 10, Top 5 lands in column 12 of row 6.
        canvas[static_cast<std::size_t>(desc.Top + y) * static_cast<std::size_t>(gif->SWidth) +
               static_cast<std::size_t>(desc.Left + x)] =
            static_cast<std::uint32_t>(colour.Red) << 16 | static_cast<std::uint32_t>(colour.Green) << 8 | colour.Blue;
      }
    }
    // Stores a copy of the canvas, so later frames do not change this one.
    decoded.frames.push_back({canvas, control.DelayTime});
  }
  return decoded;
}

class GifAnimationTest : public ::testing::Test {
 protected:
  std::unique_ptr<Picture> textPicture() {
    auto picture = std::make_unique<Picture>();
    picture->cells[0] = {'K', 0x1E};
    picture->cells[81] = {'!', 0x8C};  // blinking
    return picture;
  }

  // Lights the first and the last pixel, the two opposite corners, so that a test can find the
  // edges of the enlarged picture. The palette's parts go up to 63.
  std::unique_ptr<Picture> graphicsPicture() {
    auto picture = std::make_unique<Picture>();
    picture->mode = DisplayMode::Graphics;
    picture->palette[0] = {0, 0, 10};
    picture->palette[4] = {63, 0, 0};
    picture->palette[15] = {63, 63, 63};
    picture->pixels[0] = 4;
    picture->pixels[kPixelCount - 1] = 15;
    return picture;
  }

  // Takes pointers, so one picture can be added many times without copies. The text is taken after
  // finish(), when the file is complete.
  std::string written(const std::vector<std::pair<const Picture*, int>>& pictures) {
    std::ostringstream out;
    GifAnimation animation(out);
    for (const auto& [picture, duration_cs] : pictures) animation.add(*picture, duration_cs);
    animation.finish();
    return out.str();
  }
};

TEST_F(GifAnimationTest, GraphicsAreDoubledBetweenBordersOfColourZero) {
  const auto picture = graphicsPicture();
  const std::vector<std::uint32_t> canvas = gifCanvas(*picture);
  const auto at = [&](int x, int y) {
    return canvas[static_cast<std::size_t>(y) * kGifWidth + static_cast<std::size_t>(x)];
  };
  constexpr std::uint32_t kBorder = 0x000028;  // entry 0: blue 10 of 63 is 40 of 255
  constexpr std::uint32_t kRed = 0xFF0000;     // entry 4
  constexpr std::uint32_t kWhite = 0xFFFFFF;   // entry 15
  // A pixel covers two columns and two rows. Pixel 0 therefore fills kGraphicsLeft and the column
  // after it, and the next column is pixel 1, which has colour 0 like the border. The last pixel
  // reaches the bottom row, so there are borders at the sides but none below.
  EXPECT_EQ(at(0, 0), kBorder);
  EXPECT_EQ(at(kGraphicsLeft - 1, 0), kBorder);
  EXPECT_EQ(at(kGraphicsLeft, 0), kRed);
  EXPECT_EQ(at(kGraphicsLeft + 1, 1), kRed);
  EXPECT_EQ(at(kGraphicsLeft + 2, 0), kBorder);
  EXPECT_EQ(at(kGifWidth - kGraphicsLeft - 2, kGifHeight - 2), kWhite);
  EXPECT_EQ(at(kGifWidth - kGraphicsLeft - 1, kGifHeight - 1), kWhite);
  EXPECT_EQ(at(kGifWidth - kGraphicsLeft, kGifHeight - 1), kBorder);
}

TEST_F(GifAnimationTest, TextIsTheRenderedTextScreenWithBlinkShown) {
  const auto picture = textPicture();
  std::vector<std::uint32_t> expected(static_cast<std::size_t>(kTextPictureWidth * kTextPictureHeight));
  renderPicture(*picture, BlinkPhase::Shown, expected);
  EXPECT_EQ(gifCanvas(*picture), expected);
}

// Pictures of one Screen, each added as it stands, with a copy kept of each
// for what a viewer must see.
class ScreenPicturesTest : public GifAnimationTest {
 protected:
  // The Screen goes on drawing after this call, so a copy is kept of the picture as it was added.
  void add(int duration_cs) {
    animation.add(screen.picture(), duration_cs);
    added.push_back({std::make_unique<Picture>(screen.picture()), duration_cs});
  }

  DecodedGif finished() {
    animation.finish();
    return decode(out.str());
  }

  // The order of these members matters: the Screen is built on the device and the animation on the
  // stream, so each of those must exist first and go last.
  HeadlessDevice device;
  Screen screen{device};
  std::ostringstream out;
  GifAnimation animation{out};
  std::vector<std::pair<std::unique_ptr<Picture>, int>> added;
};

TEST_F(ScreenPicturesTest, PlaysEveryPictureForItsTimeAndJoinsThoseThatLookAlike) {
  screen.setTextColour(colours::kYellow);
  screen.printText("KESTOVAN", LineEnd::Yes);
  add(5);
  add(6);                                         // nothing drawn
  screen.setTextColour(colours::kLightRed + 16);  // blinking, shown
  screen.printText("!", LineEnd::No);
  add(5);
  screen.setGraphicsMode();
  add(5);
  // Far apart, in the first and the last row.
  screen.setPixel(0, 0, colours::kRed);
  screen.setPixel(319, 199, colours::kWhite);
  add(6);
  screen.setPixel(0, 0, colours::kRed);  // drawn again, the same to see
  add(5);
  screen.setPaletteEntry(0, 20 + 256 * 30 + 65536 * 40);  // the border changes with it
  add(300);

  const DecodedGif gif = finished();

  EXPECT_EQ(gif.width, kGifWidth);
  EXPECT_EQ(gif.height, kGifHeight);
  EXPECT_TRUE(gif.loops);
  // Each picture shown, by the index of its copy in `added`, and how long.
  const std::vector<std::pair<std::size_t, int>> expected{{0, 11}, {2, 5}, {3, 5}, {4, 11}, {6, 300}};
  ASSERT_EQ(gif.frames.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_TRUE(gif.frames[i].canvas == gifCanvas(*added[expected[i].first].first)) << "frame " << i;
    EXPECT_EQ(gif.frames[i].duration_cs, expected[i].second) << "frame " << i;
  }
}

TEST_F(ScreenPicturesTest, PictureUsingAll256ColoursChangingEverywhere) {
  screen.setGraphicsMode();
  // Gives 256 different colours with parts no greater than 63: the low part runs from 0 to 63 and
  // the middle one takes 0, 21, 42 and 63. Entry 200 gets 8 and 63.
  for (int i = 0; i < kPaletteSize; ++i)
    screen.setPaletteEntry(static_cast<std::int16_t>(i), i % 64 + 256 * (i / 64 * 21) + 65536 * 7);
  const auto fill = [this](int step) {
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        screen.setPixel(static_cast<float>(x), static_cast<float>(y),
                        static_cast<std::int16_t>((y * kScreenWidth + x) * step % 256));
      }
    }
  };
  fill(1);
  add(5);
  // 7 has no factor in common with 256, so this picture uses all the colours again. Pixel 1 goes
  // from colour 1 to 7; a pixel stays the same only where its number is a multiple of 128, as 128
  // * 7 % 256 is 128.
  fill(7);
  add(5);

  const DecodedGif gif = finished();

  ASSERT_EQ(gif.frames.size(), 2u);
  EXPECT_TRUE(gif.frames[0].canvas == gifCanvas(*added[0].first));
  EXPECT_TRUE(gif.frames[1].canvas == gifCanvas(*added[1].first));
}

TEST_F(GifAnimationTest, APictureOfTheSameGenerationIsTheSamePicture) {
  auto picture = graphicsPicture();
  // Copied before the pixel changes, as the GIF must show this state. The second add gives only
  // its time, 5 + 6 = 11.
  const Picture first = *picture;
  std::ostringstream out;
  GifAnimation animation(out);
  animation.add(*picture, 5);
  picture->pixels[kScreenWidth * 100 + 160] = 4;  // no new generation: not looked at
  animation.add(*picture, 6);
  animation.finish();

  const DecodedGif gif = decode(out.str());
  ASSERT_EQ(gif.frames.size(), 1u);
  EXPECT_TRUE(gif.frames[0].canvas == gifCanvas(first));
  EXPECT_EQ(gif.frames[0].duration_cs, 11);
}

// A still held for 180000 hundredths of a second, however it is added.
struct LongStillCase {
  const char* name;
  std::vector<int> durations_cs;
};

void PrintTo(const LongStillCase& c, std::ostream* out) { *out << c.name; }

// Adds the parameter through WithParamInterface, because TestWithParam would bring in a second
// ::testing::Test beside the one of GifAnimationTest.
class LongStillTest : public GifAnimationTest, public ::testing::WithParamInterface<LongStillCase> {};

TEST_P(LongStillTest, IsHeldByFramesOfTheLongestDelayAndOneOfTheRest) {
  const auto text = textPicture();
  std::vector<std::pair<const Picture*, int>> pictures;
  for (const int duration_cs : GetParam().durations_cs) pictures.emplace_back(text.get(), duration_cs);
  const DecodedGif gif = decode(written(pictures));
  // A GIF keeps a delay in 16 bits, so 65535 is the longest: 180000 = 65535 + 65535 + 48930. The
  // split must come out the same for one long piece, for pieces whose sum passes the limit, and
  // for 36000 short ones.
  const std::vector<int> expected{65535, 65535, 48930};
  ASSERT_EQ(gif.frames.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(gif.frames[i].duration_cs, expected[i]) << "frame " << i;
    EXPECT_TRUE(gif.frames[i].canvas == gifCanvas(*text)) << "frame " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Stills, LongStillTest,
                         ::testing::Values(LongStillCase{"AtOnce", {180000}},
                                           LongStillCase{"InPieces", {40000, 40000, 100000}},
                                           LongStillCase{"TickByTick", std::vector<int>(36000, 5)}),
                         testing::CaseName{});

TEST_F(GifAnimationTest, AStreamThatCannotBeWrittenIsAnError) {
  std::ostringstream out;
  out.setstate(std::ios::badbit);
  // The constructor itself must notice the bad stream, as nothing is added. The braces matter:
  // with round brackets the statement would declare a variable named `out`.
  EXPECT_THROW(GifAnimation{out}, std::runtime_error);
}

}  // namespace
}  // namespace kestovan::replay
