/*
 * Prints through a Screen on a HeadlessDevice and checks what is left behind: characters, colours,
 * pixels and the cursor. The fixture gives each test its own device and screen. A new screen is in
 * text mode with 80 columns, so tests of the 40-column graphics screen call setGraphicsMode first,
 * before they place the cursor or draw. Tables of cases feed the parameterized tests, and single
 * tests cover scrolling, pending line ends and colours. Calls that must stop the program go
 * through faultOf, which supplies the key that the stop waits for.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/headless/headless_device.h"
#include "platform/screen/keys.h"
#include "platform/screen/screen.h"
#include "support/case_name.h"
#include "support/headless_game.h"
#include "support/text_cells.h"

namespace kestovan {
namespace {

using testing::CaseName;
using testing::endingOf;
using testing::withoutTrailingBlanks;

class ScreenTextTest : public ::testing::Test {
 protected:
  ScreenTextTest() { device.setTickLimit(1000); }  // an error stop without its key fails

  HeadlessDevice device;
  // Must stay below the device: members are built in the order of declaration, and the screen
  // takes the device in its constructor.
  Screen screen{device};

  // Blanks at the end are cut off, so an erased row reads as "". Tests that care about the
  // trailing blanks or the full width call screen.textRow themselves.
  std::string row(int number) const { return withoutTrailingBlanks(screen.textRow(number)); }

  bool cellShows(int rowNumber, int column, char character, std::uint8_t colour) const {
    return testing::cellShows(screen.picture(), rowNumber, column, character, colour);
  }

  // Runs a call that must end the program through the error stop.
  std::string faultOf(const std::function<void()>& call) {
    // The key is scheduled before the call because the call keeps control while it waits. One tick
    // past the present also works when the test has already used up some ticks.
    device.scheduleKey(device.elapsedTicks() + 1, keys::kEnter);  // answers "Hit any key"
    const auto ending = endingOf(call);
    // A call that simply returns gives this text instead of a fault, so the caller's comparison
    // fails with a readable message.
    if (!ending) return "no error stop";
    EXPECT_EQ(ending->exitCode, 1);
    return ending->fault;
  }
};

// --- Numbers ---

struct NumberCase {
  const char* name;
  float value;
  // The whole output, with the sign column in front and the space behind, because its length also
  // gives the expected cursor column.
  const char* printed;
};
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failure would show the case as raw bytes.
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }

class PrintNumberTest : public ScreenTextTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(PrintNumberTest, PrintsSignSevenDigitsAndASpace) {
  screen.setGraphicsMode();
  screen.printNumber(GetParam().value);
  // Only as many characters as expected are compared; the cursor check below catches any extra
  // ones. For " 7.5 " that is five characters, and the cursor must end in column 6.
  EXPECT_EQ(screen.textRow(1).substr(0, std::string(GetParam().printed).size()), GetParam().printed);
  EXPECT_EQ(screen.cursorColumn(), 1 + static_cast<int>(std::string(GetParam().printed).size()));
}

// Seven digits are kept and the eighth decides the rounding: 123456.25 becomes 123456.3, while
// 0.099999994 stays at 9.999999E-02. The largest single is stored as about 3.40282347E+38, so its
// eighth digit is 4 and it rounds down, although the literal ends in 5. 99999997952 carries
// through all its nines to 1E+11. Plain notation ends at seven digits before the point or seven
// places after it: .0000001 is still plain, but 0.00000015 needs eight places and becomes 1.5E-07.
const NumberCase kNumberCases[] = {
    {"SevenAndAHalf", 7.5f, " 7.5 "},
    {"NegativeRoundedToSevenDigits", -3.4567891f, "-3.456789 "},
    {"QuarterWithoutLeadingZero", 0.25f, " .25 "},
    {"Zero", 0.0f, " 0 "},
    {"NegativeZeroHasASpace", -0.0f, " 0 "},
    {"Two", 2.0f, " 2 "},
    {"EightDigitsGoToENotation", 12345678.0f, " 1.234568E+07 "},
    {"NegativeInENotation", -12345678.0f, "-1.234568E+07 "},
    {"TinyInENotation", 0.000000012f, " 1.2E-08 "},
    {"SevenDigitsBeforeThePoint", 1234567.0f, " 1234567 "},
    {"TenMillion", 10000000.0f, " 1E+07 "},
    {"SevenZerosAfterThePoint", 0.0000001f, " .0000001 "},
    {"EightPlacesAfterThePoint", 0.00000015f, " 1.5E-07 "},
    {"TenthAsTyped", 0.1f, " .1 "},
    {"EighthDigitFiveRoundsUp", 12345685.0f, " 1.234569E+07 "},
    {"EighthDigitFiveAfterThePointRoundsUp", 123456.25f, " 123456.3 "},
    {"EighthDigitFourRoundsDown", 0.099999994f, " 9.999999E-02 "},
    {"RoundingCarriesIntoANewDigit", 99999997952.0f, " 1E+11 "},
    {"LargestSingle", 3.4028235e38f, " 3.402823E+38 "},
    {"SmallestSingle", 1e-45f, " 1.401298E-45 "},
};

INSTANTIATE_TEST_SUITE_P(Notation, PrintNumberTest, ::testing::ValuesIn(kNumberCases), CaseName{});

TEST_F(ScreenTextTest, NumberAtColumnSevenFillsColumnsSevenToSixteen) {
  screen.setGraphicsMode();
  screen.locate(1, 7);
  screen.printNumber(-3.4567891f);
  // The offset of substr counts from 0, so 6 is column 7. The ten characters end in column 16, and
  // the trailing space is one of them.
  EXPECT_EQ(screen.textRow(1).substr(6, 10), "-3.456789 ");
  EXPECT_TRUE(cellShows(1, 7, '-', colours::kWhite));
  EXPECT_TRUE(cellShows(1, 16, ' ', colours::kWhite));
  EXPECT_EQ(screen.cursorColumn(), 17);
}

// --- Texts and the fit rule ---

struct FitCase {
  const char* name;
  int startColumn;
  std::string text;
  int endRow;
  int endColumn;
};
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class FitRuleTest : public ScreenTextTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(FitRuleTest, TextThatDoesNotFitStartsOnTheNextRow) {
  const FitCase& c = GetParam();
  screen.setGraphicsMode();
  screen.locate(5, static_cast<std::int16_t>(c.startColumn));
  screen.printText(c.text, LineEnd::No);
  EXPECT_EQ(screen.cursorRow(), c.endRow);
  EXPECT_EQ(screen.cursorColumn(), c.endColumn);
}

// All cases start on row 5 of a 40-column screen. Ten characters from column 35 would reach column
// 44, so they move to row 6; from column 31 they end exactly in column 40 and stay, leaving the
// cursor at 41. Fifty characters fit no row: from column 20 they first move to row 6, put 40 there
// and ten on row 7, while from column 1 they start where they are.
const FitCase kFitCases[] = {
    {"TenCharactersAtColumn35StartANewRow", 35, "0123456789", 6, 11},
    {"TenCharactersAtColumn1Stay", 1, "0123456789", 5, 11},
    {"TextFillingTheRestOfTheRowStays", 31, "0123456789", 5, 41},
    {"TextLongerThanARowWrapsFromColumn1", 1, std::string(50, 'x'), 6, 11},
    {"TextLongerThanARowStartsOnANewRowFirst", 20, std::string(50, 'x'), 7, 11},
    {"EmptyTextMovesNothing", 35, "", 5, 35},
};

INSTANTIATE_TEST_SUITE_P(Texts, FitRuleTest, ::testing::ValuesIn(kFitCases), CaseName{});

TEST_F(ScreenTextTest, NumberFitCountsItsTrailingSpace) {
  screen.setGraphicsMode();
  screen.locate(1, 38);
  screen.printNumber(2.0f);  // " 2 " fits in columns 38..40
  EXPECT_EQ(screen.cursorRow(), 1);
  screen.locate(2, 39);
  // The digit itself would fit in column 40, but the three characters need columns 39 to 41, so
  // the whole number moves to row 3.
  screen.printNumber(2.0f);
  EXPECT_EQ(screen.textRow(3).substr(0, 3), " 2 ");
}

TEST_F(ScreenTextTest, LastColumnLeavesALineEndPending) {
  screen.setGraphicsMode();
  screen.locate(1, 36);
  screen.printText("abcde", LineEnd::No);
  EXPECT_EQ(screen.cursorRow(), 1);
  // Column 41 stands for a full row whose line end has not happened yet. The picture still shows
  // the cursor in column 40, and the next text carries out the line end before it prints.
  EXPECT_EQ(screen.cursorColumn(), 41);
  EXPECT_EQ(screen.picture().cursorColumn, 40);
  screen.printText("f", LineEnd::No);
  EXPECT_EQ(row(2), "f");
  EXPECT_EQ(screen.cursorColumn(), 2);
}

TEST_F(ScreenTextTest, PendingLineEndAndLineEndMakeOneLineEnd) {
  screen.setGraphicsMode();
  screen.locate(1, 36);
  // The text fills the row up to column 40 and also asks for a line end. Counting both would leave
  // row 2 empty and put the cursor on row 3.
  screen.printText("abcde", LineEnd::Yes);
  EXPECT_EQ(screen.cursorRow(), 2);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST_F(ScreenTextTest, GraphicsTextBlanksItsCellsAndUsesTheTextColour) {
  screen.setGraphicsMode();
  screen.fillBox(0, 0, 319, 15, colours::kRed);
  screen.setTextColour(10);
  screen.printText("A\xCD", LineEnd::No);
  EXPECT_TRUE(cellShows(1, 1, 'A', colours::kLightGreen));
  EXPECT_TRUE(cellShows(1, 2, '\xCD', colours::kLightGreen));
  // Cells are 8 pixels wide, so x = 16 is where column 3 begins. It keeps the red of the box, as
  // only the two printed cells are repainted.
  EXPECT_EQ(screen.pixel(16, 0), 4);
  EXPECT_EQ(row(1), "A\xCD");
}

TEST_F(ScreenTextTest, TextModeCellsTakeCharacterAndAttribute) {
  screen.setTextColour(14);
  screen.printText("Hi", LineEnd::No);
  screen.setTextColour(20);  // red, blinking
  screen.printText("!", LineEnd::No);
  EXPECT_EQ(screen.picture().cell(1, 1), (TextCell{'H', 0x0E}));
  // Colour 20 is 16 + 4: the 16 becomes the blink bit 0x80 of the attribute and the 4 stays as the
  // foreground, which makes 0x84.
  EXPECT_EQ(screen.picture().cell(1, 3), (TextCell{'!', 0x84}));
  EXPECT_EQ(row(1), "Hi!");
  EXPECT_EQ(screen.textRow(1).size(), 80u);
}

TEST_F(ScreenTextTest, TextModeCursorIsShownAtTheCursor) {
  screen.locate(10, 30);
  EXPECT_EQ(screen.picture().cursorRow, 10);
  EXPECT_EQ(screen.picture().cursorColumn, 30);
  // From column 30, 51 characters end exactly in column 80, so the line end is pending here too
  // and the shown cursor is held at 80.
  screen.printText(std::string(51, 'x'), LineEnd::No);
  EXPECT_EQ(screen.cursorColumn(), 81);
  EXPECT_EQ(screen.picture().cursorColumn, 80);
}

TEST_F(ScreenTextTest, PrintingChangesThePictureGeneration) {
  screen.setGraphicsMode();
  const auto before = screen.picture().generation;
  screen.printText("x", LineEnd::No);
  // The generation has to grow, not merely differ.
  EXPECT_GT(screen.picture().generation, before);
}

// --- tabTo and printSpaces ---

struct TabCase {
  const char* name;
  int startColumn;
  int target;
  int endRow;
  int endColumn;
};
void PrintTo(const TabCase& c, std::ostream* os) { *os << c.name; }

class TabToTest : public ScreenTextTest, public ::testing::WithParamInterface<TabCase> {};

TEST_P(TabToTest, EndsInTheTargetColumn) {
  const TabCase& c = GetParam();
  screen.setGraphicsMode();
  screen.locate(3, 1);
  // The start column is reached by printing from column 1, not by locate, because the case at
  // column 41 needs a pending line end and locate refuses that column. Forty characters produce
  // it.
  screen.printText(std::string(static_cast<std::size_t>(c.startColumn - 1), 'x'), LineEnd::No);
  screen.tabTo(static_cast<std::int16_t>(c.target));
  EXPECT_EQ(screen.cursorRow(), c.endRow);
  EXPECT_EQ(screen.cursorColumn(), c.endColumn);
}

// A target past the width wraps, so 65 becomes 65 - 40 = 25, and targets below 1 count as column
// 1. Only a target left of the cursor ends the line: from column 5 target 0 leads to row 4, but
// from column 1 target -7 moves nothing. A pending line end at 41 lies right of target 5, so it
// leads to row 4 as well.
const TabCase kTabCases[] = {
    {"LeftOfTheCursorEndsTheLine", 30, 25, 4, 25},
    {"RightOfTheCursorStaysOnTheRow", 10, 25, 3, 25},
    {"AtTheCursorMovesNothing", 25, 25, 3, 25},
    {"BeyondTheWidthWrapsTheColumn", 10, 65, 3, 25},
    {"ZeroGoesToColumn1", 5, 0, 4, 1},
    {"NegativeAtColumn1MovesNothing", 1, -7, 3, 1},
    {"PendingLineEndEndsTheLine", 41, 5, 4, 5},
};

INSTANTIATE_TEST_SUITE_P(Columns, TabToTest, ::testing::ValuesIn(kTabCases), CaseName{});

TEST_F(ScreenTextTest, TabToBlanksTheCellsItPasses) {
  screen.setGraphicsMode();
  screen.fillBox(0, 0, 319, 7, colours::kLightBlue);
  screen.locate(1, 30);
  screen.tabTo(25);
  for (int x = 0; x < 8 * 24; ++x) EXPECT_EQ(screen.pixel(x, 8), 0) << x;
  // The first pixel of column 30 on row 1, where the cursor stood. Leaving the row does not blank
  // the rest of it.
  EXPECT_EQ(screen.pixel(8 * 29, 0), 9);
}

TEST_F(ScreenTextTest, ThirtySpacesEraseTheTopRowOfTheGraphicsScreen) {
  screen.setGraphicsMode();
  screen.printText("Wind: 12", LineEnd::No);
  screen.fillBox(0, 0, 319, 9, colours::kRed);
  // The text left the cursor in column 9, so it has to return to column 1 for the spaces to cover
  // the row from its start.
  screen.locate(1, 1);
  screen.printSpaces(30);
  for (int y = 0; y < 8; ++y) {
    // Thirty cells are 240 pixels wide and 8 high. ASSERT ends the test at the first wrong pixel
    // instead of reporting up to 1920 of them.
    for (int x = 0; x < 240; ++x) ASSERT_EQ(screen.pixel(x, y), 0) << x << ", " << y;
    EXPECT_EQ(screen.pixel(240, y), 4);
  }
  EXPECT_EQ(screen.pixel(0, 8), 4);
  EXPECT_EQ(row(1), "");
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 31);
}

struct SpacesCase {
  const char* name;
  int count;
  int endRow;
  int endColumn;
};
void PrintTo(const SpacesCase& c, std::ostream* os) { *os << c.name; }

class PrintSpacesTest : public ScreenTextTest, public ::testing::WithParamInterface<SpacesCase> {};

TEST_P(PrintSpacesTest, PrintsCountModuloTheWidth) {
  screen.setGraphicsMode();
  screen.locate(2, 31);
  screen.printSpaces(static_cast<std::int16_t>(GetParam().count));
  EXPECT_EQ(screen.cursorRow(), GetParam().endRow);
  EXPECT_EQ(screen.cursorColumn(), GetParam().endColumn);
}

// From column 31 ten cells are left. Fifteen spaces fill them and put five on row 3, ending in
// column 6; moved as a whole like a text that does not fit, they would end in column 16. Counts
// are taken modulo 40, so 40 prints none and 45 prints five.
const SpacesCase kSpacesCases[] = {
    {"WithinTheRow", 5, 2, 36},      {"WrappingOntoTheNextRow", 15, 3, 6}, {"AWholeWidthPrintsNone", 40, 2, 31},
    {"MoreThanTheWidth", 45, 2, 36}, {"NegativePrintsNone", -3, 2, 31},
};

INSTANTIATE_TEST_SUITE_P(Counts, PrintSpacesTest, ::testing::ValuesIn(kSpacesCases), CaseName{});

// --- Scrolling ---

TEST_F(ScreenTextTest, LineEndOnRow24ScrollsTheTextModeWindow) {
  screen.printText("top", LineEnd::Yes);
  screen.printText("second", LineEnd::No);
  // Row 25 lies outside the scrolling window of rows 1 to 24, so this text must still be there
  // after the scroll.
  screen.locate(25, 1);
  screen.printText("status", LineEnd::No);
  screen.locate(24, 1);
  screen.setTextColour(30);  // yellow, blinking: the blanks take it
  screen.printText("bottom", LineEnd::Yes);

  EXPECT_EQ(row(1), "second");
  EXPECT_EQ(row(23), "bottom");
  EXPECT_EQ(row(24), "");
  EXPECT_EQ(row(25), "status");
  // Colour 30 is 16 + 14, which gives the blink bit 0x80 plus 0x0E.
  EXPECT_EQ(screen.picture().cell(24, 1), (TextCell{' ', 0x8E}));
  EXPECT_EQ(screen.picture().cell(24, 80), (TextCell{' ', 0x8E}));
  EXPECT_EQ(screen.cursorRow(), 24);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST_F(ScreenTextTest, LineEndOnRow24ScrollsTheGraphicsWindowByEightPixelRows) {
  screen.setGraphicsMode();
  screen.printText("top", LineEnd::Yes);
  screen.printText("second", LineEnd::No);
  // Three markers for the scroll: pixel row 8 moves up to 0 and 191 to 183, while 195 belongs to
  // text row 25 and stays.
  screen.setPixel(300, 8, colours::kLightBlue);
  screen.setPixel(300, 191, colours::kLightRed);
  screen.setPixel(300, 195, colours::kYellow);
  screen.locate(24, 1);
  screen.printText("bottom", LineEnd::Yes);

  EXPECT_EQ(screen.pixel(300, 0), 9);
  EXPECT_EQ(screen.pixel(300, 183), 12);
  for (int y = 184; y < 192; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) ASSERT_EQ(screen.pixel(x, y), 0) << x << ", " << y;
  }
  EXPECT_EQ(screen.pixel(300, 195), 14);
  EXPECT_TRUE(cellShows(1, 1, 's', colours::kWhite));
  EXPECT_TRUE(cellShows(23, 1, 'b', colours::kWhite));
  EXPECT_EQ(row(1), "second");
  EXPECT_EQ(row(23), "bottom");
  EXPECT_EQ(row(24), "");
  EXPECT_EQ(screen.cursorRow(), 24);
}

TEST_F(ScreenTextTest, TextWrappingPastRow24Scrolls) {
  screen.setGraphicsMode();
  screen.locate(24, 1);
  // Forty characters fill row 24. The wrap then scrolls them up to row 23, and the last two land
  // on the emptied row 24.
  screen.printText(std::string(40, 'a') + "bc", LineEnd::No);
  EXPECT_EQ(row(23), std::string(40, 'a'));
  EXPECT_EQ(row(24), "bc");
}

TEST_F(ScreenTextTest, LineEndOnRow25ComesBackToRow24) {
  screen.locate(24, 1);
  screen.printText("last", LineEnd::No);
  screen.locate(25, 1);
  // The line end scrolls the window, which takes "last" from row 24 to 23, and the cursor returns
  // to row 24. Row 25 keeps its text.
  screen.printText("status", LineEnd::Yes);
  EXPECT_EQ(row(23), "last");
  EXPECT_EQ(row(25), "status");
  EXPECT_EQ(screen.cursorRow(), 24);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

// --- locate and setTextColour ---

TEST_F(ScreenTextTest, LocateMovesTheCursorAndDropsAPendingLineEnd) {
  screen.setGraphicsMode();
  screen.locate(1, 40);
  screen.printText("x", LineEnd::No);
  // Were the line end from column 40 still pending, "y" would start a new line instead of landing
  // in column 40 of row 25.
  screen.locate(25, 40);
  EXPECT_EQ(screen.cursorRow(), 25);
  EXPECT_EQ(screen.cursorColumn(), 40);
  screen.printText("y", LineEnd::No);
  EXPECT_EQ(row(25), std::string(39, ' ') + "y");
}

struct ArgumentCase {
  const char* name;
  // Columns and colours have different limits in the two modes.
  DisplayMode mode;
  std::function<void(Screen&)> call;
};
void PrintTo(const ArgumentCase& c, std::ostream* os) { *os << c.name; }

class IllegalArgumentTest : public ScreenTextTest, public ::testing::WithParamInterface<ArgumentCase> {};

TEST_P(IllegalArgumentTest, StopsWithIllegalFunctionCall) {
  if (GetParam().mode == DisplayMode::Graphics) screen.setGraphicsMode();
  EXPECT_EQ(faultOf([this] { GetParam().call(screen); }), kIllegalFunctionCall);
}

// Each value lies just outside a limit: rows 1 to 25, columns 1 to 40 or 80, colours 0 to 31 in
// text mode and 0 to 255 in graphics mode.
const ArgumentCase kIllegalArguments[] = {
    {"RowZero", DisplayMode::Text, [](Screen& s) { s.locate(0, 1); }},
    {"Row26", DisplayMode::Text, [](Screen& s) { s.locate(26, 1); }},
    {"ColumnZero", DisplayMode::Graphics, [](Screen& s) { s.locate(1, 0); }},
    {"Column41OnTheGraphicsScreen", DisplayMode::Graphics, [](Screen& s) { s.locate(1, 41); }},
    {"Column81OnTheTextScreen", DisplayMode::Text, [](Screen& s) { s.locate(1, 81); }},
    {"TextColour32", DisplayMode::Text, [](Screen& s) { s.setTextColour(32); }},
    {"NegativeTextColour", DisplayMode::Text, [](Screen& s) { s.setTextColour(-1); }},
    {"GraphicsTextColour256", DisplayMode::Graphics, [](Screen& s) { s.setTextColour(256); }},
    {"NegativeGraphicsTextColour", DisplayMode::Graphics, [](Screen& s) { s.setTextColour(-1); }},
};

INSTANTIATE_TEST_SUITE_P(Arguments, IllegalArgumentTest, ::testing::ValuesIn(kIllegalArguments), CaseName{});

// The counterpart of the table above, with values on the limits themselves. No key is scheduled
// here, so an error stop would run into the fixture's tick limit.
TEST_F(ScreenTextTest, LegalArgumentsAtTheLimitsAreTaken) {
  screen.locate(25, 80);
  screen.setTextColour(31);
  EXPECT_EQ(screen.textColour(), 31);
  screen.setGraphicsMode();
  screen.locate(25, 40);
  screen.setTextColour(255);
  EXPECT_EQ(screen.textColour(), 255);
  screen.setTextColour(0);
  EXPECT_EQ(screen.textColour(), 0);
}

}  // namespace
}  // namespace kestovan
