/*
 * Checks the text form of key recordings in both directions: parsing files into scheduled inputs
 * or a first error, and writing inputs and start times as lines that parse back. The tables of
 * good and bad files drive their own parameterized tests and then serve again as input for the
 * test that cuts each text in two. The writing tests compare single lines with fixed strings, then
 * go through the whole range of key codes and of a day's ticks, feeding what was written to
 * parseKeySchedule. The parser's result is a variant, so the tests settle which alternative it
 * holds before they read it.
 */
#include "platform/recording/key_schedule.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/screen/keys.h"
#include "platform/screen/timer_ticks.h"
#include "support/case_name.h"

namespace kestovan {
namespace {

using testing::CaseName;

// The key `key` entering the keyboard at `tick`.
ScheduledInput at(std::uint32_t tick, Key key) { return {tick, Input{InputKind::Key, key}}; }

// A text that must parse, with the inputs it must give. A row added here is also cut at each of
// its byte positions by KeyFilePiecesTest, so a long text costs one more parse for each byte.
struct GoodFile {
  const char* name;
  std::string_view text;
  std::vector<ScheduledInput> expected;
  // Hundredths of a second since midnight: 07:30:05.49 is (7 * 3600 + 30 * 60 + 5) * 100 + 49 =
  // 2700549. A row that leaves it out demands that the parser reports no start at all, which
  // differs from a start at midnight, 0.
  std::optional<std::uint32_t> startCentiseconds = std::nullopt;
};
// GoogleTest finds this overload by argument-dependent lookup and prints a failing parameter with
// it, so it must stay in the namespace of the type.
void PrintTo(const GoodFile& c, std::ostream* os) { *os << c.name; }

class GoodKeyFileTest : public ::testing::TestWithParam<GoodFile> {};

TEST_P(GoodKeyFileTest, GivesTheKeysInTheirOrder) {
  const auto parsed = parseKeySchedule(GetParam().text);
  // The reason is read only when the assertion fails, as GoogleTest evaluates the streamed part
  // just then; on a good parse this std::get would throw.
  ASSERT_TRUE(std::holds_alternative<KeySchedule>(parsed)) << std::get<KeyFileError>(parsed).reason;
  const CompactInputs& inputs = std::get<KeySchedule>(parsed).inputs;
  // Copied into a vector so that it compares with the row's list; order, ticks and repeated inputs
  // all count.
  EXPECT_EQ(std::vector<ScheduledInput>(inputs.begin(), inputs.end()), GetParam().expected);
  EXPECT_EQ(std::get<KeySchedule>(parsed).startCentiseconds, GetParam().startCentiseconds);
}

using keys::character;

// Key{a, b} holds the character code, then the scan code. Ctrl with a letter gives the letter's
// place in the alphabet as the character code, so Ctrl+Z is {26, 0}, while shifted function keys
// have code 0 and differ by scan code alone. The first byte-order mark row splits its literal
// because a hex escape takes in all the hex digits after it: written together, \xBF and 5 would
// become one escape. The row with tick 1573040 holds the largest tick accepted; 1573041 is among
// the bad files.
const GoodFile kGoodFiles[] = {
    {"Empty", "", {}},
    {"OnlyCommentsAndBlankLines", "# a game\n\n   \t\n  # nothing yet\n", {}},
    {"OneKey", "0 F1", {at(0, keys::kF1)}},
    {"KeysOfOneLineInOrder", "3 F1 Esc Enter\n", {at(3, keys::kF1), at(3, keys::kEsc), at(3, keys::kEnter)}},
    {"EveryName",
     "1 Esc Enter Backspace Tab Ins Del Home End PgUp PgDn Up Down Left Right\n"
     "2 Ctrl+Left Ctrl+Right Ctrl+Home Ctrl+End Ctrl+C Ctrl+U Space",
     {at(1, keys::kEsc),      at(1, keys::kEnter),   at(1, keys::kBackspace), at(1, keys::kTab),
      at(1, keys::kIns),      at(1, keys::kDel),     at(1, keys::kHome),      at(1, keys::kEnd),
      at(1, keys::kPgUp),     at(1, keys::kPgDn),    at(1, keys::kUp),        at(1, keys::kDown),
      at(1, keys::kLeft),     at(1, keys::kRight),   at(2, keys::kCtrlLeft),  at(2, keys::kCtrlRight),
      at(2, keys::kCtrlHome), at(2, keys::kCtrlEnd), at(2, keys::kCtrlC),     at(2, keys::kCtrlU),
      at(2, keys::kSpace)}},
    {"FunctionKeys",
     "5 F1 F2 F9 F10 F11 F12",
     {at(5, keys::kF1), at(5, keys::functionKey(2)), at(5, keys::functionKey(9)), at(5, keys::kF10), at(5, keys::kF11),
      at(5, keys::kF12)}},
    {"NamesInAnyLetterCase",
     "0 esc ENTER f1 ctrl+c",
     {at(0, keys::kEsc), at(0, keys::kEnter), at(0, keys::kF1), at(0, keys::kCtrlC)}},
    {"SingleCharactersKeepTheirCase",
     "0 a A 1 ~",
     {at(0, character('a')), at(0, character('A')), at(0, character('1')), at(0, character('~'))}},
    {"TextTypedCharacterByCharacter",
     "9 \"45\" Enter",
     {at(9, character('4')), at(9, character('5')), at(9, keys::kEnter)}},
    {"TextKeepsSpacesAndHashes",
     "0 \"a #b\"",
     {at(0, character('a')), at(0, character(' ')), at(0, character('#')), at(0, character('b'))}},
    {"TextEscapes", R"(0 "\"\\x")", {at(0, character('"')), at(0, character('\\')), at(0, character('x'))}},
    {"TextNextToAKey", "0 \"1\"F1", {at(0, character('1')), at(0, keys::kF1)}},
    {"CommentAfterKeys", "4 Esc # quit\n", {at(4, keys::kEsc)}},
    {"CommentRightAfterAKey", "4 F1#fire", {at(4, keys::kF1)}},
    {"EqualTicksOnTwoLines", "7 a\n7 b", {at(7, character('a')), at(7, character('b'))}},
    {"WindowsLineEnds", "1 a\r\n2 b\r\n", {at(1, character('a')), at(2, character('b'))}},
    {"CarriageReturnsAlone", "1 a\r2 b\r", {at(1, character('a')), at(2, character('b'))}},
    {"StartAndCommentEndedByCarriageReturns",
     "start 07:30:00.00\r# recorded\r5 a\r# outcome=quit",
     {at(5, character('a'))},
     2700000},
    {"EveryLineEndMixed",
     "1 a\r\n2 b\r3 c\n\r\n4 d",
     {at(1, character('a')), at(2, character('b')), at(3, character('c')), at(4, character('d'))}},
    {"LeadingZerosAndLatestTick", "007 a\n1573040 b", {at(7, character('a')), at(1573040, character('b'))}},
    {"ByteOrderMark",
     "\xEF\xBB\xBF"
     "5 a",
     {at(5, character('a'))}},
    {"ByteOrderMarkBeforeTheStart", "\xEF\xBB\xBFstart 07:30:00.00\n5 a", {at(5, character('a'))}, 2700000},
    {"ShiftedFunctionKeys",
     "0 Shift+F1 Ctrl+F10 Alt+F12 alt+f2",
     {at(0, Key{0, 84}), at(0, Key{0, 103}), at(0, Key{0, 140}), at(0, Key{0, 105})}},
    {"CtrlWithLetters",
     "0 Ctrl+A ctrl+z Ctrl+Enter Ctrl+Break",
     {at(0, Key{1, 0}), at(0, Key{26, 0}), at(0, keys::kCtrlEnter), at(0, keys::kCtrlBreak)}},
    {"KeysByTheirCodes",
     "0 Char:130 char:1 Scan:45 Scan:0 Char:255",
     {at(0, Key{130, 0}), at(0, Key{1, 0}), at(0, Key{0, 45}), at(0, Key{0, 0}), at(0, Key{255, 0})}},
    {"ModifierPressedAlone",
     "30 Modifier\n31 modifier a",
     {{30, Input{InputKind::Modifier, {}}}, {31, Input{InputKind::Modifier, {}}}, at(31, character('a'))}},
    {"StartBeforeTheKeys", "# recorded\nstart 07:30:05.49\n0 Enter", {at(0, keys::kEnter)}, 2700549},
    {"StartInAnyLetterCaseWithAComment", "START 23:59:59.99 # late", {}, 8639999},
};

// GoogleTest needs the names that CaseName{} returns to be unique within the suite and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(KeyFiles, GoodKeyFileTest, ::testing::ValuesIn(kGoodFiles), CaseName{});

struct BadFile {
  const char* name;
  std::string_view text;
  // The line number, counted from 1, and the exact message. Both are compared, so rewording a
  // message in the parser means changing the rows that expect it.
  KeyFileError expected;
};
void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

class BadKeyFileTest : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadKeyFileTest, IsRefusedWithItsLineAndReason) {
  const auto parsed = parseKeySchedule(GetParam().text);
  // Has to be an ASSERT: after a mere EXPECT the std::get below would throw on a text that parsed.
  ASSERT_TRUE(std::holds_alternative<KeyFileError>(parsed));
  EXPECT_EQ(std::get<KeyFileError>(parsed), GetParam().expected);
}

const BadFile kBadFiles[] = {
    {"NoTick", "F1", {1, "expected a tick at the start of the line, found \"F1\""}},
    {"QuotedTick", "\"1\" a", {1, "expected a tick at the start of the line, found \"1\""}},
    {"NegativeTick", "-1 a", {1, "expected a tick at the start of the line, found \"-1\""}},
    {"TickRunningIntoAKey", "5F1", {1, "expected a tick at the start of the line, found \"5F1\""}},
    {"TickBeyondADay", "1573041 a", {1, "tick 1573041 is later than a day of ticks (1573040)"}},
    {"TickBeyondWhatIsCounted", "4294967296 a", {1, "tick 4294967296 is later than a day of ticks (1573040)"}},
    {"TickOfManyDigits",
     std::string_view("1234567890123456789012345678901234567890123 a"),
     {1, "tick 1234567890123456789012345678901234567890... is later than a day of ticks (1573040)"}},
    {"ByteOrderMarkLater",
     "1 a\n\xEF\xBB\xBF"
     "2 b",
     {2, "expected a tick at the start of the line, found \"\\xEF\\xBB\\xBF2\""}},
    {"NoKeys", "# start\n\n3   # nothing\n", {3, "no keys after tick 3"}},
    {"UnknownKey", "0 a\n1 F1 Fire", {2, "unknown key \"Fire\""}},
    {"NoF0", "0 F0", {1, "unknown key \"F0\""}},
    {"NoF13", "0 F13", {1, "unknown key \"F13\""}},
    {"NoShift", "0 Shift", {1, "unknown key \"Shift\""}},
    {"NoCtrlWithADigit", "0 Ctrl+1", {1, "unknown key \"Ctrl+1\""}},
    {"NoCharacterZero", "0 Char:0", {1, "unknown key \"Char:0\""}},
    {"NoScanCodeAbove255", "0 Scan:256", {1, "unknown key \"Scan:256\""}},
    {"NoSignedCode", "0 Char:+7", {1, "unknown key \"Char:+7\""}},
    {"NoShiftedF13", "0 Alt+F13", {1, "unknown key \"Alt+F13\""}},
    {"StartWithoutATime", "start", {1, "the start needs a time of day HH:MM:SS.cc"}},
    {"StartWithABadTime", "start 24:00:00.00", {1, "the start wants a time of day HH:MM:SS.cc, not \"24:00:00.00\""}},
    {"StartWithAQuotedTime",
     "start \"12:00:00.00\"",
     {1, "the start wants a time of day HH:MM:SS.cc, not \"12:00:00.00\""}},
    {"StartWithMore", "start 12:00:00.00 F1", {1, "unexpected \"F1\" after the start"}},
    {"StartTwice", "start 12:00:00.00\nstart 13:00:00.00", {2, "the start is given twice"}},
    {"StartAfterKeys", "0 Enter\nstart 12:00:00.00", {2, "the start must come before the keys"}},
    {"UnprintableCharacter", "0 \x01", {1, "unknown key \"\\x01\""}},
    {"NonAsciiCharacter", "0 \xC3\xA9", {1, "unknown key \"\\xC3\\xA9\""}},
    {"LongTokenShownShortened",
     "0 aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
     {1, "unknown key \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa...\""}},
    {"UnclosedText", "0 a\n1 \"abc", {2, "the text has no closing quote"}},
    {"UnclosedAfterEscapedQuote", "1 \"abc\\\"", {1, "the text has no closing quote"}},
    {"EmptyText", "1 \"\"", {1, "the empty text \"\" types nothing"}},
    {"TabInText", "1 \"a\tb\"", {1, "the text holds a character that cannot be typed: \\x09"}},
    {"TickGoingBack", "10 a\n# later\n5 b", {3, "tick 5 comes before tick 10 of an earlier line"}},
    {"FirstBadLineWins", "0 a\n1 Bad\n2 Worse", {2, "unknown key \"Bad\""}},
    // Lines counted as an editor counts them: CR LF is one line end, LF CR two.
    {"LineAfterCarriageReturns", "0 a\r\r2 Bad", {3, "unknown key \"Bad\""}},
    {"LineAfterWindowsLineEnds", "0 a\r\n\r\n3 Bad", {3, "unknown key \"Bad\""}},
    {"LineAfterLineFeedAndCarriageReturn", "0 a\n\r3 Bad", {3, "unknown key \"Bad\""}},
    {"TextEndedByACarriageReturn", "0 \"a\rb\"", {1, "the text has no closing quote"}},
};

INSTANTIATE_TEST_SUITE_P(KeyFiles, BadKeyFileTest, ::testing::ValuesIn(kBadFiles), CaseName{});

// What a reader given `text` in two pieces, cut before byte `cut`, makes of it.
std::variant<KeySchedule, KeyFileError> readInTwoPieces(std::string_view text, std::size_t cut) {
  KeyScheduleReader reader;
  // An error ends the reading at once, so the reader gets no more bytes and finish() is not called
  // after a failure.
  if (std::optional<KeyFileError> error = reader.addBytes(text.substr(0, cut))) return *error;
  if (std::optional<KeyFileError> error = reader.addBytes(text.substr(cut))) return *error;
  // Only here can a last line without a line end be settled: after "0 F1" more bytes could still
  // make it F11.
  return reader.finish();
}

// However the bytes come (a file read block by block, a page's download),
// a key file reads as it does whole: cut anywhere, between the two bytes of
// a CR LF, inside a byte-order mark or a text, every good and bad file of
// the tables above gives the same schedule or the same first bad line.
TEST(KeyFilePiecesTest, ReadAsTheWholeFile) {
  std::vector<std::string_view> texts;
  for (const GoodFile& file : kGoodFiles) texts.push_back(file.text);
  for (const BadFile& file : kBadFiles) texts.push_back(file.text);
  for (const std::string_view text : texts) {
    const auto whole = parseKeySchedule(text);
    // The cut at text.size() is included, so an empty first piece and an empty second piece are
    // both tried; the four bytes of "0 F1" give five cuts.
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
      // Equality of variants needs the same alternative as well as the same value, so bad files
      // must keep their line number and message whatever the cut.
      ASSERT_EQ(readInTwoPieces(text, cut), whole) << ::testing::PrintToString(text) << " cut before byte " << cut;
    }
  }
}

// The one input of a line written for it, read back.
std::optional<ScheduledInput> readBack(const ScheduledInput& scheduled) {
  // The line is parsed as a whole file, without a start line or a line end after it.
  const auto parsed = parseKeySchedule(inputLine(scheduled));
  const auto* schedule = std::get_if<KeySchedule>(&parsed);
  // A line that is refused, or that reads as no input or several, gives nullopt, so callers see
  // one kind of failure for all of these.
  if (schedule == nullptr || schedule->inputs.size() != 1) return std::nullopt;
  // Returned by value, since the schedule it comes from ends with this function.
  return *schedule->inputs.begin();
}

struct WrittenKey {
  const char* name;
  Input input;
  const char* line;
};
void PrintTo(const WrittenKey& c, std::ostream* os) { *os << c.name; }

class WrittenKeyTest : public ::testing::TestWithParam<WrittenKey> {};

// The tick is fixed at 42, which is why the expected lines all begin with it.
TEST_P(WrittenKeyTest, TakesItsMostReadableName) { EXPECT_EQ(inputLine({42, GetParam().input}), GetParam().line); }

constexpr Input key(Key k) { return Input{InputKind::Key, k}; }

// A nonzero character code decides the name and the scan code is dropped: {13, 28} becomes Enter,
// {8, 35} Backspace and {1, 30} Ctrl+A. With code 0 the scan code is what remains, as in Scan:45.
// A hash or a double quote has to be written as a quoted text, because bare they would start a
// comment or a text; a backslash needs no escape outside a text.
const WrittenKey kWrittenKeys[] = {
    {"FunctionKey", key(keys::kF1), "42 F1"},
    {"Letter", key(character('q')), "42 q"},
    {"Backslash", key(character('\\')), "42 \\"},
    {"Space", key(character(' ')), "42 Space"},
    {"HashInAText", key(character('#')), "42 \"#\""},
    {"QuoteInAText", key(character('"')), "42 \"\\\"\""},
    {"EnterOfTheKeypadWithItsScanCode", key(Key{13, 28}), "42 Enter"},
    {"CtrlHIsBackspace", key(Key{8, 35}), "42 Backspace"},
    {"CtrlLetter", key(Key{1, 30}), "42 Ctrl+A"},
    {"CtrlEnter", key(keys::kCtrlEnter), "42 Ctrl+Enter"},
    {"CtrlBreak", key(keys::kCtrlBreak), "42 Ctrl+Break"},
    {"ShiftedFunctionKey", key(keys::functionKey(12, keys::FunctionKeyShift::Shift)), "42 Shift+F12"},
    {"AltWithALetter", key(Key{0, 45}), "42 Scan:45"},
    {"CodePage437Letter", key(Key{130, 0}), "42 Char:130"},
    {"CtrlBackspace", key(Key{127, 14}), "42 Char:127"},
    {"Modifier", Input{InputKind::Modifier, {}}, "42 Modifier"},
};

INSTANTIATE_TEST_SUITE_P(KeyFiles, WrittenKeyTest, ::testing::ValuesIn(kWrittenKeys), CaseName{});

// Every key the keyboard could give, written and read back, is one that the
// program cannot tell from it: the same character code, and for an extended
// key (code 0) the same scan code.
TEST(WrittenKeysTest, EveryKeyReadsBackAsTheProgramSeesIt) {
  // The counters are int because an 8-bit one would wrap from 255 to 0 and never end the loop.
  // Inside it, `character` is this counter and hides the function of that name. All 256 * 256
  // pairs are tried.
  for (int character = 0; character <= 255; ++character) {
    for (int scanCode = 0; scanCode <= 255; ++scanCode) {
      const Key written{static_cast<std::uint8_t>(character), static_cast<std::uint8_t>(scanCode)};
      const std::optional<ScheduledInput> read = readBack({7, key(written)});
      // Stops here on a line that did not read back as one input, before `read` is dereferenced
      // below.
      ASSERT_TRUE(read) << inputLine({7, key(written)});
      EXPECT_EQ(read->tick, 7u);
      ASSERT_EQ(read->input.kind, InputKind::Key);
      ASSERT_EQ(read->input.key.character, written.character) << inputLine({7, key(written)});
      // For other codes the scan code may be lost on the way: Enter written from {13, 28} need not
      // come back with 28.
      if (character == 0) {
        ASSERT_EQ(read->input.key.scanCode, written.scanCode) << inputLine({7, key(written)});
      }
    }
  }
  // A modifier carries no key codes to lose, so the whole input is compared. The parentheses keep
  // the macro from splitting the braced value at its commas.
  EXPECT_EQ(readBack({7, Input{InputKind::Modifier, {}}}), (ScheduledInput{7, Input{InputKind::Modifier, {}}}));
}

struct StartCase {
  const char* name;
  std::uint32_t ticks;
  const char* line;
};
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class StartLineTest : public ::testing::TestWithParam<StartCase> {};

// DOS's clock at tick t reads t * 65536 / 1193182 seconds, cut to hundredths.
TEST_P(StartLineTest, TellsTheTimeOfDayOfTheTick) { EXPECT_EQ(startLine(GetParam().ticks), GetParam().line); }

// Tick 5 is at 0.2746 seconds, shown as .27. The last tick, 0x1800AF or 1573039, falls at about
// 86399.798 seconds: cut it gives .79, where rounding would give .80, so this row tells the two
// apart.
const StartCase kStartCases[] = {
    {"Midnight", 0, "start 00:00:00.00"},
    {"FifthTick", 5, "start 00:00:00.27"},
    {"TickBeforeNoon", 786521, "start 11:59:59.98"},
    {"LastTickOfTheDay", 0x1800AF, "start 23:59:59.79"},
};

// The prefix makes this suite KeyFiles/StartLineTest, which keeps it apart from the plain
// StartLineTest below, whose fixture class is a different one.
INSTANTIATE_TEST_SUITE_P(KeyFiles, StartLineTest, ::testing::ValuesIn(kStartCases), CaseName{});

// A replay's clock starts at the first tick at or after the start's time of
// day: for every tick of the day, the tick itself.
TEST(StartLineTest, GivesBackEveryTickOfTheDay) {
  // Cutting moves a time back by less than a hundredth, while ticks lie about 5.5 hundredths
  // apart, so the first tick at or after the written time is still the same one. Tick 5 is written
  // as .27; tick 4, at 0.2197, is before that, and tick 5 is the first to reach it.
  for (std::uint32_t ticks = 0; ticks < kTicksPerDay; ++ticks) {
    const auto parsed = parseKeySchedule(startLine(ticks));
    const auto* schedule = std::get_if<KeySchedule>(&parsed);
    // The pointer is tested before the optional it leads to, and both before the next line
    // dereferences them.
    ASSERT_TRUE(schedule != nullptr && schedule->startCentiseconds) << startLine(ticks);
    ASSERT_EQ(ticksAtTimeOfDay(*schedule->startCentiseconds), ticks) << startLine(ticks);
  }
}

}  // namespace
}  // namespace kestovan
