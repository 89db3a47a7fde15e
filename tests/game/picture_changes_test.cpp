// Whole games, tick by tick: every row that looks different at the end of a
// tick is among the rows the picture says changed since the tick before, so
// a display that draws only those rows shows what one drawing everything
// shows.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/headless_game.h"

namespace kestovan {
namespace {

using testing::HeadlessGame;

// The rows of Picture::rowChanged that differ between two pictures of one
// mode: pixel rows in the graphics mode (every row when the palette differs),
// rows of cells with the cursor's in the text mode.
std::vector<int> rowsThatDiffer(const Picture& before, const Picture& after) {
  std::vector<int> rows;
  if (after.mode == DisplayMode::Graphics) {
    const bool paletteDiffers = before.palette != after.palette;
    for (int y = 0; y < kScreenHeight; ++y) {
      bool differs = paletteDiffers;
      for (int x = 0; x < kScreenWidth && !differs; ++x) differs = before.pixel(x, y) != after.pixel(x, y);
      if (differs) rows.push_back(y);
    }
    return rows;
  }
  for (int row = 1; row <= kTextRows; ++row) {
    bool differs = (before.cursorRow == row || after.cursorRow == row) &&
                   (before.cursorRow != after.cursorRow || before.cursorColumn != after.cursorColumn);
    for (int column = 1; column <= kTextModeColumns && !differs; ++column) {
      differs = before.cell(row, column) != after.cell(row, column);
    }
    if (differs) rows.push_back(row - 1);
  }
  return rows;
}

struct GameCase {
  std::string name;
  std::function<void(HeadlessGame&)> keys;
  std::uint32_t ticks;
};
void PrintTo(const GameCase& c, std::ostream* os) { *os << c.name; }

class PictureChangesTest : public ::testing::TestWithParam<GameCase> {};

TEST_P(PictureChangesTest, EveryRowThatLooksDifferentIsMarkedChanged) {
  HeadlessGame game;
  GetParam().keys(game);
  game.device.setTickLimit(GetParam().ticks);
  Picture before = game.screen.picture();
  int ticksChecked = 0;
  int rowsChecked = 0;
  game.device.onTickEnd = [&](std::uint32_t tick, const Picture& after) {
    const bool newMode = after.mode != before.mode;
    for (int row = 0; row < kScreenHeight; ++row) {
      if (newMode && (after.mode == DisplayMode::Graphics || row < kTextRows)) {
        ASSERT_GT(after.rowChanged[static_cast<std::size_t>(row)], before.generation)
            << "row " << row << " at tick " << tick << ", in a new mode";
      }
    }
    if (!newMode) {
      for (const int row : rowsThatDiffer(before, after)) {
        ASSERT_GT(after.rowChanged[static_cast<std::size_t>(row)], before.generation)
            << "row " << row << " at tick " << tick;
        ++rowsChecked;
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
  EXPECT_GT(rowsChecked, 100);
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
