// The rows each operation says it changed (Picture::rowChanged): those its
// pixels, cells or cursor reach, and no others, so that a display draws
// little again; nothing for what shows nowhere.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/headless/headless_device.h"
#include "platform/screen/screen.h"
#include "support/case_name.h"

namespace kestovan {
namespace {

struct ChangeCase {
  std::string name;
  DisplayMode mode;
  std::function<void(Screen&)> change;
  std::vector<int> rows;  // expected changed
};
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

std::vector<int> rowsFrom(int first, int last) {
  std::vector<int> rows;
  for (int row = first; row <= last; ++row) rows.push_back(row);
  return rows;
}

const std::vector<int> kNoRows;

class ScreenChangesTest : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ScreenChangesTest, MarksTheRowsItChanges) {
  HeadlessDevice device;
  Screen screen(device);
  if (GetParam().mode == DisplayMode::Graphics) screen.setGraphicsMode();
  screen.locate(5, 1);
  const std::uint64_t before = screen.picture().generation;
  GetParam().change(screen);
  std::vector<int> changed;
  for (int row = 0; row < kScreenHeight; ++row) {
    if (screen.picture().rowChanged[static_cast<std::size_t>(row)] > before) changed.push_back(row);
  }
  EXPECT_EQ(changed, GetParam().rows);
}

constexpr auto kGraphics = DisplayMode::Graphics;
constexpr auto kText = DisplayMode::Text;

INSTANTIATE_TEST_SUITE_P(
    Operations, ScreenChangesTest,
    ::testing::Values(
        ChangeCase{"APixel", kGraphics, [](Screen& s) { s.setPixel(10, 50, 4); }, rowsFrom(50, 50)},
        ChangeCase{"APixelOffTheScreen", kGraphics, [](Screen& s) { s.setPixel(10, 200, 4); }, kNoRows},
        ChangeCase{"ABoxCutToTheScreen", kGraphics, [](Screen& s) { s.fillBox(-5, 190, 20, 250, 4); },
                   rowsFrom(190, 199)},
        ChangeCase{"ALine", kGraphics, [](Screen& s) { s.drawLine(300, 25, 0, 20, 4); }, rowsFrom(20, 25)},
        // 10 pixels aside, (213 * 10 + 128) / 256 = 8 above and below.
        ChangeCase{"ACircle", kGraphics, [](Screen& s) { s.drawCircle(160, 100, 10, 4); }, rowsFrom(92, 108)},
        // From the top (pi / 2) to the left (pi): the rows from the top to
        // the centre's.
        ChangeCase{"AQuarterArc", kGraphics, [](Screen& s) { s.drawArc(160, 100, 10, 4, 1.5707964f, 3.1415927f); },
                   rowsFrom(92, 100)},
        // Through the rightmost point: the centre's row and one each side.
        ChangeCase{"AShortArcThroughTheRight", kGraphics, [](Screen& s) { s.drawArc(160, 100, 10, 4, 6.2f, 0.1f); },
                   rowsFrom(99, 101)},
        ChangeCase{"AFloodFill", kGraphics,
                   [](Screen& s) {
                     s.fillBox(0, 30, 319, 30, 15);
                     s.fillBox(0, 34, 319, 34, 15);
                     s.floodFill(5, 32, 2, 15);
                   },
                   rowsFrom(30, 34)},
        ChangeCase{"APlacedSprite", kGraphics,
                   [](Screen& s) {
                     Sprite<16> block{};
                     s.captureSprite(0, 0, 3, 4, block);
                     s.placeSprite(block, 100, 40, PlaceMode::Xor);
                   },
                   rowsFrom(40, 44)},
        ChangeCase{"ACapturedSprite", kGraphics,
                   [](Screen& s) {
                     Sprite<16> block{};
                     s.captureSprite(0, 0, 3, 4, block);
                   },
                   kNoRows},
        ChangeCase{"APaletteEntry", kGraphics, [](Screen& s) { s.setPaletteEntry(3, 0x3F); },
                   rowsFrom(0, kScreenHeight - 1)},
        // Row 5's eight pixel rows; the cursor shows nowhere.
        ChangeCase{"GraphicsText", kGraphics, [](Screen& s) { s.printText("AB", LineEnd::No); }, rowsFrom(32, 39)},
        ChangeCase{"GraphicsCursorMoved", kGraphics, [](Screen& s) { s.locate(9, 3); }, kNoRows},
        // Row 24's line end scrolls pixel rows 0..191.
        ChangeCase{"GraphicsScroll", kGraphics,
                   [](Screen& s) {
                     s.locate(24, 1);
                     s.printText("", LineEnd::Yes);
                   },
                   rowsFrom(0, 191)},
        // Row 5, where the cursor moves along too.
        ChangeCase{"TextOnItsRow", kText, [](Screen& s) { s.printText("AB", LineEnd::No); }, rowsFrom(4, 4)},
        ChangeCase{"TextCursorLeavesAndEnters", kText, [](Screen& s) { s.locate(7, 1); }, {4, 6}},
        ChangeCase{"TextScroll", kText,
                   [](Screen& s) {
                     s.locate(24, 1);
                     s.printText("", LineEnd::Yes);
                   },
                   rowsFrom(0, 23)},
        ChangeCase{"AClearedScreen", kText, [](Screen& s) { s.clearScreen(); }, rowsFrom(0, kScreenHeight - 1)}),
    testing::CaseName());

}  // namespace
}  // namespace kestovan
