#include "platform/schedule/input_schedule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/screen/keys.h"
#include "support/case_name.h"

namespace kestovan {
namespace {

using testing::CaseName;

// A step of a device's life: a key pressed (or scheduled) at a tick, or a poll
// at a tick that takes what has entered.
struct Step {
  enum class Kind : std::uint8_t { Press, Poll } kind;
  std::uint32_t tick;
  char key = 0;  // of a press
};

Step press(std::uint32_t tick, char key) { return {Step::Kind::Press, tick, key}; }
Step poll(std::uint32_t tick) { return {Step::Kind::Poll, tick}; }

struct QueueCase {
  const char* name;
  std::vector<Step> steps;
  std::string taken;  // the keys the polls took, in order; '.' for a poll that took none
};
void PrintTo(const QueueCase& c, std::ostream* os) { *os << c.name; }

Input keyInput(char key) { return Input{InputKind::Key, keys::character(key)}; }

template <typename Queue, typename Add, typename Take>
std::string run(const std::vector<Step>& steps, Queue& queue, Add add, Take take) {
  std::string taken;
  for (const Step& step : steps) {
    if (step.kind == Step::Kind::Press) {
      add(queue, step.tick, keyInput(step.key));
    } else {
      const std::optional<Input> input = take(queue, step.tick);
      taken += input ? static_cast<char>(input->key.character) : '.';
    }
  }
  return taken;
}

// A key pressed in tick T enters at the first poll of tick T + 1, never in T.
class PressedInputsTest : public ::testing::TestWithParam<QueueCase> {};

TEST_P(PressedInputsTest, HandsOutAKeyFromTheTickAfterItWasPressed) {
  PressedInputs queue;
  const std::string taken = run(
      GetParam().steps, queue, [](PressedInputs& q, std::uint32_t tick, Input input) { q.press(tick, input); },
      [](PressedInputs& q, std::uint32_t tick) { return q.takeEntered(tick); });
  EXPECT_EQ(taken, GetParam().taken);
}

INSTANTIATE_TEST_SUITE_P(
    Presses, PressedInputsTest,
    ::testing::Values(
        QueueCase{"NothingPressed", {poll(0), poll(5)}, ".."},
        QueueCase{"NotInTheTickOfThePress", {press(3, 'a'), poll(3), poll(3)}, ".."},
        QueueCase{"AtTheFirstPollOfTheNextTick", {press(3, 'a'), poll(3), poll(4), poll(4)}, ".a."},
        QueueCase{"LateWhenPolledLater", {press(3, 'a'), poll(9)}, "a"},
        QueueCase{"OneTicksKeysInTheOrderPressed", {press(2, 'a'), press(2, 'b'), poll(3), poll(3), poll(3)}, "ab."},
        QueueCase{"AKeyOfTheNextTickWaits", {press(2, 'a'), press(3, 'b'), poll(3), poll(3), poll(4)}, "a.b"}),
    CaseName{});

// A schedule hands out its inputs from their own tick on, in tick order.
class InputScheduleTest : public ::testing::TestWithParam<QueueCase> {};

TEST_P(InputScheduleTest, HandsOutAnInputFromItsTickOn) {
  InputSchedule schedule;
  const std::string taken = run(
      GetParam().steps, schedule, [](InputSchedule& s, std::uint32_t tick, Input input) { s.add(tick, input); },
      [](InputSchedule& s, std::uint32_t tick) { return s.takeDue(tick); });
  EXPECT_EQ(taken, GetParam().taken);
}

INSTANTIATE_TEST_SUITE_P(
    Schedules, InputScheduleTest,
    ::testing::Values(QueueCase{"NotBeforeItsTick", {press(3, 'a'), poll(2), poll(3), poll(3)}, ".a."},
                      QueueCase{"AddedOutOfOrderTakenInTickOrder",
                                {press(5, 'b'), press(4, 'a'), press(5, 'c'), poll(5), poll(5), poll(5)},
                                "abc"},
                      QueueCase{
                          "OneTicksInputsInTheOrderAdded", {press(1, 'x'), press(1, 'y'), poll(1), poll(1)}, "xy"}),
    CaseName{});

}  // namespace
}  // namespace kestovan
