// The headless device where the program waits: for an input alone, its
// clock runs on at once to the input's tick or to the tick limit, for the
// clock to change, to the next tick, every tick on the way ending as it would
// poll by poll; and a whole run shows, tick for tick, what it shows poll by
// poll.
#include "platform/headless/headless_device.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string_view>
#include <utility>
#include <vector>

#include "game/program.h"
#include "platform/screen/keys.h"
#include "support/case_name.h"

namespace kestovan {
namespace {

using testing::CaseName;

constexpr std::uint32_t kWaitFrom = 3;  // the tick the wait begins in

struct RunOnCase {
  const char* name;
  std::optional<std::uint32_t> keyTick;
  std::optional<std::uint32_t> tickLimit;
  // A key scheduled from onTickEnd as this tick ends, for that tick.
  std::optional<std::uint32_t> keyAsTickEnds;
  bool toldInOneCall;  // onStillTicksEnd set
  std::uint32_t ranTo;
  std::size_t calls;  // telling ticks kWaitFrom + 1 .. ranTo
};

const RunOnCase kRunOnCases[]{
    {"ToTheNextKeyTickByTick", 100, std::nullopt, std::nullopt, false, 100, 97},
    {"ToTheNextKeyInOneCall", 100, std::nullopt, std::nullopt, true, 100, 1},
    {"ToTheTickLimit", std::nullopt, 50, std::nullopt, true, 50, 1},
    {"ToTheKeyBeforeTheLimit", 30, 50, std::nullopt, false, 30, 27},
    {"ToAKeyScheduledAsATickEnds", 100, std::nullopt, 10, false, 10, 7},
    {"OnePollWhereNothingWillCome", std::nullopt, std::nullopt, std::nullopt, false, kWaitFrom, 0},
};

void PrintTo(const RunOnCase& c, std::ostream* out) { *out << c.name; }

class RunOnTest : public ::testing::TestWithParam<RunOnCase> {};

TEST_P(RunOnTest, EndsEveryTickOnTheWayAsPollsWould) {
  const RunOnCase& c = GetParam();
  HeadlessDevice device;
  if (c.keyTick) device.scheduleKey(*c.keyTick, keys::kEnter);
  if (c.tickLimit) device.setTickLimit(*c.tickLimit);
  const Picture picture;
  device.show(picture);
  std::vector<std::uint32_t> told;
  std::size_t calls = 0;
  device.onTickEnd = [&](std::uint32_t tick, const Picture& shown) {
    EXPECT_EQ(&shown, &picture);
    told.push_back(tick);
    ++calls;
    if (tick == c.keyAsTickEnds) device.scheduleKey(tick, keys::kEsc);
  };
  if (c.toldInOneCall) {
    device.onStillTicksEnd = [&](std::uint32_t first, std::uint32_t last, const Picture& shown) {
      EXPECT_EQ(&shown, &picture);
      for (std::uint32_t tick = first; tick <= last; ++tick) told.push_back(tick);
      ++calls;
    };
  }
  // Into the middle of the tick the wait begins in.
  for (std::uint32_t step = 0; step < kWaitFrom * HeadlessDevice::kStepsPerTick + 5; ++step) device.idle();
  told.clear();
  calls = 0;

  device.idleUntilInput();

  EXPECT_EQ(device.elapsedTicks(), c.ranTo);
  std::vector<std::uint32_t> expected;
  for (std::uint32_t tick = kWaitFrom + 1; tick <= c.ranTo; ++tick) expected.push_back(tick);
  EXPECT_EQ(told, expected);
  EXPECT_EQ(calls, c.calls);
  if (c.ranTo == c.tickLimit) {
    EXPECT_THROW(device.idleUntilInput(), TickLimitReached);
  }
}

INSTANTIATE_TEST_SUITE_P(Waits, RunOnTest, ::testing::ValuesIn(kRunOnCases), CaseName{});

TEST(NextTickTest, TheRestOfTheTickPassesAtOnceUpToTheTickLimit) {
  HeadlessDevice device;
  device.setTickLimit(kWaitFrom + 1);
  const Picture picture;
  device.show(picture);
  std::vector<std::uint32_t> told;
  device.onTickEnd = [&](std::uint32_t tick, const Picture&) { told.push_back(tick); };
  for (std::uint32_t step = 0; step < kWaitFrom * HeadlessDevice::kStepsPerTick + 5; ++step) device.idle();
  told.clear();

  device.idleUntilNextTick();
  EXPECT_EQ(device.elapsedTicks(), kWaitFrom + 1);
  EXPECT_EQ(told, std::vector<std::uint32_t>{kWaitFrom + 1});
  EXPECT_THROW(device.idleUntilNextTick(), TickLimitReached);
}

// The headless device, its clock stepped poll by poll through every wait.
class PollByPoll final : public Device {
 public:
  explicit PollByPoll(HeadlessDevice& headless) : headless_(headless) {}
  std::uint32_t timerTicks() override { return headless_.timerTicks(); }
  std::optional<Input> nextInput() override { return headless_.nextInput(); }
  void idle() override { headless_.idle(); }
  void show(const Picture& picture) override { headless_.show(picture); }
  void ending(const Picture& lastPicture) override { headless_.ending(lastPicture); }
  void bell() override { headless_.bell(); }

 private:
  HeadlessDevice& headless_;
};

// What a run showed at the end of each tick.
struct Shown {
  std::uint32_t tick = 0;
  std::uint64_t generation = 0;
  std::size_t contents = 0;  // a digest of the pixels and cells
  friend bool operator==(const Shown&, const Shown&) = default;
};

enum class Waits : std::uint8_t { RunOn, PollByPoll };

std::vector<Shown> shownBy(Waits waits) {
  HeadlessDevice device;
  // The title's key, a long wait at the menu, the instructions and their
  // key, then the game and Esc.
  for (const auto& [tick, key] :
       {std::pair{40U, keys::kEnter}, {2000U, keys::character('1')}, {2600U, keys::kEnter}, {2700U, keys::kEsc}}) {
    device.scheduleKey(tick, key);
  }
  std::vector<Shown> shown;
  device.onTickEnd = [&](std::uint32_t tick, const Picture& picture) {
    const std::string_view pixels(reinterpret_cast<const char*>(picture.pixels.data()), picture.pixels.size());
    const std::string_view cells(reinterpret_cast<const char*>(picture.cells.data()), sizeof picture.cells);
    shown.push_back(
        {tick, picture.generation, std::hash<std::string_view>{}(pixels) ^ std::hash<std::string_view>{}(cells)*31});
  };
  PollByPoll pollByPoll(device);
  runKestovan(waits == Waits::RunOn ? static_cast<Device&>(device) : pollByPoll);
  shown.push_back({device.elapsedTicks(), 0, 0});
  return shown;
}

TEST(RunOnProgramTest, ShowsTickForTickWhatAPollByPollRunShows) {
  const std::vector<Shown> ranOn = shownBy(Waits::RunOn);
  const std::vector<Shown> polled = shownBy(Waits::PollByPoll);
  ASSERT_GT(polled.size(), 2700u);
  EXPECT_TRUE(ranOn == polled);
}

}  // namespace
}  // namespace kestovan
