// Whole games, tick by tick: every pixel (or cell) that looks different at
// the end of a tick lies in an area the picture says changed since the tick
// before, so a display that draws only those areas shows what one drawing
// everything shows.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/case_name.h"
#include "support/headless_game.h"

namespace kestovan {
namespace {

using testing::HeadlessGame;

// The pixels of the graphics mode, or the cells of the text mode (rows and
// columns from 0), that differ between two pictures of one mode: every pixel
// when the palette differs, the cells the cursor left and entered.
std::vector<std::pair<int, int>> pointsThatDiffer(const Picture& before, const Picture& after) {
  std::vector<std::pair<int, int>> points;
  if (after.mode == DisplayMode::Graphics) {
    const bool paletteDiffers = before.palette != after.palette;
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        if (paletteDiffers || before.pixel(x, y) != after.pixel(x, y)) points.emplace_back(x, y);
      }
    }
    return points;
  }
  const bool cursorMoved = before.cursorRow != after.cursorRow || before.cursorColumn != after.cursorColumn;
  for (int row = 1; row <= kTextRows; ++row) {
    for (int column = 1; column <= kTextModeColumns; ++column) {
      const bool cursor = cursorMoved && ((before.cursorRow == row && before.cursorColumn == column) ||
                                          (after.cursorRow == row && after.cursorColumn == column));
      if (cursor || before.cell(row, column) != after.cell(row, column)) points.emplace_back(column - 1, row - 1);
    }
  }
  return points;
}

// Which pixels (or cells) the changes since `shown` cover: all of them when
// the picture no longer keeps every change.
std::vector<bool> coveredSince(const Picture& picture, std::uint64_t shown) {
  std::vector<bool> covered(kPixelCount, false);
  const auto cover = [&](const PictureArea& area) {
    for (int y = area.top; y <= area.bottom; ++y) {
      for (int x = area.left; x <= area.right; ++x) covered[Picture::pixelIndex(x, y)] = true;
    }
  };
  if (!picture.changesSince(shown, cover)) covered.assign(kPixelCount, true);
  return covered;
}

struct GameCase {
  std::string name;
  std::function<void(HeadlessGame&)> keys;
  std::uint32_t ticks;
};
void PrintTo(const GameCase& c, std::ostream* os) { *os << c.name; }

class PictureChangesTest : public ::testing::TestWithParam<GameCase> {};

TEST_P(PictureChangesTest, EveryPixelThatLooksDifferentIsInAChangedArea) {
  HeadlessGame game;
  GetParam().keys(game);
  game.device.setTickLimit(GetParam().ticks);
  Picture before = game.screen.picture();
  int ticksChecked = 0;
  int pointsChecked = 0;
  game.device.onTickEnd = [&](std::uint32_t tick, const Picture& after) {
    const std::vector<bool> covered = coveredSince(after, before.generation);
    if (after.mode != before.mode) {
      const int width = after.mode == DisplayMode::Graphics ? kScreenWidth : kTextModeColumns;
      const int height = after.mode == DisplayMode::Graphics ? kScreenHeight : kTextRows;
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          ASSERT_TRUE(covered[Picture::pixelIndex(x, y)]) << x << ", " << y << " at tick " << tick << ", in a new mode";
        }
      }
    } else {
      for (const auto& [x, y] : pointsThatDiffer(before, after)) {
        ASSERT_TRUE(covered[Picture::pixelIndex(x, y)]) << x << ", " << y << " at tick " << tick;
        ++pointsChecked;
      }
    }
    ++ticksChecked;
    before = after;
  };
  try {
    game.runProgram();
  } catch (const TickLimitReached&) {
  }
  EXPECT_GT(ticksChecked, 100);
  EXPECT_GT(pointsChecked, 100);
}

INSTANTIATE_TEST_SUITE_P(Games, PictureChangesTest,
                         ::testing::Values(
                             // The title and the menu, then the castle's explosion and the
                             // melting ending.
                             GameCase{"LostWithoutAShot", [](HeadlessGame& game) { game.type(0, " 2"); }, 900},
                             // A shot typed into the number entry, with its cursor, and the rock's
                             // flight.
                             GameCase{"AShot",
                                      [](HeadlessGame& game) {
                                        game.type(0, " 2");
                                        game.press(1, keys::kF1);
                                        game.type(1, "45\r50\r");
                                      },
                                      400}),
                         testing::CaseName());

}  // namespace
}  // namespace kestovan
