// What the Screen tells its device the program waits for, from the call it
// is in, and where it waits for an input alone.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/headless/headless_device.h"
#include "platform/screen/keys.h"
#include "platform/screen/screen.h"
#include "support/case_name.h"
#include "support/headless_game.h"

namespace kestovan {
namespace {

using testing::CaseName;

// The headless device, hearing what the program waits for and how it idles.
class WaitsHeard final : public Device {
 public:
  // A member, not a base: a call the headless device makes to itself inside idleUntilInput() stays
  // inside it and can't raise idlePolls, so the counters hold what the Screen asked for.
  HeadlessDevice headless;
  std::vector<KeyWait> waits;
  int idlePolls = 0;
  int waitsForTheNextTick = 0;
  int waitsForAnInput = 0;

  std::uint32_t timerTicks() override { return headless.timerTicks(); }
  std::optional<Input> nextInput() override { return headless.nextInput(); }
  void idle() override {
    ++idlePolls;
    headless.idle();
  }
  void idleUntilNextTick() override {
    ++waitsForTheNextTick;
    headless.idleUntilNextTick();
  }
  void idleUntilInput() override {
    ++waitsForAnInput;
    headless.idleUntilInput();
  }
  void show(const Picture& picture) override { headless.show(picture); }
  void ending(const Picture& lastPicture) override { headless.ending(lastPicture); }
  void bell() override { headless.bell(); }
  // Notes the waits in the order told, repeats included, so a test can tell one long wait from two
  // of the same kind. The number range isn't kept.
  void waitingFor(KeyWait wait, NumberRange /*numbers*/) override { waits.push_back(wait); }
};

struct WaitCase {
  const char* name;
  const char* typed;  // a key a tick from tick 1 on: \r Enter, \x03 Ctrl+C
  std::function<void(Screen&)> calls;
  // The whole list is compared, so a wait told once too often fails too.
  std::vector<KeyWait> heard;
};

void PrintTo(const WaitCase& c, std::ostream* out) { *out << c.name; }

void readKeys(Screen& screen, int polls) {
  for (int i = 0; i < polls; ++i) screen.readKey();
}

// Runs the calls until they return, the program ends or the device's clock
// runs on to its tick limit where no key comes.
void runCalls(const std::function<void(Screen&)>& calls, Screen& screen) {
  try {
    // A program that ends, as after Ctrl+C and a key, is as good as a call that returns, so the
    // ending isn't looked at.
    testing::endingOf([&] { calls(screen); });
  } catch (const TickLimitReached&) {
  }
}

// Several polls for one purpose are expected as one wait, while two numbers in a row are two. In
// RedoFromStartIsANewNumber the x is refused, so the same readNumberLine() call starts a second
// Number; in TheErrorStopWaitsForAnyKey Ctrl+C breaks off the entry and the space answers the
// stop.
const WaitCase kWaitCases[] = {
    {"PauseWaitsForAnyKey", " ", [](Screen& s) { s.runCommand("PAUSE"); }, {KeyWait::AnyKey}},
    {"ATimedPauseEndsByItself", "", [](Screen& s) { s.sleepSeconds(1); }, {KeyWait::TimedPause}},
    {"APauseOfNoTimeWaitsForAnyKey", " ", [](Screen& s) { s.sleepSeconds(0); }, {KeyWait::AnyKey}},
    {"KeysReadOnTheTextScreenAreTheMenusChoice", "", [](Screen& s) { readKeys(s, 20); }, {KeyWait::MenuChoice}},
    {"KeysReadOnTheGraphicsScreenAreTheBattlefields",
     "",
     [](Screen& s) {
       s.setGraphicsMode();
       readKeys(s, 20);
     },
     {KeyWait::Battlefield}},
    {"KeysReadWhereOnlyEscMatters",
     "",
     [](Screen& s) {
       s.setGraphicsMode();
       // The caller names the wait here; a plain readKey() on this screen is expected as
       // Battlefield.
       for (int i = 0; i < 20; ++i) s.readKey(KeyWait::EscOnly);
     },
     {KeyWait::EscOnly}},
    {"TheMenuThenTheBattlefield",
     "x",
     [](Screen& s) {
       readKeys(s, 3);
       s.setGraphicsMode();
       readKeys(s, 3);
     },
     {KeyWait::MenuChoice, KeyWait::Battlefield}},
    {"EachNumberIsToldAfresh",
     "45\r50\r",
     [](Screen& s) {
       s.setGraphicsMode();
       s.readNumberLine();
       s.readNumberLine();
       readKeys(s, 3);
     },
     {KeyWait::Number, KeyWait::Number, KeyWait::Battlefield}},
    {"RedoFromStartIsANewNumber",
     "x\r5\r",
     [](Screen& s) {
       s.setGraphicsMode();
       s.readNumberLine();
     },
     {KeyWait::Number, KeyWait::Number}},
    {"TheErrorStopWaitsForAnyKey",
     "\x03 ",
     [](Screen& s) {
       s.setGraphicsMode();
       s.readNumberLine();
     },
     {KeyWait::Number, KeyWait::AnyKey}},
};

class KeyWaitTest : public ::testing::TestWithParam<WaitCase> {};

TEST_P(KeyWaitTest, TheDeviceHearsWhatTheProgramWaitsFor) {
  WaitsHeard device;
  device.headless.setTickLimit(1000);
  // One key a tick: in EachNumberIsToldAfresh the 4, the 5 and Enter come at ticks 1, 2 and 3.
  std::uint32_t tick = 1;
  for (const char c : std::string(GetParam().typed)) device.headless.scheduleKey(tick++, keys::character(c));
  Screen screen(device);
  runCalls(GetParam().calls, screen);
  EXPECT_EQ(device.waits, GetParam().heard);
}

INSTANTIATE_TEST_SUITE_P(Screen, KeyWaitTest, ::testing::ValuesIn(kWaitCases), CaseName{});

// How the Screen lets time pass: one poll at a time, in one go to the next tick, or in one go to
// the next input. A longer wait is right where nothing that happens sooner can matter.
enum class Idling : std::uint8_t { PollByPoll, UntilTheNextTick, UntilAnInput };

struct IdleCase {
  const char* name;
  std::function<void(Screen&)> calls;
  Idling idling;
};

void PrintTo(const IdleCase& c, std::ostream* out) { *out << c.name; }

const IdleCase kIdleCases[] = {
    {"PauseWaitsForItsKey", [](Screen& s) { s.runCommand("PAUSE"); }, Idling::UntilAnInput},
    {"TheMenuWaitsForItsChoice", [](Screen& s) { readKeys(s, 20); }, Idling::UntilAnInput},
    {"NumberEntryWaitsForItsKeys",
     [](Screen& s) {
       s.setGraphicsMode();
       s.readNumberLine();
     },
     Idling::UntilAnInput},
    {"KeysReadBetweenClockReadingsWaitPollByPoll",
     [](Screen& s) {
       // Reading the clock between polls means that time passing matters to the program, so the
       // wait for a key mustn't skip ahead to the next input.
       for (int i = 0; i < 20; ++i) {
         s.readKey();
         s.clockSeconds();
       }
     },
     Idling::PollByPoll},
    {"ATimedPauseWaitsPollByPoll", [](Screen& s) { s.sleepSeconds(1); }, Idling::PollByPoll},
    {"TheClockReadAgainWaitsPollByPoll",
     [](Screen& s) {
       for (int i = 0; i < 20; ++i) s.clockSeconds();
     },
     Idling::PollByPoll},
    {"AWaitForTheClockToChangeWaitsForTheNextTick", [](Screen& s) { s.clockSecondsAfter(s.clockSeconds()); },
     Idling::UntilTheNextTick},
};

class IdleTest : public ::testing::TestWithParam<IdleCase> {};

TEST_P(IdleTest, TheDeviceHearsWhereNothingButAnInputCanChangeWhatComesNext) {
  WaitsHeard device;
  device.headless.setTickLimit(1000);
  // A digit and then Enter give the waiting calls what they need: the pause ends with the 5, and
  // the number entry takes both. The one-second pause is over long before tick 100.
  device.headless.scheduleKey(100, keys::character('5'));
  device.headless.scheduleKey(101, keys::kEnter);
  Screen screen(device);
  runCalls(GetParam().calls, screen);
  const Idling idling = GetParam().idling;
  // Each case expects its own counter above zero and the other two at zero, so a mix of ways
  // fails.
  EXPECT_EQ(device.idlePolls > 0, idling == Idling::PollByPoll);
  EXPECT_EQ(device.waitsForTheNextTick > 0, idling == Idling::UntilTheNextTick);
  EXPECT_EQ(device.waitsForAnInput > 0, idling == Idling::UntilAnInput);
}

INSTANTIATE_TEST_SUITE_P(Screen, IdleTest, ::testing::ValuesIn(kIdleCases), CaseName{});

}  // namespace
}  // namespace kestovan
