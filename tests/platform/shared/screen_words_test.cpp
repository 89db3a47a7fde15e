// The words on the screen, read from what the Screen printed.
#include "platform/shared/screen_words.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/headless/headless_device.h"
#include "platform/screen/screen.h"

namespace kestovan {
namespace {

class ScreenWordsTest : public ::testing::Test {
 protected:
  HeadlessDevice device;
  // The screen is built on the device, so the device must be declared before it and outlive it.
  Screen screen{device};

  // Rows and columns count from 1, and the text is printed without ending its line.
  void printAt(int row, int column, std::string_view text) {
    screen.locate(static_cast<std::int16_t>(row), static_cast<std::int16_t>(column));
    screen.printText(text, LineEnd::No);
  }
};

TEST_F(ScreenWordsTest, ABlankScreenHasNone) {
  EXPECT_EQ(screenWords(screen.picture()), "");
  screen.setGraphicsMode();
  EXPECT_EQ(screenWords(screen.picture()), "");
}

// The 19 blanks before the first two texts go, and so do the empty rows between, leaving one line
// break from row to row.
TEST_F(ScreenWordsTest, TheTextScreensRowsWithoutTheirBlanksAndWithoutBlankRows) {
  printAt(3, 20, "KESTOVAN MAIN MENU");
  printAt(5, 20, "1. INSTRUCTIONS");
  printAt(25, 75, "end");
  EXPECT_EQ(screenWords(screen.picture()), "KESTOVAN MAIN MENU\n1. INSTRUCTIONS\nend");
}

TEST_F(ScreenWordsTest, TheWholeEightyColumnsOfATextRow) {
  printAt(1, 1, "left");
  printAt(1, 77, "end");
  // Blanks inside a row stay: left ends in column 4 and end starts in column 77, with 72 columns
  // between.
  EXPECT_EQ(screenWords(screen.picture()), "left" + std::string(72, ' ') + "end");
}

TEST_F(ScreenWordsTest, LinesAndBlocksReadAsBlanks) {
  // In code page 437, 0xDB is a full block and 0xC4 a horizontal line. Read as blanks, they are
  // then trimmed from both ends.
  printAt(2, 1, "\xDB\xDB wall \xC4");
  EXPECT_EQ(screenWords(screen.picture()), "wall");
}

TEST_F(ScreenWordsTest, TheGraphicsScreensTextRowsThoughDrawnOver) {
  screen.setGraphicsMode();
  printAt(1, 1, "wind: -.4 <-");
  printAt(2, 1, "Angle:   45");
  // The words are what was printed; the pixels do not tell them.
  screen.fillBox(0, 0, 319, 15, 4);
  EXPECT_EQ(screenWords(screen.picture()), "wind: -.4 <-\nAngle:   45");
}

TEST_F(ScreenWordsTest, ClearingTheGraphicsScreenClearsItsWords) {
  screen.setGraphicsMode();
  printAt(15, 15, "you win");
  EXPECT_EQ(screenWords(screen.picture()), "you win");
  // Unlike drawing over the text, clearing must also forget what was printed.
  screen.clearScreen();
  EXPECT_EQ(screenWords(screen.picture()), "");
}

}  // namespace
}  // namespace kestovan
