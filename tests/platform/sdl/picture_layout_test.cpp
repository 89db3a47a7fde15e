/*
 * Checks, over two tables of sizes, how a picture is fitted into a window and how large a window
 * is chosen for a desktop. Each row runs through one parameterised test: layoutPicture must give
 * the expected 4:3 rectangle and whole-multiple size, and defaultWindowSize the expected window.
 */
#include "platform/sdl/picture_layout.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/case_name.h"

namespace kestovan::sdl {
namespace {

using testing::CaseName;

constexpr Size kGraphics{320, 200};
constexpr Size kText{720, 400};

struct LayoutCase {
  const char* name;
  Size drawable;
  Size picture;
  PictureLayout expected;
};
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the struct's
// namespace; without it a failing row would be printed as raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class PictureLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(PictureLayoutTest, StretchesTo4By3InTheMiddle) {
  const LayoutCase& c = GetParam();
  const PictureLayout layout = layoutPicture(c.drawable, c.picture);
  EXPECT_EQ(layout.shown, c.expected.shown);
  EXPECT_EQ(layout.sharp, c.expected.sharp);
}

// The sharp size is the largest whole multiple of the picture, taken separately across and down,
// that fits the shown rectangle, but at least one: 1440 x 1080 holds 320 x 200 four times across
// and five times down, so 1280 x 1000. A height of 500 asks for a width of 666.67, rounded to 667;
// the 333 columns left over put the left edge at 166.
INSTANTIATE_TEST_SUITE_P(
    Windows, PictureLayoutTest,
    ::testing::Values(
        LayoutCase{"GraphicsInTheDefaultWindow", {1280, 960}, kGraphics, {{0, 0, 1280, 960}, {1280, 800}}},
        LayoutCase{"TextInTheDefaultWindow", {1280, 960}, kText, {{0, 0, 1280, 960}, {720, 800}}},
        LayoutCase{"GraphicsByWholeMultiplesOnly", {1600, 1200}, kGraphics, {{0, 0, 1600, 1200}, {1600, 1200}}},
        LayoutCase{"GraphicsOnAWideScreen", {1920, 1080}, kGraphics, {{240, 0, 1440, 1080}, {1280, 1000}}},
        LayoutCase{"TextOnAWideScreen", {1920, 1080}, kText, {{240, 0, 1440, 1080}, {1440, 800}}},
        LayoutCase{"HighDensityDrawable", {3840, 2160}, kGraphics, {{480, 0, 2880, 2160}, {2880, 2000}}},
        LayoutCase{"WideWindowRoundsTheWidth", {1000, 500}, kGraphics, {{166, 0, 667, 500}, {640, 400}}},
        LayoutCase{"TallWindow", {640, 1000}, kGraphics, {{0, 260, 640, 480}, {640, 400}}},
        LayoutCase{"SmallerThanThePicture", {200, 100}, kGraphics, {{33, 0, 133, 100}, {320, 200}}},
        LayoutCase{"MinimisedWindow", {0, 0}, kGraphics, {{0, 0, 0, 0}, {320, 200}}}),
    CaseName{});

struct WindowSizeCase {
  const char* name;
  Size desktop;
  Size expected;
};
void PrintTo(const WindowSizeCase& c, std::ostream* os) { *os << c.name; }

class DefaultWindowSizeTest : public ::testing::TestWithParam<WindowSizeCase> {};

TEST_P(DefaultWindowSizeTest, IsTheLargest4By3UpTo1280By960) {
  EXPECT_EQ(defaultWindowSize(GetParam().desktop), GetParam().expected);
}

// The sizes are whole units of 4 x 3: 738 rows hold 246 of them, hence 984 x 738. A 2 x 2 desktop
// still gets one unit, though that is larger than the desktop.
INSTANTIATE_TEST_SUITE_P(Desktops, DefaultWindowSizeTest,
                         ::testing::Values(WindowSizeCase{"FullHd", {1920, 1080}, {1280, 960}},
                                           WindowSizeCase{"ExactlyTheLargest", {1280, 960}, {1280, 960}},
                                           WindowSizeCase{"Laptop", {1366, 768}, {1024, 768}},
                                           WindowSizeCase{"WithATaskBar", {1366, 738}, {984, 738}},
                                           WindowSizeCase{"Netbook", {1024, 600}, {800, 600}},
                                           WindowSizeCase{"NarrowAndTall", {800, 1280}, {800, 600}},
                                           WindowSizeCase{"Tiny", {2, 2}, {4, 3}}),
                         CaseName{});

}  // namespace
}  // namespace kestovan::sdl
