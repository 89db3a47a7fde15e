/*
 * Passes argument lists to parseKestovanCommandLine and checks the variant that comes back, which
 * holds either a KestovanCommand, with its action and settings, or the text of one error line.
 * Each test first asserts which of the two it got, since std::get on the other one throws. Single
 * tests cover the accepted options and the settings lying beneath them, and two tables cover the
 * requests for help or the version and the refused arguments.
 */
#include "programs/window/kestovan_command_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "support/case_name.h"

namespace kestovan {
namespace {

using testing::CaseName;

// The views in the list point at string literals, which outlive the vector, so a result may be
// examined after this returns. Without a second argument the parser starts from default settings.
std::variant<KestovanCommand, std::string> parsed(std::vector<std::string_view> arguments,
                                                  const KestovanSettings& given = {}) {
  return parseKestovanCommandLine(arguments, given);
}

TEST(KestovanCommandLineTest, NothingGivenPlaysInTheUsualWindow) {
  const auto command = parsed({});
  ASSERT_TRUE(std::holds_alternative<KestovanCommand>(command));
  const KestovanCommand& given = std::get<KestovanCommand>(command);
  EXPECT_EQ(given.action, Action::PlayGame);
  EXPECT_EQ(given.settings.window.mode, sdl::WindowMode::Windowed);
  // The size is optional, and empty means that nobody asked for one.
  EXPECT_FALSE(given.settings.window.size);
  EXPECT_EQ(given.settings.window.sound, sdl::Sound::On);
  EXPECT_EQ(given.settings.window.clockSpeed, 1u);
  EXPECT_EQ(given.settings.speech, Speech::Silent);
  EXPECT_FALSE(given.settings.recordFile || given.settings.playFile);
}

TEST(KestovanCommandLineTest, EveryOptionWithItsValueNextOrAfterEquals) {
  // Both spellings are mixed on purpose: "--window" takes the next argument, "--play=game.keys"
  // carries its own value. The speed needs --play beside it, and 64 is the highest one accepted.
  const auto command =
      parsed({"--fullscreen", "--window", "800x600", "--mute", "--speak", "--play=game.keys", "--speed", "64"});
  // The streamed std::get runs only when the assertion fails, and then the variant does hold the
  // error text.
  ASSERT_TRUE(std::holds_alternative<KestovanCommand>(command)) << std::get<std::string>(command);
  const KestovanSettings& settings = std::get<KestovanCommand>(command).settings;
  EXPECT_EQ(settings.window.mode, sdl::WindowMode::FullScreen);
  EXPECT_EQ(settings.window.size, (sdl::Size{800, 600}));
  EXPECT_EQ(settings.window.sound, sdl::Sound::Muted);
  EXPECT_EQ(settings.speech, Speech::Spoken);
  EXPECT_EQ(settings.playFile, "game.keys");
  EXPECT_EQ(settings.window.clockSpeed, 64u);
  EXPECT_FALSE(settings.recordFile);
}

TEST(KestovanCommandLineTest, RecordsIntoAFile) {
  // The name is one argument, so its space is part of it and nothing is split.
  const auto command = parsed({"--record", "my game.keys"});
  ASSERT_TRUE(std::holds_alternative<KestovanCommand>(command)) << std::get<std::string>(command);
  EXPECT_EQ(std::get<KestovanCommand>(command).settings.recordFile, "my game.keys");
}

TEST(KestovanCommandLineTest, WinsOverTheSettingsGivenBeneathIt) {
  KestovanSettings kept;
  kept.window.mode = sdl::WindowMode::FullScreen;
  kept.window.size = sdl::Size{640, 480};
  // Only the size is named on the command line: 1024x768 replaces the kept 640x480, while full
  // screen comes through from the settings beneath.
  const auto command = parsed({"--window=1024x768"}, kept);
  ASSERT_TRUE(std::holds_alternative<KestovanCommand>(command)) << std::get<std::string>(command);
  const KestovanSettings& settings = std::get<KestovanCommand>(command).settings;
  EXPECT_EQ(settings.window.size, (sdl::Size{1024, 768}));
  EXPECT_EQ(settings.window.mode, sdl::WindowMode::FullScreen);
}

struct AskedFor {
  const char* name;
  std::vector<std::string_view> arguments;
  Action action;
};
void PrintTo(const AskedFor& c, std::ostream* os) { *os << c.name; }

class AskedForTest : public ::testing::TestWithParam<AskedFor> {};

// Help and the version are answered whatever else is given; help first.
TEST_P(AskedForTest, IsAnsweredAlone) {
  const auto command = parsed(GetParam().arguments);
  ASSERT_TRUE(std::holds_alternative<KestovanCommand>(command)) << std::get<std::string>(command);
  // Only the action is compared; the settings that come with it are left open.
  EXPECT_EQ(std::get<KestovanCommand>(command).action, GetParam().action);
}

// The --record and --play pair is an error by itself, as kBadArguments shows, but --help beside it
// is still answered. Help and the version are tried in both orders, so that the result cannot
// depend on which comes first.
const AskedFor kAskedFor[] = {
    {"Help", {"--help"}, Action::ShowHelp},
    {"ShortHelp", {"-h"}, Action::ShowHelp},
    {"HelpAmongOtherOptions", {"--record", "a", "--play", "b", "--help"}, Action::ShowHelp},
    {"Version", {"--version", "--mute"}, Action::ShowVersion},
    {"HelpBeforeTheVersion", {"--version", "--help"}, Action::ShowHelp},
    {"HelpAfterTheVersion", {"--help", "--version"}, Action::ShowHelp},
    {"VersionBeforeTheEndOfTheOptions", {"--version", "--"}, Action::ShowVersion},
};

INSTANTIATE_TEST_SUITE_P(CommandLine, AskedForTest, ::testing::ValuesIn(kAskedFor), CaseName{});

struct BadArguments {
  const char* name;
  std::vector<std::string_view> arguments;
  const char* error;
};
void PrintTo(const BadArguments& c, std::ostream* os) { *os << c.name; }

class BadArgumentsTest : public ::testing::TestWithParam<BadArguments> {};

// The values kestovan's options refuse; the options it does not know, given
// twice or without their values are the option reader's (options_test.cpp).
TEST_P(BadArgumentsTest, AreRefusedWithOneLine) {
  const auto command = parsed(GetParam().arguments);
  // Nothing is streamed here: on failure the variant holds a command and has no text to show.
  ASSERT_TRUE(std::holds_alternative<std::string>(command));
  EXPECT_EQ(std::get<std::string>(command), GetParam().error);
}

// Several cases sit right at a limit: 640x239 is one pixel too low, 16385 one too wide, and the
// speeds 0 and 65 are the neighbours of 1 and 64. The bad speeds come with --play so that the
// number is refused and not the missing option. An empty file name is tried in both spellings,
// "--record=" and a separate empty argument. An overlong value is quoted only in its first part,
// followed by three dots.
const BadArguments kBadArguments[] = {
    {"ALongValue",
     {"--window", "640x4800000000000000000000000000000000000000000"},
     "--window wants WIDTHxHEIGHT, from 320x240 to 16384x16384, not \"640x480000000000000000000000000000000000...\""},
    {"EmptyFileName", {"--record="}, "--record needs a file name"},
    {"EmptyKeyFileName", {"--play", ""}, "--play needs a file name"},
    {"WindowWithoutHeight",
     {"--window", "800"},
     "--window wants WIDTHxHEIGHT, from 320x240 to 16384x16384, not \"800\""},
    {"WindowOfNoWidth",
     {"--window", "0x600"},
     "--window wants WIDTHxHEIGHT, from 320x240 to 16384x16384, not \"0x600\""},
    {"WindowNegative",
     {"--window", "800x-600"},
     "--window wants WIDTHxHEIGHT, from 320x240 to 16384x16384, not \"800x-600\""},
    {"WindowTooSmall",
     {"--window", "640x239"},
     "--window wants WIDTHxHEIGHT, from 320x240 to 16384x16384, not \"640x239\""},
    {"WindowTooLarge",
     {"--window", "16385x100"},
     "--window wants WIDTHxHEIGHT, from 320x240 to 16384x16384, not \"16385x100\""},
    {"WindowInThreeParts",
     {"--window", "800x600x2"},
     "--window wants WIDTHxHEIGHT, from 320x240 to 16384x16384, not \"800x600x2\""},
    {"WindowWithSpaces",
     {"--window", "800 x 600"},
     "--window wants WIDTHxHEIGHT, from 320x240 to 16384x16384, not \"800 x 600\""},
    {"SpeedZero", {"--play", "a", "--speed", "0"}, "--speed wants a whole number from 1 to 64, not \"0\""},
    {"SpeedTooHigh", {"--play", "a", "--speed", "65"}, "--speed wants a whole number from 1 to 64, not \"65\""},
    {"SpeedFraction", {"--play", "a", "--speed", "2.5"}, "--speed wants a whole number from 1 to 64, not \"2.5\""},
    {"SpeedWithoutPlay", {"--speed", "2"}, "--speed goes with --play"},
    {"RecordAndPlay", {"--record", "a", "--play", "b"}, "--record and --play cannot go together"},
};

INSTANTIATE_TEST_SUITE_P(CommandLine, BadArgumentsTest, ::testing::ValuesIn(kBadArguments), CaseName{});

}  // namespace
}  // namespace kestovan
