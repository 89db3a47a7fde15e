/*
 * Checks how the replay program's arguments become its settings. parsed() passes a list to
 * parseCommandLine, which returns either a filled CommandLine or one line of error text, and the
 * tests first assert which of the two they hold before they take it out. Single tests cover the
 * defaults, the options with values, and the requests for help and version; a table covers the
 * refused values with their exact messages.
 */
#include "programs/replay/command_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "platform/screen/keys.h"
#include "support/case_name.h"

namespace kestovan::replay {
namespace {

using testing::CaseName;

// Lets the tests write their arguments as a braced list. The views point to string literals, which
// outlive the call.
std::variant<CommandLine, std::string> parsed(std::vector<std::string_view> arguments) {
  return parseCommandLine(arguments);
}

TEST(CommandLineTest, NothingGivenRunsAtNoonWithoutKeysOrOutputs) {
  const auto commandLine = parsed({});
  ASSERT_TRUE(std::holds_alternative<CommandLine>(commandLine));
  const CommandLine& given = std::get<CommandLine>(commandLine);
  // The start in the settings falls back to noon, while the one beside them stays empty, so that a
  // start not given can be told from noon asked for.
  EXPECT_EQ(given.settings.startCentiseconds, kNoonCentiseconds);
  EXPECT_FALSE(given.startCentiseconds);
  EXPECT_FALSE(given.keyFile);
  EXPECT_FALSE(given.settings.maxTicks);
  // A single output set by default would make the whole condition true and fail the test.
  EXPECT_FALSE(given.settings.tracePath || given.settings.framesDirectory || given.settings.finalPicturePath ||
               given.settings.gifPath);
  EXPECT_FALSE(given.helpWanted);
}

TEST(CommandLineTest, EveryOptionWithItsValueNextOrAfterEquals) {
  const auto commandLine = parsed({"--start", "23:59:59.99", "--keys=-", "--trace", "t.jsonl", "--frames=pictures",
                                   "--final", "end.png", "--gif", "game.gif", "--max-ticks=600"});
  // The error text is fetched only when the assertion fails, which is when the variant holds it.
  ASSERT_TRUE(std::holds_alternative<CommandLine>(commandLine)) << std::get<std::string>(commandLine);
  const CommandLine& given = std::get<CommandLine>(commandLine);
  // The last hundredth of the day: 23:59:59 is 86399 seconds, times 100, plus 99.
  EXPECT_EQ(given.startCentiseconds, 8639999u);
  // The dash is kept as given here, whereas --frames refuses it.
  EXPECT_EQ(given.keyFile, "-");
  EXPECT_EQ(given.settings.tracePath, "t.jsonl");
  EXPECT_EQ(given.settings.framesDirectory, "pictures");
  EXPECT_EQ(given.settings.finalPicturePath, "end.png");
  EXPECT_EQ(given.settings.gifPath, "game.gif");
  EXPECT_EQ(given.settings.maxTicks, 600u);
}

TEST(CommandLineTest, HelpIsAskedFor) {
  const auto commandLine = parsed({"--trace", "t.jsonl", "--help"});
  ASSERT_TRUE(std::holds_alternative<CommandLine>(commandLine));
  EXPECT_TRUE(std::get<CommandLine>(commandLine).helpWanted);
}

TEST(CommandLineTest, TheVersionIsAskedFor) {
  const auto commandLine = parsed({"--keys", "game.keys", "--version"});
  ASSERT_TRUE(std::holds_alternative<CommandLine>(commandLine));
  EXPECT_TRUE(std::get<CommandLine>(commandLine).versionWanted);
  EXPECT_FALSE(std::get<CommandLine>(commandLine).helpWanted);
}

struct BadArguments {
  const char* name;
  std::vector<std::string_view> arguments;
  // The whole line, compared exactly, so a change to a message has to be made here too.
  const char* error;
};
void PrintTo(const BadArguments& c, std::ostream* os) { *os << c.name; }

class BadArgumentsTest : public ::testing::TestWithParam<BadArguments> {};

// The values kestovan-replay's options refuse; the options it does not know,
// given twice or without their values are the option reader's
// (options_test.cpp).
TEST_P(BadArgumentsTest, AreRefusedWithOneLine) {
  const auto commandLine = parsed(GetParam().arguments);
  ASSERT_TRUE(std::holds_alternative<std::string>(commandLine));
  EXPECT_EQ(std::get<std::string>(commandLine), GetParam().error);
}

// Several values lie just past a limit: 24:00:00.00 follows the last time of day, and 4294967296
// is 2 to the 32nd, one more than 32 bits hold, so it must be refused and not wrap round to 0.
// "-5" is taken as the value of --max-ticks despite its dash and refused as a number. An empty
// value passes the option reader, so the refusal of "--trace=" comes from this program.
const BadArguments kBadArguments[] = {
    {"EmptyFileName", {"--trace="}, "--trace needs a file name"},
    {"EmptyDirectory", {"--frames", ""}, "--frames needs a directory"},
    {"FramesToStandardOutput", {"--frames", "-"}, "--frames writes a file a tick and cannot write standard output"},
    {"HourTooLarge", {"--start", "24:00:00.00"}, "--start wants a time of day HH:MM:SS.cc, not \"24:00:00.00\""},
    {"MinuteTooLarge", {"--start", "12:60:00.00"}, "--start wants a time of day HH:MM:SS.cc, not \"12:60:00.00\""},
    {"NoHundredths", {"--start", "12:00:00"}, "--start wants a time of day HH:MM:SS.cc, not \"12:00:00\""},
    {"WrongSeparator", {"--start", "12:00:00:00"}, "--start wants a time of day HH:MM:SS.cc, not \"12:00:00:00\""},
    {"SignInTime", {"--start", "+1:00:00.00"}, "--start wants a time of day HH:MM:SS.cc, not \"+1:00:00.00\""},
    {"NegativeTicks", {"--max-ticks", "-5"}, "--max-ticks wants a whole number of ticks, not \"-5\""},
    {"TicksWithUnit", {"--max-ticks", "5s"}, "--max-ticks wants a whole number of ticks, not \"5s\""},
    {"TooManyTicks", {"--max-ticks", "4294967296"}, "--max-ticks wants a whole number of ticks, not \"4294967296\""},
};

INSTANTIATE_TEST_SUITE_P(CommandLine, BadArgumentsTest, ::testing::ValuesIn(kBadArguments), CaseName{});

}  // namespace
}  // namespace kestovan::replay
