/*
 * Runs the title, menu and instructions screens in a headless game and checks what they leave in
 * the text cells: characters, colours and the stored menu choice. A test first schedules key
 * presses by tick, then calls the screen function, which runs until its key arrives, and finally
 * reads the cells back. The fixture holds the game and the cell readers that the screen tests
 * share. The last group runs the whole program instead and watches the screen while it runs,
 * because later output may replace what it looks for.
 */
#include "game/title_screens.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/keys.h"
#include "support/case_name.h"
#include "support/headless_game.h"
#include "support/text_cells.h"

namespace kestovan {
namespace {

using testing::CaseName;
using testing::HeadlessGame;

using colours::kBlue;
using colours::kCyan;
using colours::kGreen;
using colours::kRed;
// Attribute expected on the instructions screen, from its first line down to the pause prompt.
constexpr std::uint8_t kLightBlue = 9;

// Expected on row 23 by both the title and the instructions test. Both read that row trimmed, so
// blanks after the last dot would not show up there.
constexpr std::string_view kPausePrompt = "Press any key to continue . . .";

// The text screens on a fresh screen, whose cells start blank in light grey:
// a printed line, trailing spaces included, shows in its own colour.
class TitleScreensTest : public ::testing::Test {
 protected:
  // Bounds a screen that waits for a key no test supplied: reaching the limit throws
  // TickLimitReached instead of hanging the run.
  TitleScreensTest() { game.device.setTickLimit(1000); }

  // Rows and columns count from 1, while the string offsets used on row text count from 0, so
  // column 25 is offset 24.
  const TextCell& cell(int row, int column) const { return game.screen.picture().cell(row, column); }

  std::string row(int number) const { return testing::trimmedTextRow(game.screen, number); }

  // The columns a line printed in `colour` covers: up to its last cell in
  // that colour.
  int printedLength(int row, std::uint8_t colour) const {
    // Scanning from the right edge finds the last coloured cell, so coloured trailing spaces count
    // towards the length. Gaps further left go unnoticed, which is why callers that care also
    // check the columns one by one.
    for (int column = kTextModeColumns; column >= 1; --column) {
      if (cell(row, column).attribute == colour) return column;
    }
    // No cell of the row has the colour.
    return 0;
  }

  // Needs a row with some text: on an all-blank one the search yields npos, which the cast turns
  // into -1.
  int leadingSpaces(int row) const {
    const std::string text = game.screen.textRow(row);
    return static_cast<int>(text.find_first_not_of(' '));
  }

  HeadlessGame game;
};

// --- Title ---

struct TitleLine {
  // Becomes part of the test's name through CaseName, so it must be unique in its list and use
  // only characters googletest accepts there, which rules out spaces.
  const char* name;
  int row;
  int leadingSpaces;
  int length;  // 0: as long as its text
  std::uint8_t colour;
};
// googletest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const TitleLine& c, std::ostream* os) { *os << c.name; }

class TitleLineTest : public TitleScreensTest, public ::testing::WithParamInterface<TitleLine> {};

TEST_P(TitleLineTest, StandsAtItsRowWithItsIndentLengthAndColour) {
  const TitleLine& line = GetParam();
  // Scheduled before the call because showTitle does not return until a key ends its wait.
  game.press(0, keys::character('x'));
  showTitle(*game.game);

  EXPECT_EQ(leadingSpaces(line.row), line.leadingSpaces);
  // With 0 the expected length is that of the trimmed text, so the line may have no coloured
  // trailing spaces. A set length can reach past the text and take them in.
  const int length = line.length != 0 ? line.length : static_cast<int>(row(line.row).size());
  EXPECT_EQ(printedLength(line.row, line.colour), length);
  // Starts at column 1, so the indent must carry the line's colour too, not just the visible part.
  for (int column = 1; column <= length; ++column) {
    EXPECT_EQ(cell(line.row, column).attribute, line.colour) << "column " << column;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TitleLineTest,
    ::testing::Values(TitleLine{"Logo1", 2, 24, 64, kRed}, TitleLine{"Logo2", 3, 23, 64, kRed},
                      TitleLine{"Logo3", 4, 22, 54, kRed}, TitleLine{"Logo4", 5, 21, 54, kRed},
                      TitleLine{"Logo5", 6, 20, 60, kRed}, TitleLine{"Logo6", 7, 19, 60, kRed},
                      TitleLine{"Logo7", 8, 18, 54, kRed}, TitleLine{"Logo8", 9, 17, 54, kRed},
                      TitleLine{"Logo9", 10, 16, 54, kRed}, TitleLine{"Logo10", 11, 15, 54, kRed},
                      TitleLine{"Title", 14, 31, 47, kRed}, TitleLine{"Version", 16, 18, 0, kGreen},
                      TitleLine{"FirstCredit", 17, 25, 0, kGreen}, TitleLine{"SecondCredit", 18, 25, 0, kGreen},
                      TitleLine{"ThirdCredit", 20, 18, 0, kCyan}, TitleLine{"FourthCredit", 21, 27, 0, kCyan}),
    CaseName{});

TEST_F(TitleScreensTest, TitleLogoIsMadeOfShadeBlocksAndTheTitleLineNamesTheGame) {
  game.press(0, keys::character('x'));
  showTitle(*game.game);

  for (int r = 2; r <= 11; ++r) {
    for (int column = 1; column <= kTextModeColumns; ++column) {
      const std::uint8_t c = cell(r, column).character;
      EXPECT_TRUE(c == ' ' || c == 0xB0 || c == 0xB1) << "row " << r << ", column " << column;
    }
  }
  // 31 spaces and 16 letters make 47, the length given for the Title case above.
  EXPECT_EQ(row(14), std::string(31, ' ') + "ORLEMBA KESTOVAN");
  for (const int empty : {1, 12, 13, 15, 19, 22}) EXPECT_EQ(row(empty), "") << "row " << empty;
  EXPECT_EQ(row(23), kPausePrompt);
}

// --- Menu ---

// The menu's cells after it has read its choice from `keys`, one a tick.
std::vector<TextCell> menuAfter(HeadlessGame& game, const std::vector<Key>& keys) {
  // The first key falls on tick 0, the next on tick 1, and so on. The last one has to be a valid
  // choice, or the menu keeps waiting until the tick limit.
  std::uint32_t tick = 0;
  for (const Key& key : keys) game.press(tick++, key);
  runMenu(*game.game);
  const auto& cells = game.screen.picture().cells;
  return {cells.begin(), cells.end()};
}

class MenuTest : public TitleScreensTest {
 protected:
  // This member hides the free function of the same name, so the call has to be qualified to reach
  // it.
  std::vector<TextCell> menuAfter(const std::vector<Key>& keys) { return kestovan::menuAfter(game, keys); }
};

TEST_F(MenuTest, DrawsTheBoxWithItsHeadingAndChoices) {
  menuAfter({keys::character('2')});

  // One border, 24 inner characters and another border make 26, which fills columns 25 to 50.
  const std::string top = "\xC9" + std::string(24, '\xCD') + "\xBB";
  const std::string side = "\xBA" + std::string(24, ' ') + "\xBA";
  const std::string separator = "\xCC" + std::string(24, '\xCD') + "\xB9";
  const std::string bottom = "\xC8" + std::string(24, '\xCD') + "\xBC";
  auto withText = [&](std::string_view text) {
    std::string line = side;
    // Overwrites as many characters as the text has, so the line stays 26 wide as long as the text
    // fits before the right border. Offset 5 in the box is column 30 on the screen.
    line.replace(5, text.size(), text);
    return line;
  };
  const std::vector<std::string> box{top,
                                     withText("KESTOVAN MAIN MENU"),
                                     separator,
                                     withText("1. INSTRUCTIONS"),
                                     withText("2. JUST PLAY GAME"),
                                     side,
                                     bottom};
  for (int i = 0; i < 7; ++i) {
    const int r = 10 + i;
    EXPECT_EQ(game.screen.textRow(r).substr(24, 26), box[static_cast<std::size_t>(i)]) << "row " << r;
    // A trimmed length of 50 shows that nothing is printed to the right of the box.
    EXPECT_EQ(row(r).size(), 50u) << "row " << r;
  }
  for (int r = 1; r <= kTextRows; ++r) {
    if (r < 10 || r > 16) {
      EXPECT_EQ(row(r), "") << "row " << r;
    }
  }
  EXPECT_EQ(game.state().menuChoice, "2");
}

TEST_F(MenuTest, LeftBorderIsWholeAndEachPartHasItsColour) {
  menuAfter({keys::character('1')});
  for (int r = 10; r <= 16; ++r) {
    EXPECT_EQ(cell(r, 25).attribute, kBlue) << "left border, row " << r;
    EXPECT_EQ(cell(r, 50).attribute, kBlue) << "right border, row " << r;
  }
  EXPECT_EQ(cell(10, 25).character, 0xC9);
  // Row 12 holds the separator, whose left end joins the border with a character of its own.
  for (int r = 11; r <= 15; ++r) EXPECT_EQ(cell(r, 25).character, r == 12 ? 0xCC : 0xBA) << "row " << r;
  EXPECT_EQ(cell(16, 25).character, 0xC8);
  // The ranges follow from the text lengths, starting at column 30: 18 characters end at column
  // 47, 15 at 44 and 17 at 46.
  for (int column = 30; column <= 47; ++column) EXPECT_EQ(cell(11, column).attribute, kGreen);
  for (int column = 30; column <= 44; ++column) EXPECT_EQ(cell(13, column).attribute, kCyan);
  for (int column = 30; column <= 46; ++column) EXPECT_EQ(cell(14, column).attribute, kCyan);
  EXPECT_EQ(game.state().menuChoice, "1");
}

struct IgnoredKey {
  const char* name;
  Key key;
};
void PrintTo(const IgnoredKey& c, std::ostream* os) { *os << c.name; }

class MenuIgnoredKeyTest : public MenuTest, public ::testing::WithParamInterface<IgnoredKey> {};

TEST_P(MenuIgnoredKeyTest, IsDroppedWithoutASign) {
  // A second game supplies the reference picture, drawn with the valid key alone. Comparing all
  // cells catches an echo or a moved line anywhere on the screen.
  HeadlessGame plainGame;
  const std::vector<TextCell> plain = kestovan::menuAfter(plainGame, {keys::character('1')});
  // The ignored key comes twice, on ticks 0 and 1, before the valid choice on tick 2.
  const std::vector<TextCell> cells = menuAfter({GetParam().key, GetParam().key, keys::character('1')});
  EXPECT_EQ(game.state().menuChoice, "1");
  EXPECT_EQ(cells, plain);
}

INSTANTIATE_TEST_SUITE_P(Keys, MenuIgnoredKeyTest,
                         ::testing::Values(IgnoredKey{"Letter", keys::character('a')},
                                           IgnoredKey{"Three", keys::character('3')},
                                           IgnoredKey{"Zero", keys::character('0')}, IgnoredKey{"Space", keys::kSpace},
                                           IgnoredKey{"Enter", keys::kEnter}, IgnoredKey{"Esc", keys::kEsc},
                                           IgnoredKey{"F1", keys::kF1}, IgnoredKey{"F2", keys::functionKey(2)},
                                           IgnoredKey{"Up", keys::kUp}),
                         CaseName{});

TEST_F(MenuTest, WaitsForEverWithoutAKey) {
  // Replaces the fixture's limit of 1000, as this test is meant to run into it.
  game.device.setTickLimit(200);
  EXPECT_THROW(runMenu(*game.game), TickLimitReached);
  // The box is already on screen when the wait is cut off, so drawing comes before reading keys.
  EXPECT_EQ(row(11).substr(29, 18), "KESTOVAN MAIN MENU");
}

struct TitleThenMenu {
  const char* name;
  char titleKey;
  char menuKey;
};
void PrintTo(const TitleThenMenu& c, std::ostream* os) { *os << c.name; }

class TitleKeyTest : public TitleScreensTest, public ::testing::WithParamInterface<TitleThenMenu> {};

// Both keys are valid menu choices. If the title left its key behind, the menu would take it, and
// the case '2' then '1' would end with "2" instead of "1".
TEST_P(TitleKeyTest, KeyEndingTheTitleWaitIsNoMenuChoice) {
  game.press(0, keys::character(GetParam().titleKey));
  game.press(5, keys::character(GetParam().menuKey));
  showTitle(*game.game);
  runMenu(*game.game);
  EXPECT_EQ(game.state().menuChoice, std::string(1, GetParam().menuKey));
}

INSTANTIATE_TEST_SUITE_P(Keys, TitleKeyTest,
                         ::testing::Values(TitleThenMenu{"TwoThenOne", '2', '1'},
                                           TitleThenMenu{"OneThenTwo", '1', '2'}),
                         CaseName{});

// --- Instructions ---

TEST_F(TitleScreensTest, InstructionsShowTheirTextThenPause) {
  game.press(0, keys::character('x'));
  showInstructions(*game.game);

  const std::vector<std::string_view> quoted{
      "You play the part of the blue castle.  You've been attacked by",
      "the red castle, who has started sending robotic tanks equipped with",
      "a short range death ray at you.  Fortunately, you've been hard at work",
      "on your own secret weapon, a powerful catapult that can launch rocks",
      "all the way to the other side of the screen.",
      "",
      "How to play:",
      "A tank will start coming at you as soon as the game begins.  If the",
      "red castle is fairly close, then you should shoot the tank first.",
      "Every time you blow up a tank, the red castle sends another one,",
      "so sooner or later, you'll have to hit the castle.  To fire, press",
      "F1, and type in the angle (10-180) and velocity (0-100) you want.  Be",
      "sure to take the wind into account.  If the tank gets close enough,",
      "then you're toast.",
      "",
  };
  for (std::size_t i = 0; i < quoted.size(); ++i) {
    // Entry 0 stands on row 2, so "How to play:", entry 6, lands on row 8, the row StartUpTest
    // looks at.
    const int r = static_cast<int>(i) + 2;
    EXPECT_EQ(row(r), quoted[i]) << "row " << r;
  }
  EXPECT_EQ(printedLength(1, kLightBlue), 35);
  EXPECT_EQ(row(1).size(), 35u);
  const std::vector<int> thanksLengths{73, 73, 73, 44, 67, 35};
  for (std::size_t i = 0; i < thanksLengths.size(); ++i) {
    const int r = static_cast<int>(i) + 17;
    EXPECT_EQ(printedLength(r, kLightBlue), thanksLengths[i]) << "row " << r;
    // Equal printed and trimmed lengths mean that these lines end without coloured spaces.
    EXPECT_EQ(row(r).size(), static_cast<std::size_t>(thanksLengths[i])) << "row " << r;
  }
  for (int r = 1; r <= 22; ++r) {
    for (int column = 1; column <= static_cast<int>(row(r).size()); ++column) {
      // ASSERT stops at the first wrong cell, so one wrong colour does not report a failure for
      // every column. Blank rows have size 0 and are skipped.
      ASSERT_EQ(cell(r, column).attribute, kLightBlue) << "row " << r << ", column " << column;
    }
  }
  EXPECT_EQ(row(23), kPausePrompt);
  EXPECT_EQ(cell(23, 1).attribute, kLightBlue);
}

// --- The screens in the program ---

struct StartUp {
  const char* name;
  std::vector<Key> keys;  // one a tick; the last one is Esc in the game
  bool instructionsShown;
};
void PrintTo(const StartUp& c, std::ostream* os) { *os << c.name; }

class StartUpTest : public TitleScreensTest, public ::testing::WithParamInterface<StartUp> {};

TEST_P(StartUpTest, MenuChoiceDecidesOnTheInstructions) {
  bool instructionsShown = false;
  // Looks at the end of each tick and keeps the flag once set, since the text may be gone when the
  // program ends. The callback refers to locals of this test, so it must not run after the body
  // returns.
  game.device.onTickEnd = [&](std::uint32_t, const Picture&) {
    if (game.screen.mode() == DisplayMode::Text && row(8) == "How to play:") instructionsShown = true;
  };
  std::uint32_t tick = 0;
  // Adds before use, so the keys fall on ticks 5, 10, 15 and 20.
  for (const Key& key : GetParam().keys) game.press(tick += 5, key);

  const ProgramEnded ended = game.runProgram();

  EXPECT_EQ(ended.exitCode, 0);
  EXPECT_EQ(instructionsShown, GetParam().instructionsShown);
}

// Choice 1 needs one key more than choice 2: 'x' ends the title, '1' picks the instructions, 'y'
// ends their pause, and Esc is left for the game.
INSTANTIATE_TEST_SUITE_P(
    Choices, StartUpTest,
    ::testing::Values(StartUp{"OneShowsTheInstructions",
                              {keys::character('x'), keys::character('1'), keys::character('y'), keys::kEsc},
                              true},
                      StartUp{
                          "TwoGoesStraightToTheGame", {keys::character('x'), keys::character('2'), keys::kEsc}, false}),
    CaseName{});

}  // namespace
}  // namespace kestovan
