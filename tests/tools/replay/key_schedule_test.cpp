/*
 * Runs parseKeySchedule over two tables of small key files: one whose rows must be read, one whose
 * rows must be refused. Each row becomes a test of its own through a value-parameterized suite. A
 * good row is compared with the whole expected schedule, ticks and order included, a bad row with
 * the line number and the exact wording of the reason. A new case is a new row in one of the
 * tables.
 */
#include "tools/replay/key_schedule.h"

#include <gtest/gtest.h>

#include "platform/keys.h"
#include "support/case_name.h"

namespace kestovan::replay {
namespace {

using testing::CaseName;

struct GoodFile {
  const char* name;
  // Built from a literal, the view ends at the first NUL, so a row with a NUL byte inside needs an
  // explicit length.
  std::string_view text;
  KeySchedule expected;
};

class GoodKeyFileTest : public ::testing::TestWithParam<GoodFile> {};

TEST_P(GoodKeyFileTest, GivesTheKeysInTheirOrder) {
  const auto parsed = parseKeySchedule(GetParam().text);
  // Stops the test before the std::get below would throw on the wrong alternative. The streamed
  // reason is evaluated only when the assertion fails, which is when the variant does hold a
  // KeyFileError.
  ASSERT_TRUE(std::holds_alternative<KeySchedule>(parsed)) << std::get<KeyFileError>(parsed).reason;
  EXPECT_EQ(std::get<KeySchedule>(parsed), GetParam().expected);
}

using keys::character;

// Rows that end without a line end check that the last line is still read; those that end with one
// check that the empty rest adds nothing. In EqualTicksOnTwoLines the second 7 is not below the
// first, so both keys stay, in file order. 4294967295 is the largest tick 32 bits hold, one below
// the refused value in kBadFiles. In TextNextToAKey the closing quote alone ends the text, so F1
// is a token of its own.
const GoodFile kGoodFiles[] = {
    {"Empty", "", {}},
    {"OnlyCommentsAndBlankLines", "# a game\n\n   \t\n  # nothing yet\n", {}},
    {"OneKey", "0 F1", {{0, keys::kF1}}},
    {"KeysOfOneLineInOrder", "3 F1 Esc Enter\n", {{3, keys::kF1}, {3, keys::kEsc}, {3, keys::kEnter}}},
    {"EveryName",
     "1 Esc Enter Backspace Tab Ins Del Home End PgUp PgDn Up Down Left Right\n"
     "2 Ctrl+Left Ctrl+Right Ctrl+Home Ctrl+End Ctrl+C Ctrl+U Space",
     {{1, keys::kEsc},       {1, keys::kEnter},    {1, keys::kBackspace}, {1, keys::kTab},   {1, keys::kIns},
      {1, keys::kDel},       {1, keys::kHome},     {1, keys::kEnd},       {1, keys::kPgUp},  {1, keys::kPgDn},
      {1, keys::kUp},        {1, keys::kDown},     {1, keys::kLeft},      {1, keys::kRight}, {2, keys::kCtrlLeft},
      {2, keys::kCtrlRight}, {2, keys::kCtrlHome}, {2, keys::kCtrlEnd},   {2, keys::kCtrlC}, {2, keys::kCtrlU},
      {2, keys::kSpace}}},
    {"FunctionKeys",
     "5 F1 F2 F9 F10 F11 F12",
     {{5, keys::kF1},
      {5, keys::functionKey(2)},
      {5, keys::functionKey(9)},
      {5, keys::kF10},
      {5, keys::kF11},
      {5, keys::kF12}}},
    {"NamesInAnyLetterCase",
     "0 esc ENTER f1 ctrl+c",
     {{0, keys::kEsc}, {0, keys::kEnter}, {0, keys::kF1}, {0, keys::kCtrlC}}},
    {"SingleCharactersKeepTheirCase",
     "0 a A 1 ~",
     {{0, character('a')}, {0, character('A')}, {0, character('1')}, {0, character('~')}}},
    {"TextTypedCharacterByCharacter", "9 \"45\" Enter", {{9, character('4')}, {9, character('5')}, {9, keys::kEnter}}},
    {"TextKeepsSpacesAndHashes",
     "0 \"a #b\"",
     {{0, character('a')}, {0, character(' ')}, {0, character('#')}, {0, character('b')}}},
    {"TextEscapes", R"(0 "\"\\x")", {{0, character('"')}, {0, character('\\')}, {0, character('x')}}},
    {"TextNextToAKey", "0 \"1\"F1", {{0, character('1')}, {0, keys::kF1}}},
    {"CommentAfterKeys", "4 Esc # quit\n", {{4, keys::kEsc}}},
    {"CommentRightAfterAKey", "4 F1#fire", {{4, keys::kF1}}},
    {"EqualTicksOnTwoLines", "7 a\n7 b", {{7, character('a')}, {7, character('b')}}},
    {"WindowsLineEnds", "1 a\r\n2 b\r\n", {{1, character('a')}, {2, character('b')}}},
    {"LeadingZerosAndLargestTick", "007 a\n4294967295 b", {{7, character('a')}, {4294967295u, character('b')}}},
};

INSTANTIATE_TEST_SUITE_P(KeyFiles, GoodKeyFileTest, ::testing::ValuesIn(kGoodFiles), CaseName{});

struct BadFile {
  const char* name;
  std::string_view text;
  KeyFileError expected;
};

class BadKeyFileTest : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadKeyFileTest, IsRefusedWithItsLineAndReason) {
  const auto parsed = parseKeySchedule(GetParam().text);
  ASSERT_TRUE(std::holds_alternative<KeyFileError>(parsed));
  // Compares the reason as well as the line, so rewording a message in the parser means changing
  // its row here.
  EXPECT_EQ(std::get<KeyFileError>(parsed), GetParam().expected);
}

const BadFile kBadFiles[] = {
    {"NoTick", "F1", {1, "expected a tick at the start of the line, found \"F1\""}},
    {"QuotedTick", "\"1\" a", {1, "expected a tick at the start of the line, found \"1\""}},
    {"NegativeTick", "-1 a", {1, "expected a tick at the start of the line, found \"-1\""}},
    {"TickRunningIntoAKey", "5F1", {1, "expected a tick at the start of the line, found \"5F1\""}},
    {"TickTooLarge", "4294967296 a", {1, "tick 4294967296 is too large"}},
    {"NoKeys", "# start\n\n3   # nothing\n", {3, "no keys after tick 3"}},
    {"UnknownKey", "0 a\n1 F1 Fire", {2, "unknown key \"Fire\""}},
    {"NoF0", "0 F0", {1, "unknown key \"F0\""}},
    {"NoF13", "0 F13", {1, "unknown key \"F13\""}},
    {"NoShift", "0 Shift", {1, "unknown key \"Shift\""}},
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
};

INSTANTIATE_TEST_SUITE_P(KeyFiles, BadKeyFileTest, ::testing::ValuesIn(kBadFiles), CaseName{});

}  // namespace
}  // namespace kestovan::replay
