// The areas each operation says it changed (Picture::changes): together
// they cover the pixels, cells or cursor it reaches, and nothing else, so
// that a display draws little again; nothing for what shows nowhere.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/headless_device.h"
#include "platform/screen/screen.h"
#include "support/case_name.h"

namespace kestovan {
namespace {

// The pixels (or cells) inside the areas, as (x, y).
using Points = std::set<std::pair<int, int>>;

Points pointsOf(const std::vector<PictureArea>& areas) {
  Points points;
  for (const PictureArea& area : areas) {
    for (int y = area.top; y <= area.bottom; ++y) {
      for (int x = area.left; x <= area.right; ++x) points.emplace(x, y);
    }
  }
  return points;
}

// The rectangle around the pixels that are not black.
std::vector<PictureArea> aroundTheLitPixels(const Screen& screen) {
  PictureArea around{kScreenWidth, kScreenHeight, -1, -1};
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (screen.pixel(x, y) == 0) continue;
      around = {std::min<std::int16_t>(around.left, static_cast<std::int16_t>(x)),
                std::min<std::int16_t>(around.top, static_cast<std::int16_t>(y)),
                std::max<std::int16_t>(around.right, static_cast<std::int16_t>(x)),
                std::max<std::int16_t>(around.bottom, static_cast<std::int16_t>(y))};
    }
  }
  return {around};
}

enum class Expected : std::uint8_t { AsListed, AroundTheLitPixels };

struct ChangeCase {
  std::string name;
  DisplayMode mode;
  std::function<void(Screen&)> change;
  std::vector<PictureArea> areas;  // expected changed, as a whole
  Expected expected = Expected::AsListed;
  std::function<void(Screen&)> setUp = [](Screen&) {};  // before the change
};
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

const std::vector<PictureArea> kNothing;

class ScreenChangesTest : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ScreenChangesTest, MarksWhatItChanges) {
  HeadlessDevice device;
  Screen screen(device);
  if (GetParam().mode == DisplayMode::Graphics) screen.setGraphicsMode();
  screen.locate(5, 1);
  GetParam().setUp(screen);
  const std::uint64_t before = screen.picture().generation;
  GetParam().change(screen);
  std::vector<PictureArea> changed;
  ASSERT_TRUE(screen.picture().changesSince(before, [&](const PictureArea& area) { changed.push_back(area); }));
  const std::vector<PictureArea> expected =
      GetParam().expected == Expected::AroundTheLitPixels ? aroundTheLitPixels(screen) : GetParam().areas;
  EXPECT_EQ(pointsOf(changed), pointsOf(expected));
}

constexpr auto kGraphics = DisplayMode::Graphics;
constexpr auto kText = DisplayMode::Text;

INSTANTIATE_TEST_SUITE_P(
    Operations, ScreenChangesTest,
    ::testing::Values(
        ChangeCase{"APixel", kGraphics, [](Screen& s) { s.setPixel(10, 50, 4); }, {{10, 50, 10, 50}}},
        ChangeCase{"APixelOffTheScreen", kGraphics, [](Screen& s) { s.setPixel(10, 200, 4); }, kNothing},
        ChangeCase{"ABoxCutToTheScreen", kGraphics, [](Screen& s) { s.fillBox(-5, 190, 20, 250, 4); },
                   {{0, 190, 20, 199}}},
        ChangeCase{"ALine", kGraphics, [](Screen& s) { s.drawLine(300, 25, 0, 20, 4); }, {{0, 20, 300, 25}}},
        // 10 pixels aside, (213 * 10 + 128) / 256 = 8 above and below.
        ChangeCase{"ACircle", kGraphics, [](Screen& s) { s.drawCircle(160, 100, 10, 4); }, {{150, 92, 170, 108}}},
        // From the top (pi / 2) to the left (pi).
        ChangeCase{"AQuarterArc", kGraphics, [](Screen& s) { s.drawArc(160, 100, 10, 4, 1.5707964f, 3.1415927f); },
                   kNothing, Expected::AroundTheLitPixels},
        // Through the rightmost point.
        ChangeCase{"AShortArcThroughTheRight", kGraphics, [](Screen& s) { s.drawArc(160, 100, 10, 4, 6.2f, 0.1f); },
                   kNothing, Expected::AroundTheLitPixels},
        ChangeCase{"AnArcHalfOffTheScreen", kGraphics, [](Screen& s) { s.drawArc(315, 5, 12, 4, 0.3f, 2.9f); },
                   kNothing, Expected::AroundTheLitPixels},
        // Two lines across, and the rows between them.
        ChangeCase{"AFloodFill", kGraphics,
                   [](Screen& s) {
                     s.fillBox(0, 30, 319, 30, 15);
                     s.fillBox(0, 34, 319, 34, 15);
                     s.floodFill(5, 32, 2, 15);
                   },
                   {{0, 30, 319, 34}}},
        // A fill that stays within a box: the box's inside alone.
        ChangeCase{"AFloodFillInABox", kGraphics, [](Screen& s) { s.floodFill(120, 60, 2, 15); },
                   {{101, 51, 139, 79}}, Expected::AsListed,
                   [](Screen& s) {
                     s.fillBox(100, 50, 140, 80, 15);
                     s.fillBox(101, 51, 139, 79, 0);
                   }},
        ChangeCase{"APlacedSprite", kGraphics,
                   [](Screen& s) {
                     Sprite<16> block{};
                     s.captureSprite(0, 0, 3, 4, block);
                     s.placeSprite(block, 100, 40, PlaceMode::Xor);
                   },
                   {{100, 40, 103, 44}}},
        ChangeCase{"ACapturedSprite", kGraphics,
                   [](Screen& s) {
                     Sprite<16> block{};
                     s.captureSprite(0, 0, 3, 4, block);
                   },
                   kNothing},
        ChangeCase{"APaletteEntry", kGraphics, [](Screen& s) { s.setPaletteEntry(3, 0x3F); },
                   {{0, 0, kScreenWidth - 1, kScreenHeight - 1}}},
        // Row 5's first two cells, 8 x 8 pixels each; the cursor shows
        // nowhere.
        ChangeCase{"GraphicsText", kGraphics, [](Screen& s) { s.printText("AB", LineEnd::No); }, {{0, 32, 15, 39}}},
        ChangeCase{"GraphicsCursorMoved", kGraphics, [](Screen& s) { s.locate(9, 3); }, kNothing},
        // Row 24's line end scrolls pixel rows 0..191.
        ChangeCase{"GraphicsScroll", kGraphics,
                   [](Screen& s) {
                     s.locate(24, 1);
                     s.printText("", LineEnd::Yes);
                   },
                   {{0, 0, kScreenWidth - 1, 191}}},
        // Row 5's cells, and the cell the cursor moves on to.
        ChangeCase{"TextOnItsRow", kText, [](Screen& s) { s.printText("AB", LineEnd::No); }, {{0, 4, 2, 4}}},
        ChangeCase{"TextCursorLeavesAndEnters", kText, [](Screen& s) { s.locate(7, 3); },
                   {{0, 4, 0, 4}, {2, 6, 2, 6}}},
        ChangeCase{"TextScroll", kText,
                   [](Screen& s) {
                     s.locate(24, 1);
                     s.printText("", LineEnd::Yes);
                   },
                   {{0, 0, kTextModeColumns - 1, 23}}},
        ChangeCase{"AClearedScreen", kText, [](Screen& s) { s.clearScreen(); },
                   {{0, 0, kTextModeColumns - 1, kTextRows - 1}}}),
    testing::CaseName());

}  // namespace
}  // namespace kestovan
