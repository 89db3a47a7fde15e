// A picture's frames in both blink phases, each rendered once for each
// generation of the picture.
#include "platform/shared/blink_frames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <span>
#include <vector>

#include "support/case_name.h"

namespace kestovan {
namespace {

using testing::CaseName;

constexpr std::uint8_t kFullBlock = 0xDB;
// The colours of the top left pixel of a blinking full block on blue: in the
// phase that shows it its foreground, in the other the blue.
constexpr std::uint8_t kBlinkingWhiteOnBlue = 0x9F;
constexpr std::uint8_t kBlinkingYellowOnBlue = 0x9E;
constexpr std::uint32_t kWhite = 0xFFFFFF;   // colour 15, 63 63 63
constexpr std::uint32_t kYellow = 0xFFFF55;  // colour 14, 63 63 21
constexpr std::uint32_t kBlue = 0x0000AA;    // colour 1, 0 0 42
// What the device's finish does to every pixel, and how many pixels it has
// finished: each frame rendered is finished once.
constexpr std::uint32_t kOpaque = 0xFF000000;
int finishedFrames = 0;
void makeOpaque(std::span<std::uint32_t> pixels) {
  for (std::uint32_t& pixel : pixels) pixel |= kOpaque;
  ++finishedFrames;
}

struct Step {
  enum class Does : std::uint8_t { Ask, Change, ChangeUnseen, Clear };
  Does does;
  BlinkPhase phase = BlinkPhase::Shown;  // of a frame asked for
  std::uint32_t topLeft = 0;             // its top left pixel, before the finish
  bool rendered = false;                 // whether it was rendered for the asking
};

Step ask(BlinkPhase phase, std::uint32_t topLeft, bool rendered) { return {Step::Does::Ask, phase, topLeft, rendered}; }
// The cell turns yellow, with a new generation, or without one.
const Step kChange{Step::Does::Change};
const Step kChangeUnseen{Step::Does::ChangeUnseen};
const Step kClear{Step::Does::Clear};
constexpr BlinkPhase kShown = BlinkPhase::Shown;
constexpr BlinkPhase kHidden = BlinkPhase::Hidden;

struct BlinkFramesCase {
  const char* name;
  std::vector<Step> steps;
};
void PrintTo(const BlinkFramesCase& c, std::ostream* os) { *os << c.name; }

class BlinkFramesTest : public ::testing::TestWithParam<BlinkFramesCase> {};

TEST_P(BlinkFramesTest, RendersEachPhaseOnceAGeneration) {
  Picture picture;
  picture.cells[Picture::cellIndex(1, 1)] = {kFullBlock, kBlinkingWhiteOnBlue};
  finishedFrames = 0;
  BlinkFrames frames(makeOpaque);
  int number = 0;
  for (const Step& step : GetParam().steps) {
    ++number;
    switch (step.does) {
      case Step::Does::Ask: {
        const int finishedBefore = finishedFrames;
        const std::vector<std::uint32_t>& pixels = frames.of(picture, step.phase);
        ASSERT_EQ(pixels.size(), std::size_t{kTextPictureWidth} * kTextPictureHeight) << "step " << number;
        EXPECT_EQ(pixels.front(), kOpaque | step.topLeft) << "step " << number;
        EXPECT_EQ(finishedFrames - finishedBefore, step.rendered ? 1 : 0) << "step " << number;
        EXPECT_EQ(&frames.last(step.phase), &pixels) << "step " << number;
        break;
      }
      case Step::Does::Change:
        ++picture.generation;
        [[fallthrough]];
      case Step::Does::ChangeUnseen:
        picture.cells[Picture::cellIndex(1, 1)].attribute = kBlinkingYellowOnBlue;
        break;
      case Step::Does::Clear:
        frames.clear();
        EXPECT_TRUE(frames.last(kShown).empty() && frames.last(kHidden).empty()) << "step " << number;
        break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, BlinkFramesTest,
    ::testing::Values(BlinkFramesCase{"EachPhaseOnce",
                                      {ask(kShown, kWhite, true), ask(kShown, kWhite, false), ask(kHidden, kBlue, true),
                                       ask(kHidden, kBlue, false), ask(kShown, kWhite, false)}},
                      BlinkFramesCase{
                          "ANewGenerationRendersEachPhaseAgain",
                          {ask(kShown, kWhite, true), ask(kHidden, kBlue, true), kChange, ask(kShown, kYellow, true),
                           ask(kShown, kYellow, false), ask(kHidden, kBlue, true), ask(kHidden, kBlue, false)}},
                      // The generation alone tells a new picture.
                      BlinkFramesCase{"AChangeUnderTheSameGenerationKeepsTheFrame",
                                      {ask(kShown, kWhite, true), kChangeUnseen, ask(kShown, kWhite, false)}},
                      BlinkFramesCase{"ClearedFramesAreRenderedAgain",
                                      {ask(kShown, kWhite, true), ask(kHidden, kBlue, true), kClear,
                                       ask(kHidden, kBlue, true), ask(kShown, kWhite, true)}}),
    CaseName{});

TEST(BlinkFramesLastTest, NoneBeforeTheFirst) {
  const BlinkFrames frames;
  EXPECT_TRUE(frames.last(BlinkPhase::Shown).empty());
  EXPECT_TRUE(frames.last(BlinkPhase::Hidden).empty());
}

}  // namespace
}  // namespace kestovan
