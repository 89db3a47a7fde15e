/*
 * Checks that a compact store of timed inputs gives back what was put in, and that a schedule
 * built on such a store merges it with inputs added later. Small helpers build inputs at a tick;
 * the table's lists go into the store whole and are compared by reading it from begin to end.
 * Ticks may repeat but not go back.
 */
#include "platform/schedule/compact_inputs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/schedule/input_schedule.h"
#include "platform/screen/keys.h"
#include "support/case_name.h"

namespace kestovan {
namespace {

using testing::CaseName;

ScheduledInput typed(std::uint32_t tick, char c) { return {tick, Input{InputKind::Key, keys::character(c)}}; }
ScheduledInput key(std::uint32_t tick, Key k) { return {tick, Input{InputKind::Key, k}}; }
ScheduledInput modifier(std::uint32_t tick) { return {tick, Input{InputKind::Modifier, {}}}; }

struct CompactCase {
  const char* name;
  std::vector<ScheduledInput> inputs;
};
void PrintTo(const CompactCase& c, std::ostream* os) { *os << c.name; }

class CompactInputsTest : public ::testing::TestWithParam<CompactCase> {};

// Every input reads back as it went in, in its order, at its tick.
TEST_P(CompactInputsTest, GivesBackWhatWasAdded) {
  const std::vector<ScheduledInput>& inputs = GetParam().inputs;
  const CompactInputs compact{std::span<const ScheduledInput>(inputs)};
  EXPECT_EQ(std::vector<ScheduledInput>(compact.begin(), compact.end()), inputs);
  EXPECT_EQ(compact.size(), inputs.size());
  // back() needs a list that isn't empty, and an empty store is expected to give tick 0.
  EXPECT_EQ(compact.lastTick(), inputs.empty() ? 0 : inputs.back().tick);
}

// The steps between ticks in TicksFarApart are 127, 255 - 127 = 128, 16638 - 255 = 16383, and so
// on; 16383 is the largest number 14 bits hold.
INSTANTIATE_TEST_SUITE_P(Inputs, CompactInputsTest,
                         ::testing::Values(CompactCase{"None", {}},
                                           CompactCase{"TypedAtTickZero",
                                                       {typed(0, 'a'), typed(0, '~'), typed(0, ' ')}},
                                           CompactCase{"KeysOfEveryKind",
                                                       {key(0, keys::kSpace), key(2, keys::kEnter), modifier(2),
                                                        key(3, Key{'a', 0x1E}), key(3, Key{0, 0}), typed(3, '"')}},
                                           // 127 ticks fit a byte, 128 need two, the latest tick of all five.
                                           CompactCase{"TicksFarApart",
                                                       {typed(127, 'a'), typed(255, 'b'), typed(16638, 'c'),
                                                        typed(1573040, 'd'), typed(4294967295U, 'e')}}),
                         CaseName{});

TEST(CompactInputsOrderTest, RefusesAnInputBeforeTheLast) {
  CompactInputs inputs{typed(5, 'a')};
  EXPECT_THROW(inputs.push_back(typed(4, 'b')), std::invalid_argument);
  // The refused input must leave the store as it was.
  EXPECT_EQ(inputs.size(), 1U);
}

// A schedule of recorded inputs with more added one by one: tick order, the
// recorded ones first within a tick.
TEST(InputScheduleWithRecordedInputsTest, MergesThemInTickOrder) {
  InputSchedule schedule(CompactInputs{typed(1, 'a'), typed(3, 'c'), typed(3, 'd')});
  schedule.add(3, Input{InputKind::Key, keys::character('e')});
  schedule.add(2, Input{InputKind::Key, keys::character('b')});
  std::string taken;
  // Each tick's inputs are followed by a bar, so a key handed out early or late changes the text.
  // Tick 3 gives c and d, recorded, then e, added.
  for (std::uint32_t tick = 0; tick <= 4; ++tick) {
    while (const std::optional<Input> input = schedule.takeDue(tick)) taken += static_cast<char>(input->key.character);
    taken += '|';
  }
  EXPECT_EQ(taken, "|a|b|cde||");
  EXPECT_FALSE(schedule.pending());
}

}  // namespace
}  // namespace kestovan
