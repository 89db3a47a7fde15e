// The inputs a live device holds for the program, and the pacing of its idle
// polls that an input handed out wakes.
#include "platform/shared/live_inputs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

#include "platform/screen/keys.h"
#include "support/case_name.h"

namespace kestovan {
namespace {

using testing::CaseName;

// One thing done to the inputs, and what it must answer.
struct Step {
  enum class Does : std::uint8_t { Arrive, HandOut, IdlePoll };
  Does does;
  std::optional<char> key;  // the key arriving, or the one handed out (none: nothing)
  std::uint32_t ticks = 0;  // what an idle poll finds
  std::uint64_t generation = 0;
  bool waits = false;  // whether the idle poll waits
};

Step arrive(char key) { return {Step::Does::Arrive, key}; }
Step handOut(std::optional<char> key) { return {Step::Does::HandOut, key}; }
Step idlePoll(std::uint32_t ticks, std::uint64_t generation, bool waits) {
  return {Step::Does::IdlePoll, std::nullopt, ticks, generation, waits};
}

struct LiveInputsCase {
  const char* name;
  std::vector<Step> steps;
};
void PrintTo(const LiveInputsCase& c, std::ostream* os) { *os << c.name; }

class LiveInputsTest : public ::testing::TestWithParam<LiveInputsCase> {};

TEST_P(LiveInputsTest, AnswersEachStep) {
  LiveInputs inputs;
  int number = 0;
  for (const Step& step : GetParam().steps) {
    ++number;
    switch (step.does) {
      case Step::Does::Arrive:
        inputs.arrived(Input{InputKind::Key, keys::character(*step.key)});
        EXPECT_FALSE(inputs.empty()) << "step " << number;
        break;
      case Step::Does::HandOut: {
        const std::optional<Input> expected =
            step.key ? std::optional(Input{InputKind::Key, keys::character(*step.key)}) : std::nullopt;
        EXPECT_EQ(inputs.handOut(), expected) << "step " << number;
        break;
      }
      case Step::Does::IdlePoll:
        EXPECT_EQ(inputs.idleWaits(step.ticks, step.generation), step.waits) << "step " << number;
        break;
    }
  }
  EXPECT_TRUE(inputs.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Steps, LiveInputsTest,
    ::testing::Values(LiveInputsCase{"NothingWaitingHandsOutNothing", {handOut(std::nullopt)}},
                      LiveInputsCase{"HandsOutTheOldestFirst",
                                     {arrive('a'), arrive('b'), handOut('a'), arrive('c'), handOut('b'), handOut('c'),
                                      handOut(std::nullopt)}},
                      // A poll right after the program did something is no wait.
                      LiveInputsCase{"TheFirstIdlePollDoesNotWait", {idlePoll(5, 1, false), idlePoll(5, 1, true)}},
                      LiveInputsCase{"ANewTickOrANewPictureDoesNotWait",
                                     {idlePoll(5, 1, false), idlePoll(6, 1, false), idlePoll(6, 2, false),
                                      idlePoll(6, 2, true), idlePoll(6, 2, true)}},
                      // An input only waiting is no change the program saw.
                      LiveInputsCase{"AnInputHandedOutWakesTheNextIdlePollAlone",
                                     {idlePoll(5, 1, false), idlePoll(5, 1, true), arrive('a'), idlePoll(5, 1, true),
                                      handOut('a'), idlePoll(5, 1, false), idlePoll(5, 1, true)}},
                      LiveInputsCase{
                          "NothingHandedOutWakesNothing",
                          {idlePoll(5, 1, false), idlePoll(5, 1, true), handOut(std::nullopt), idlePoll(5, 1, true)}}),
    CaseName{});

}  // namespace
}  // namespace kestovan
