/*
 * Checks the option reader that programs share, using a small made-up set of options. readingOf()
 * runs readOptions with a callback that notes every option handed out, and the outcome, a Reading,
 * holds those notes and the error that ended the run. Table cases compare whole Readings, so they
 * also fix what was handed out before an error.
 */
#include "programs/options/options.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "support/case_name.h"

namespace kestovan {
namespace {

using testing::CaseName;

// A program's options: a flag, two that take a value, and a short one.
constexpr std::array<OptionName, 4> kOptions{{
    {"--quiet", OptionValue::None},
    {"--keys"},
    {"--picture"},
    {"-h", OptionValue::None},
}};

// What the reader handed out, "--keys=a" for each option taken, and the line
// it ended with.
struct Reading {
  std::vector<std::string> taken;
  // Empty when the arguments were read to their end.
  std::optional<std::string> error;

  friend bool operator==(const Reading&, const Reading&) = default;
};

void PrintTo(const Reading& reading, std::ostream* os) {
  *os << "taken {";
  for (const std::string& option : reading.taken) *os << " " << option;
  *os << " }, " << (reading.error ? "\"" + *reading.error + "\"" : "no error");
}

// A value of "refused" is refused by the program, as a bad value would be.
Reading readingOf(std::vector<std::string_view> arguments) {
  Reading reading;
  // The reader gives the option's index in kOptions and its value; an empty result lets it go on,
  // a text ends the reading and becomes its error.
  reading.error = readOptions(arguments, kOptions, [&](std::size_t index, std::string_view value) {
    // Noted before the refusal below, so a refused option still appears among those taken. A flag
    // comes with an empty value and is noted as "--quiet=".
    reading.taken.push_back(std::string(kOptions[index].name) + "=" + std::string(value));
    return value == "refused" ? std::optional<std::string>("no good") : std::nullopt;
  });
  return reading;
}

struct OptionsCase {
  const char* name;
  std::vector<std::string_view> arguments;
  Reading reading;
};
void PrintTo(const OptionsCase& c, std::ostream* os) { *os << c.name; }

class ReadOptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(ReadOptionsTest, HandsOutEachOptionOrTellsTheFirstBadArgument) {
  EXPECT_EQ(readingOf(GetParam().arguments), GetParam().reading);
}

// The first inner braces list the options taken, the second the error, empty for none. In
// GivenTwice, "--keys" takes "a" and is handed out; "--keys=b" then fails before the callback sees
// it, leaving only "--keys=a". An option that needs a value takes the next argument even if it
// looks like an option, so "--keys", "--quiet" is one option. Escape characters in an unknown
// option must come out as visible text.
const OptionsCase kOptionsCases[] = {
    {"Nothing", {}, {{}, std::nullopt}},
    {"EachInTheOrderGiven", {"--picture", "end.png", "--quiet", "-h"}, {{"--picture=end.png", "--quiet=", "-h="}, {}}},
    {"ValueAfterEquals", {"--keys=game.keys"}, {{"--keys=game.keys"}, {}}},
    {"OnlyTheFirstEqualsSeparates", {"--keys=a=b"}, {{"--keys=a=b"}, {}}},
    {"EmptyValueIsTheProgramsToJudge", {"--keys="}, {{"--keys="}, {}}},
    {"NextArgumentIsTheValueWhateverItLooksLike", {"--keys", "--quiet"}, {{"--keys=--quiet"}, {}}},
    {"EndOfTheOptions", {"--quiet", "--"}, {{"--quiet="}, {}}},
    {"ValueForAFlag", {"--quiet=yes"}, {{}, "--quiet takes no value"}},
    {"MissingValue", {"--quiet", "--keys"}, {{"--quiet="}, "--keys needs a value"}},
    {"GivenTwice", {"--keys", "a", "--keys=b"}, {{"--keys=a"}, "--keys is given twice"}},
    {"UnknownOption", {"--speed", "2"}, {{}, "unknown option \"--speed\""}},
    {"UnknownShortOption", {"-q"}, {{}, "unknown option \"-q\""}},
    {"UnknownOptionShownEscaped", {"--\x1B[2J"}, {{}, "unknown option \"--\\x1B[2J\""}},
    {"Positional", {"game.keys"}, {{}, "unexpected argument \"game.keys\""}},
    {"LoneDash", {"-"}, {{}, "unexpected argument \"-\""}},
    {"AnythingAfterTheEndOfTheOptions", {"--", "--quiet"}, {{}, "unexpected argument \"--quiet\""}},
    {"OnlyTheFirstBadArgumentIsTold", {"--quiet", "one", "--speed"}, {{"--quiet="}, "unexpected argument \"one\""}},
    {"TheProgramsRefusalEndsTheReading", {"--keys", "refused", "--speed"}, {{"--keys=refused"}, "no good"}},
};

INSTANTIATE_TEST_SUITE_P(Arguments, ReadOptionsTest, ::testing::ValuesIn(kOptionsCases), CaseName{});

}  // namespace
}  // namespace kestovan
