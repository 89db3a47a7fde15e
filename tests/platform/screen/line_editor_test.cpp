/*
 * Checks the entry of a number on the Screen: reading the line, the editing keys, wrapping and
 * scrolling, the look of the cursor, and breaking off. Tests schedule their keys first and then
 * call readNumberLine(), which takes them tick by tick until an accepted line ends with Enter.
 * Rows, cursor position and bell count are checked afterwards. What is visible during the entry is
 * caught by a hook set before the call, with Enter held back to a later tick so that the program
 * is still waiting then.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "platform/headless/headless_device.h"
#include "platform/screen/keys.h"
#include "platform/screen/screen.h"
#include "support/case_name.h"
#include "support/headless_game.h"
#include "support/text_cells.h"

namespace kestovan {
namespace {

using testing::CaseName;
using testing::cellShows;
using testing::endingOf;
using testing::textModeRow;
using testing::withoutTrailingBlanks;

// Typed text (a '\r' is Enter) and single keys, in the order pressed.
using KeyStroke = std::variant<std::string_view, Key>;

// Flattens the strokes into single keys, so 45 and Enter become three. The views are read here and
// not kept, so a temporary text need live only until the call returns.
std::vector<Key> keysOf(std::initializer_list<KeyStroke> strokes) {
  std::vector<Key> keys;
  for (const KeyStroke& stroke : strokes) {
    if (const Key* key = std::get_if<Key>(&stroke)) {
      keys.push_back(*key);
      continue;
    }
    for (const char c : std::get<std::string_view>(stroke))
      keys.push_back(c == '\r' ? keys::kEnter : keys::character(c));
  }
  return keys;
}

class LineEditorTest : public ::testing::Test {
 protected:
  LineEditorTest() {
    device.setTickLimit(10000);  // a run waiting for a key that never comes fails
    screen.setGraphicsMode();
  }

  // Must stay above the Screen, which is built from it.
  HeadlessDevice device;
  Screen screen{device};

  // The keys from `tick` on, or after the keys pressed before, a few to a
  // tick so that the keyboard buffer never overflows.
  void press(const std::vector<Key>& keys, std::optional<std::uint32_t> tick = std::nullopt) {
    // Eight stays under the fifteen keys the keyboard buffer holds.
    constexpr std::uint32_t kKeysPerTick = 8;
    const std::uint32_t start = tick.value_or(nextKeyTick_);
    for (std::size_t i = 0; i < keys.size(); ++i) {
      device.scheduleKey(start + static_cast<std::uint32_t>(i) / kKeysPerTick, keys[i]);
    }
    // Rounded up, so that the next keys start in a tick of their own: 9 keys from tick 0 take
    // ticks 0 and 1, and the next start at (9 + 7) / 8 = 2. An empty list adds 7 / 8 = 0 ticks.
    nextKeyTick_ = start + (static_cast<std::uint32_t>(keys.size()) + kKeysPerTick - 1) / kKeysPerTick;
  }

  // Leading blanks stay, so a test can see the column where a text starts; a row of blanks reads
  // as empty.
  std::string row(int number) const { return withoutTrailingBlanks(screen.textRow(number)); }

  // The picture as it stood at the end of a tick while the program waited.
  std::optional<Picture>& pictureAtTick(std::uint32_t tick) {
    // Call this before the entry starts; the optional is filled when that tick ends. One picture
    // is kept, and another call replaces the hook.
    device.onTickEnd = [this, tick](std::uint32_t ticks, const Picture& picture) {
      if (ticks == tick) seen_ = picture;
    };
    return seen_;
  }

 private:
  std::uint32_t nextKeyTick_ = 0;
  std::optional<Picture> seen_;
};

TEST_F(LineEditorTest, FortyFiveAndEnter) {
  press(keysOf({"45\r"}));
  EXPECT_EQ(screen.readNumberLine(), 45.0f);
  EXPECT_EQ(row(1), "45");
  EXPECT_EQ(screen.cursorRow(), 2);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST_F(LineEditorTest, EnterAloneGivesZero) {
  press(keysOf({"\r"}));
  EXPECT_EQ(screen.readNumberLine(), 0.0f);
  EXPECT_EQ(screen.cursorRow(), 2);
}

TEST_F(LineEditorTest, EntryStartsAtTheCursor) {
  screen.locate(2, 7);
  press(keysOf({"12\r"}));
  EXPECT_EQ(screen.readNumberLine(), 12.0f);
  EXPECT_EQ(row(2), "      12");
  EXPECT_EQ(screen.cursorRow(), 3);
}

TEST_F(LineEditorTest, RefusedLineGetsRedoFromStartAndIsReadAgain) {
  // The refused 4x stays on row 1 and Enter moves on to row 2; the message stands a row further
  // down, on 3, and the second entry on 4.
  press(keysOf({"4x\r7\r"}));
  EXPECT_EQ(screen.readNumberLine(), 7.0f);
  EXPECT_EQ(row(1), "4x");
  EXPECT_EQ(row(2), "");
  EXPECT_EQ(row(3), "Redo from start");
  EXPECT_EQ(row(4), "7");
  EXPECT_EQ(screen.cursorRow(), 5);
}

TEST_F(LineEditorTest, OverflowComesBeforeRedoFromStart) {
  press(keysOf({"1E99\r7\r"}));
  EXPECT_EQ(screen.readNumberLine(), 7.0f);
  EXPECT_EQ(row(1), "1E99");
  EXPECT_EQ(row(2), "");
  EXPECT_EQ(row(3), "Overflow");
  EXPECT_EQ(row(4), "Redo from start");
  EXPECT_EQ(row(5), "7");
}

TEST_F(LineEditorTest, RedoAtTheBottomScrollsTheWindow) {
  // The two entries, the blank row, the message and the cursor's row take five rows. They end on
  // row 24, so the first has moved up from 23 to 20.
  screen.locate(23, 1);
  press(keysOf({"4x\r7\r"}));
  EXPECT_EQ(screen.readNumberLine(), 7.0f);
  EXPECT_EQ(row(20), "4x");
  EXPECT_EQ(row(21), "");
  EXPECT_EQ(row(22), "Redo from start");
  EXPECT_EQ(row(23), "7");
  EXPECT_EQ(row(24), "");
  EXPECT_EQ(screen.cursorRow(), 24);
}

// --- Reading the typed line ---

enum class Outcome : std::uint8_t { Accepted, Refused, Overflow };

struct ReadingCase {
  const char* name;
  std::string_view line;
  Outcome outcome;
  // Compared for accepted lines alone; the others end with the 5 typed after them.
  float value = 0;
};
void PrintTo(const ReadingCase& c, std::ostream* os) { *os << c.name; }

class TypedNumberTest : public LineEditorTest, public ::testing::WithParamInterface<ReadingCase> {};

TEST_P(TypedNumberTest, ReadsTheLine) {
  const ReadingCase& c = GetParam();
  press(keysOf({c.line, "\r"}));
  // Without a second line the entry would go on waiting after the refusal, up to the tick limit.
  // The 5 shows that the later line is the one returned.
  if (c.outcome != Outcome::Accepted) press(keysOf({"5\r"}));
  const float value = screen.readNumberLine();
  switch (c.outcome) {
    case Outcome::Accepted:
      EXPECT_EQ(value, c.value);
      EXPECT_EQ(screen.cursorRow(), 2);
      break;
    case Outcome::Refused:
      EXPECT_EQ(row(3), "Redo from start");
      EXPECT_EQ(value, 5.0f);
      break;
    case Outcome::Overflow:
      EXPECT_EQ(row(3), "Overflow");
      EXPECT_EQ(row(4), "Redo from start");
      EXPECT_EQ(value, 5.0f);
      break;
  }
}

// The whole value decides, not the exponent alone: 0.001E41 is 1E38 and fits, 0.00001E45 is 1E40
// and overflows, and 100000E-60 is 1E-55, too small for a single, so it reads as 0. Blanks around
// the number are allowed, a blank between digits is refused.
const ReadingCase kReadingCases[] = {
    {"Digits", "45", Outcome::Accepted, 45.0f},
    {"OnlyBlanks", "   ", Outcome::Accepted, 0.0f},
    {"BlanksAround", "  12  ", Outcome::Accepted, 12.0f},
    {"Negative", "-1.5", Outcome::Accepted, -1.5f},
    {"PlusSignAndExponent", "+2.5e1", Outcome::Accepted, 25.0f},
    {"CapitalExponentWithSign", "1E-2", Outcome::Accepted, 0.01f},
    {"PointFirst", ".5", Outcome::Accepted, 0.5f},
    {"PointLast", "3.", Outcome::Accepted, 3.0f},
    {"LeadingZeros", "007", Outcome::Accepted, 7.0f},
    {"RoundedToASingle", "1.1", Outcome::Accepted, 1.1f},
    {"LargestSingle", "3.4028235E38", Outcome::Accepted, FLT_MAX},
    {"TooSmallReadsAsZero", "1E-60", Outcome::Accepted, 0.0f},
    {"LargeMantissaTooSmallReadsAsZero", "100000E-60", Outcome::Accepted, 0.0f},
    {"SmallMantissaAndLargeExponent", "0.001E41", Outcome::Accepted, 1e38f},
    {"LetterAfterTheDigits", "4x", Outcome::Refused},
    {"SignAlone", "-", Outcome::Refused},
    {"PointAlone", ".", Outcome::Refused},
    {"ExponentWithoutDigits", "1E", Outcome::Refused},
    {"ExponentWithoutMantissa", "E5", Outcome::Refused},
    {"TwoNumbers", "1 2", Outcome::Refused},
    {"TwoSigns", "--1", Outcome::Refused},
    {"TwoPoints", "1.2.3", Outcome::Refused},
    {"Hexadecimal", "0x10", Outcome::Refused},
    {"OutOfRange", "1E99", Outcome::Overflow},
    {"NegativeOutOfRange", "-1E39", Outcome::Overflow},
    {"JustAboveTheLargestSingle", "3.5E38", Outcome::Overflow},
    {"ManyDigits", "999999999999999999999999999999999999999", Outcome::Overflow},
    {"HugeExponent", "1E99999999999999999999", Outcome::Overflow},
    {"SmallMantissaOutOfRange", "0.00001E45", Outcome::Overflow},
};

INSTANTIATE_TEST_SUITE_P(Lines, TypedNumberTest, ::testing::ValuesIn(kReadingCases), CaseName{});

// --- Editing keys ---

struct EditingCase {
  const char* name;
  std::vector<Key> keys;
  std::string shown;  // row 1 afterwards
  // Where the edited line is no number, the keys go on with a second line, and this is its value.
  float value;
  int bells = 0;
};
void PrintTo(const EditingCase& c, std::ostream* os) { *os << c.name; }

class EditingKeysTest : public LineEditorTest, public ::testing::WithParamInterface<EditingCase> {};

TEST_P(EditingKeysTest, EditTheLine) {
  const EditingCase& c = GetParam();
  press(c.keys);
  EXPECT_EQ(screen.readNumberLine(), c.value);
  EXPECT_EQ(row(1), c.shown);
  EXPECT_EQ(device.bellCount(), c.bells);
}

using namespace keys;  // NOLINT(google-build-using-namespace): the key names read as the table

// InsertPushesTheRestRight: two steps left put the cursor on the 2, and 45 goes in before it,
// giving 14523. CtrlLeftGoesToTheStartOfTheWord: the cursor lands on the 3, so Backspace takes the
// blank. TabAddsSpacesToTheNextMultipleOfEight: the length goes from 1 to 8 to 16, which leaves
// fifteen blanks before the 2. OtherKeysBeep has six such keys, a bell for each.
const EditingCase kEditingCases[] = {
    {"OverwriteAtTheStart", keysOf({"123", kHome, "9\r"}), "923", 923},
    {"InsInsertsAtTheStart", keysOf({"123", kHome, kIns, "9\r"}), "9123", 9123},
    {"InsertPushesTheRestRight", keysOf({"123", kLeft, kLeft, kIns, "45\r"}), "14523", 14523},
    {"InsTwiceOverwritesAgain", keysOf({"123", kHome, kIns, kIns, "9\r"}), "923", 923},
    {"BackspaceDeletesLeftOfTheCursor", keysOf({"12", kBackspace, "3\r"}), "13", 13},
    {"BackspaceAtTheStartDeletesAtTheCursor", keysOf({"12", kHome, kBackspace, "\r"}), "2", 2},
    {"DelDeletesAtTheCursor", keysOf({"123", kLeft, kLeft, kDel, "\r"}), "13", 13},
    {"DelAtTheEndDeletesNothing", keysOf({"12", kDel, "\r"}), "12", 12},
    {"LeftStopsAtTheStart", keysOf({"1", kLeft, kLeft, kLeft, "2\r"}), "2", 2},
    {"RightMovesOverACharacter", keysOf({"123", kHome, kRight, "9\r"}), "193", 193},
    {"RightAtTheEndAddsASpace", keysOf({"12", kRight, "3\r", "7\r"}), "12 3", 7},
    {"CtrlLeftGoesToTheStartOfTheWord", keysOf({"12 34", kCtrlLeft, kBackspace, "\r"}), "1234", 1234},
    {"CtrlRightGoesToTheNextWord", keysOf({"12 34", kHome, kCtrlRight, kBackspace, "\r"}), "1234", 1234},
    {"CtrlRightAtTheLastWordGoesToTheEnd", keysOf({"12 34", kHome, kCtrlRight, kCtrlRight, "5\r", "7\r"}), "12 345", 7},
    {"EndGoesToTheEnd", keysOf({"123", kHome, kEnd, "4\r"}), "1234", 1234},
    {"CtrlEndDeletesToTheEnd", keysOf({"1234", kLeft, kLeft, kCtrlEnd, "\r"}), "12", 12},
    {"TabAddsSpacesToTheNextMultipleOfEight", keysOf({"1", kTab, kTab, "2\r", "3\r"}), "1               2", 3},
    {"EscErasesTheText", keysOf({"99", kEsc, "5\r"}), "5", 5},
    {"CtrlUErasesTheText", keysOf({"99", kCtrlU, "5\r"}), "5", 5},
    {"ShorterTextBlanksWhatWasShown", keysOf({"12345", kEsc, "6\r"}), "6", 6},
    {"FunctionKeysAreIgnored",
     keysOf({"4", kF1, kF10, kF11, kF12, Key{0, 84}, Key{0, 113}, Key{0, 138}, Key{0, 140}, "2\r"}), "42", 42},
    {"CtrlEnterIsIgnored", keysOf({"4", kCtrlEnter, "2\r"}), "42", 42},
    {"OtherKeysBeep", keysOf({"4", kUp, kDown, kPgUp, kCtrlHome, Key{0, 45}, Key{1, 30}, "2\r"}), "42", 42, 6},
};

INSTANTIATE_TEST_SUITE_P(Keys, EditingKeysTest, ::testing::ValuesIn(kEditingCases), CaseName{});

// The four bells are for the 256th digit, the 1 in insert mode, Right at the end and Tab. The 255
// characters fill six rows of 40 and 15 cells of the seventh.
TEST_F(LineEditorTest, LineHoldsAtMost255Characters) {
  press(keysOf({std::string_view(std::string(255, '0')), "5"}));  // the 256th is refused
  press(keysOf({kHome, "0"}));                                    // overwriting still works
  press(keysOf({kIns, "1", kEnd, kRight, kTab, "\r"}));           // each of these would lengthen it
  EXPECT_EQ(screen.readNumberLine(), 0.0f);
  EXPECT_EQ(device.bellCount(), 4);
  for (int r = 1; r <= 6; ++r) EXPECT_EQ(row(r), std::string(40, '0')) << r;
  EXPECT_EQ(row(7), std::string(15, '0'));
  EXPECT_EQ(screen.cursorRow(), 8);
}

TEST_F(LineEditorTest, TextWrapsOverRowsAndScrolls) {
  // Columns 35 to 40 take six digits, and the other four wrap. The wrap scrolls once and Enter
  // once more, so the first row goes from 24 to 22.
  screen.locate(24, 35);
  press(keysOf({"1234567890\r"}));
  EXPECT_EQ(screen.readNumberLine(), 1234567890.0f);
  EXPECT_EQ(row(22), std::string(34, ' ') + "123456");
  EXPECT_EQ(row(23), "7890");
  EXPECT_EQ(row(24), "");
  EXPECT_EQ(screen.cursorRow(), 24);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST_F(LineEditorTest, DeletingBackOverTheWrapBlanksTheNextRow) {
  // The ten digits wrap and scroll the text to row 23. Deleting five brings it back onto one row
  // but doesn't undo the scroll; Enter then moves to row 24 without another.
  screen.locate(24, 35);
  press(keysOf({"1234567890", kBackspace, kBackspace, kBackspace, kBackspace, kBackspace, "\r"}));
  EXPECT_EQ(screen.readNumberLine(), 12345.0f);
  EXPECT_EQ(row(23), std::string(34, ' ') + "12345");
  EXPECT_EQ(row(24), "");
  EXPECT_EQ(screen.cursorRow(), 24);
}

TEST_F(LineEditorTest, EchoBlanksTheCellsAndTheCursorLeavesNoTrace) {
  screen.fillBox(0, 0, 319, 7, colours::kRed);
  press(keysOf({"7\r"}));
  EXPECT_EQ(screen.readNumberLine(), 7.0f);
  EXPECT_TRUE(cellShows(screen.picture(), 1, 1, '7', colours::kWhite));
  for (int y = 0; y < 8; ++y) {
    // The cursor stood on the second cell after the 7 was typed, so this finds any pixel it failed
    // to restore. Red is colour 4.
    for (int x = 8; x < kScreenWidth; ++x) ASSERT_EQ(screen.pixel(x, y), 4) << x << ", " << y;
  }
}

struct CursorCase {
  const char* name;
  std::vector<Key> keys;
  int column;    // of the cursor's cell on row 1
  int firstRow;  // the cell's pixel rows from here down are combined with the text colour
};
void PrintTo(const CursorCase& c, std::ostream* os) { *os << c.name; }

class EditingCursorTest : public LineEditorTest, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(EditingCursorTest, CombinesItsCellWithTheTextColour) {
  const CursorCase& c = GetParam();
  screen.setTextColour(12);
  press(c.keys);
  // The other keys come at tick 0 and Enter at tick 10, so the picture of tick 5 shows the entry
  // waiting with its cursor on, and the screen afterwards shows the same cell without it.
  press(keysOf({"\r"}), 10);
  const auto& during = pictureAtTick(5);
  screen.readNumberLine();
  ASSERT_TRUE(during.has_value());
  // Text columns count from 1, the string from 0. Enter leaves the row's text alone, so reading it
  // afterwards gives the character that was under the cursor.
  const std::uint8_t character = static_cast<std::uint8_t>(screen.textRow(1)[static_cast<std::size_t>(c.column - 1)]);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const int afterwards = testing::glyphPixelLit(character, x, y) ? 12 : 0;
      // Exclusive or with 12 turns a lit pixel to 12 ^ 12 = 0 and an unlit one to 0 ^ 12 = 12, so
      // the glyph looks inverted under the cursor.
      const int expected = y >= c.firstRow ? afterwards ^ 12 : afterwards;
      EXPECT_EQ(during->pixel((c.column - 1) * 8 + x, y), expected) << x << ", " << y;
      EXPECT_EQ(screen.pixel((c.column - 1) * 8 + x, y), afterwards) << x << ", " << y;
    }
  }
}

// A first row of 6 makes a cursor two pixel rows high, a first row of 4 one of four.
const CursorCase kCursorCases[] = {
    {"AtTheStart", {}, 1, 6},
    {"AfterTheText", keysOf({"45"}), 3, 6},
    {"OnACharacter", keysOf({"45", kLeft}), 2, 6},
    {"InsertModeShowsHalfACell", keysOf({"45", kHome, kIns}), 1, 4},
};

INSTANTIATE_TEST_SUITE_P(Looks, EditingCursorTest, ::testing::ValuesIn(kCursorCases), CaseName{});

TEST_F(LineEditorTest, CursorAfterTheLastColumnStandsOnTheNextRow) {
  // The two digits fill columns 39 and 40, so the cursor waits on row 2, column 1. That cell
  // covers y 8 to 15, and pixel (0, 15) is in its bottom row.
  screen.locate(1, 39);
  press(keysOf({"12"}));
  press(keysOf({"\r"}), 10);
  const auto& during = pictureAtTick(5);
  EXPECT_EQ(screen.readNumberLine(), 12.0f);
  ASSERT_TRUE(during.has_value());
  EXPECT_EQ(during->pixel(0, 15), 15);
  EXPECT_EQ(screen.pixel(0, 15), 0);
  EXPECT_EQ(screen.cursorRow(), 2);  // Enter's line end does not add a row
}

TEST_F(LineEditorTest, TextModeEntryShowsTheDisplaysCursorAtTheEditingPosition) {
  // The fixture's own Screen is in graphics mode already; a new one starts in text mode.
  Screen textScreen{device};
  press(keysOf({"123", kLeft}));
  press(keysOf({"\r"}), 10);
  const auto& during = pictureAtTick(5);
  EXPECT_EQ(textScreen.readNumberLine(), 123.0f);
  ASSERT_TRUE(during.has_value());
  // In text mode the position is in the picture's own fields, not in its pixels. One step left
  // from the end of 123 is column 3.
  EXPECT_EQ(during->cursorRow, 1);
  EXPECT_EQ(during->cursorColumn, 3);
  EXPECT_EQ(textModeRow(textScreen.picture(), 1), "123");
  EXPECT_EQ(textScreen.picture().cursorRow, 2);
}

// --- Breaking off ---

TEST_F(LineEditorTest, CtrlCWritesBreakAndEndsAsAFault) {
  Screen textScreen{device};
  press(keysOf({"12", kCtrlC}));
  press(keysOf({"\r"}), 3);  // the key for "Hit any key"
  // The break ends the program inside readNumberLine(), and endingOf() hands that ending to the
  // test.
  const auto ending = endingOf([&] { textScreen.readNumberLine(); });
  ASSERT_TRUE(ending.has_value());
  EXPECT_EQ(ending->exitCode, 1);
  EXPECT_EQ(ending->fault, "Break");
  ASSERT_TRUE(device.lastPicture().has_value());
  // The message follows the typed text on its row; the text isn't erased.
  EXPECT_EQ(textModeRow(*device.lastPicture(), 1), "12*Break*");
  EXPECT_EQ(textModeRow(*device.lastPicture(), 2), "Hit any key to return to system");
  EXPECT_EQ(textScreen.mode(), DisplayMode::Text);
}

TEST_F(LineEditorTest, CtrlBreakOnTheGraphicsScreen) {
  press(keysOf({"7", kCtrlBreak}));
  press(keysOf({"\r"}), 3);
  const auto ending = endingOf([&] { screen.readNumberLine(); });
  ASSERT_TRUE(ending.has_value());
  EXPECT_EQ(ending->exitCode, 1);
  const Picture& last = *device.lastPicture();
  // On this screen the text is made of pixels, so it is compared cell by cell, with columns
  // counted from 1.
  const std::string_view shown = "7*Break*";
  for (std::size_t i = 0; i < shown.size(); ++i) {
    EXPECT_TRUE(cellShows(last, 1, static_cast<int>(i) + 1, shown[i], colours::kWhite)) << i;
  }
}

}  // namespace
}  // namespace kestovan
