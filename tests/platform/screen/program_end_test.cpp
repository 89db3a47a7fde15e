/*
 * Checks the ways a program pauses or ends: the pause command, refused commands, a normal end and
 * a stop on an error. The fixture supplies a screen and a device; keys are scheduled on the device
 * by tick before the call that waits for them, since that call does not return until it has its
 * key. Calls that end the program run inside endingOf, which hands back the exit code and fault.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "keyboard_clock_fixture.h"
#include "platform/screen/keys.h"
#include "platform/screen/screen.h"
#include "support/case_name.h"
#include "support/headless_game.h"

namespace kestovan {
namespace {

using testing::CaseName;
using testing::endingOf;
using testing::KeyboardClockTest;

TEST_F(KeyboardClockTest, PauseShowsItsPromptAndConsumesOneKey) {
  screen.locate(23, 1);
  device.scheduleKey(10, keys::character('1'));
  screen.runCommand("PAUSE");
  // The prompt starts at the cursor, and the cursor then moves to the start of the next row. The
  // empty readKey shows that the key was not left over.
  EXPECT_EQ(textModeRow(23), "Press any key to continue . . .");
  EXPECT_EQ(screen.cursorRow(), 24);
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_EQ(screen.readKey(), "");
}

struct RefusedCommand {
  const char* name;
  std::string command;
};
void PrintTo(const RefusedCommand& c, std::ostream* os) { *os << c.name; }

class RefusedCommandTest : public KeyboardClockTest, public ::testing::WithParamInterface<RefusedCommand> {};

TEST_P(RefusedCommandTest, StopsWithIllegalFunctionCall) {
  // An error stop waits for a key, so one must already be scheduled.
  device.scheduleKey(1, keys::kEnter);
  const auto ended = endingOf([&] { screen.runCommand(GetParam().command); });
  ASSERT_TRUE(ended.has_value());
  EXPECT_EQ(ended->exitCode, 1);
  EXPECT_EQ(ended->fault, "Illegal function call");
}

INSTANTIATE_TEST_SUITE_P(Commands, RefusedCommandTest,
                         ::testing::Values(RefusedCommand{"AnotherProgram", "DIR"},
                                           RefusedCommand{"TooLong", "PAUSE" + std::string(120, ' ')},
                                           RefusedCommand{"Empty", ""}),
                         CaseName{});

TEST_F(KeyboardClockTest, EndProgramLeavesAnEmptyTextScreenAndExitCodeZero) {
  screen.setGraphicsMode();
  screen.setPixel(10, 10, 15);
  const auto ended = endingOf([&] { screen.endProgram(); });
  ASSERT_TRUE(ended.has_value());
  EXPECT_EQ(ended->exitCode, 0);
  EXPECT_EQ(screen.mode(), DisplayMode::Text);
  for (int row = 1; row <= kTextRows; ++row) EXPECT_EQ(textModeRow(row), "");
  ASSERT_TRUE(device.lastPicture().has_value());
  // Nothing here shows the drawing explicitly, yet the pixel must have reached the device by the
  // time the program ends.
  EXPECT_EQ(device.lastPicture()->pixel(10, 10), 15);
}

TEST_F(KeyboardClockTest, ErrorStopShowsItsMessageWaitsForAFreshKeyAndFails) {
  screen.locate(5, 10);
  device.scheduleKey(0, keys::kEnter);   // typed ahead: discarded
  device.scheduleKey(40, keys::kEnter);  // ends the wait
  // Colour 40 is refused, which sets off the error stop.
  const auto ended = endingOf([&] { screen.setTextColour(40); });
  ASSERT_TRUE(ended.has_value());
  EXPECT_EQ(ended->exitCode, 1);
  EXPECT_EQ(ended->fault, "Illegal function call");
  // Had the key from tick 0 counted, the wait would have ended before tick 40.
  EXPECT_GE(device.elapsedTicks(), 40u);
  const Picture& shown = *device.lastPicture();
  std::string message;
  for (int column = 1; column <= kTextModeColumns; ++column)
    message += static_cast<char>(shown.cell(6, column).character);
  EXPECT_TRUE(message.starts_with("Illegal function call in module KESTOVAN at address ")) << message;
  // The text before the address is 52 characters long; the address is four digits, a colon and
  // four digits.
  const std::string address = message.substr(52, 9);
  EXPECT_EQ(address.find_first_not_of("0123456789ABCDEF:"), std::string::npos) << address;
  EXPECT_EQ(address[4], ':');
  std::string hint;
  for (int column = 1; column <= 31; ++column) hint += static_cast<char>(shown.cell(7, column).character);
  EXPECT_EQ(hint, "Hit any key to return to system");
  EXPECT_EQ(screen.mode(), DisplayMode::Text);
}

}  // namespace
}  // namespace kestovan
