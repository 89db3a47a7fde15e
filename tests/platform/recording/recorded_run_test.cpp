// A run of the whole program through the stepped device on a stand-in for
// the window, recorded as it goes; the recording, replayed on a headless
// device, must show the same picture at the end of every tick and end the
// same way.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "game/program.h"
#include "game/run_summary.h"
#include "platform/headless/headless_device.h"
#include "platform/recording/key_recorder.h"
#include "platform/recording/key_schedule.h"
#include "platform/recording/stepped_device.h"
#include "platform/screen/keys.h"
#include "support/case_name.h"

namespace kestovan {
namespace {

using testing::CaseName;

// What a picture shows, and how many changes led to it.
struct PictureDigest {
  std::uint64_t generation = 0;
  std::size_t contents = 0;

  friend bool operator==(const PictureDigest&, const PictureDigest&) = default;
};

PictureDigest digestOf(const Picture& picture) {
  const auto bytes = [](const auto& array) {
    return std::string_view(reinterpret_cast<const char*>(array.data()), sizeof array);
  };
  const std::string shown = std::string(bytes(picture.pixels)) + std::string(bytes(picture.palette)) +
                            std::string(bytes(picture.cells)) + static_cast<char>(picture.mode) +
                            static_cast<char>(picture.cursorRow) + static_cast<char>(picture.cursorColumn);
  return {picture.generation, std::hash<std::string>{}(shown)};
}

// A stand-in for the window, on a headless device's clock and keys: a key
// reaches it a few polls after it came, any time in its tick, and now and
// then the program is busy for more than two ticks while the clock runs on.
// While the program waits for an input alone, the clock runs on at once to
// the next key, as a window sleeps until one comes.
class UnevenWindow final : public Device {
 public:
  explicit UnevenWindow(HeadlessDevice& headless) : headless_(headless) {}

  std::uint32_t timerTicks() override { return headless_.timerTicks(); }
  std::optional<Input> nextInput() override {
    ++polls_;
    while (const std::optional<Input> input = headless_.nextInput()) late_.push_back({polls_ + kLatePolls, *input});
    if (late_.empty() || late_.front().dueAt > polls_) return std::nullopt;
    const Input input = late_.front().input;
    late_.pop_front();
    return input;
  }
  void idle() override {
    const int steps = ++idles_ % kBusyEvery == 0 ? kBusySteps : 1;
    for (int step = 0; step < steps; ++step) headless_.idle();
  }
  void idleUntilInput() override {
    if (late_.empty()) {
      headless_.idleUntilInput();
    } else {
      idle();  // a key on its way arrives whatever the program waits for
    }
  }
  void show(const Picture& picture) override { headless_.show(picture); }
  void ending(const Picture& lastPicture) override { headless_.ending(lastPicture); }
  void bell() override { headless_.bell(); }

 private:
  static constexpr std::uint64_t kLatePolls = 3;
  static constexpr std::uint64_t kBusyEvery = 97;
  static constexpr int kBusySteps = 40;  // of the 16 of a tick

  struct LateInput {
    std::uint64_t dueAt;
    Input input;
  };

  HeadlessDevice& headless_;
  std::deque<LateInput> late_;
  std::uint64_t polls_ = 0;
  std::uint64_t idles_ = 0;
};

// Notes the picture the program showed at the end of every tick of the
// device it is given, and passes everything on.
class TickPictures final : public Device {
 public:
  explicit TickPictures(Device& device) : device_(device) {}

  std::vector<PictureDigest> digests;

  std::uint32_t timerTicks() override { return device_.timerTicks(); }
  std::optional<Input> nextInput() override { return device_.nextInput(); }
  void idle() override {
    noteTicksOf([this] { device_.idle(); });
  }
  void idleUntilNextTick() override {
    noteTicksOf([this] { device_.idleUntilNextTick(); });
  }
  void idleUntilInput() override {
    noteTicksOf([this] { device_.idleUntilInput(); });
  }
  void show(const Picture& picture) override {
    shown_ = &picture;
    device_.show(picture);
  }
  void ending(const Picture& lastPicture) override { device_.ending(lastPicture); }
  void bell() override { device_.bell(); }

 private:
  // The picture at the end of each tick that `wait` lets pass, which is the
  // one it leaves: nothing changes it meanwhile.
  template <typename Wait>
  void noteTicksOf(Wait wait) {
    const std::uint32_t before = device_.timerTicks();
    wait();
    const std::uint32_t passed = (device_.timerTicks() + kTicksPerDay - before) % kTicksPerDay;
    if (shown_ != nullptr) digests.insert(digests.end(), passed, digestOf(*shown_));
  }

  Device& device_;
  const Picture* shown_ = nullptr;
};

struct RunSeen {
  std::vector<PictureDigest> ticks;
  std::string summary;
};

// Runs the program on `device` until it ends or the headless device's tick
// limit is reached; `clock` counts the ticks.
RunSeen runProgram(Device& device, const std::function<std::uint32_t()>& clock,
                   KeyboardWatcher* keyboardWatcher = nullptr) {
  TickPictures pictures(device);
  FrameCounter frames;
  try {
    runKestovan(pictures, &frames, keyboardWatcher);
  } catch (const TickLimitReached&) {
  }
  return {pictures.digests, summaryLine(frames.summaryAt(clock()))};
}

struct PressedKeys {
  const char* name;
  std::uint32_t startCentiseconds;
  std::function<std::vector<ScheduledInput>()> pressed;  // at ticks of the window's clock
  std::uint32_t tickLimit;
  const char* recordingHolds;  // a line the recording must have
};

void PrintTo(const PressedKeys& c, std::ostream* os) { *os << c.name; }

class RecordedRunTest : public ::testing::TestWithParam<PressedKeys> {};

TEST_P(RecordedRunTest, ReplaysHeadlessTickForTick) {
  HeadlessDevice headless(ticksAtTimeOfDay(GetParam().startCentiseconds));
  for (const ScheduledInput& input : GetParam().pressed()) headless.schedule(input.tick, input.input);
  headless.setTickLimit(GetParam().tickLimit);
  UnevenWindow window(headless);
  SteppedDevice stepped(window);
  std::string recording = startLine(stepped.startTicks()) + "\n";
  KeyRecorder recorder([&stepped] { return stepped.elapsedTicks(); },
                       [&recording](std::string_view line) { recording += std::string(line) + "\n"; });
  const RunSeen recorded = runProgram(
      stepped, [&stepped] { return stepped.elapsedTicks(); }, &recorder);

  const auto parsed = parseKeySchedule(recording);
  ASSERT_TRUE(std::holds_alternative<KeySchedule>(parsed)) << recording;
  const KeySchedule& schedule = std::get<KeySchedule>(parsed);
  HeadlessDevice replay(ticksAtTimeOfDay(*schedule.startCentiseconds));
  for (const ScheduledInput& input : schedule.inputs) replay.schedule(input.tick, input.input);
  replay.setTickLimit(GetParam().tickLimit);
  const RunSeen replayed = runProgram(replay, [&replay] { return replay.elapsedTicks(); });

  EXPECT_NE(recording.find(GetParam().recordingHolds), std::string::npos) << recording;
  EXPECT_EQ(replayed.summary, recorded.summary);
  for (std::size_t tick = 0; tick < std::min(recorded.ticks.size(), replayed.ticks.size()); ++tick) {
    ASSERT_EQ(replayed.ticks[tick], recorded.ticks[tick]) << "at the end of tick " << tick << "\n" << recording;
  }
  ASSERT_EQ(replayed.ticks.size(), recorded.ticks.size()) << recorded.summary;
}

ScheduledInput pressed(std::uint32_t tick, Key key) { return {tick, Input{InputKind::Key, key}}; }
ScheduledInput modifierAt(std::uint32_t tick) { return {tick, Input{InputKind::Modifier, {}}}; }

using keys::character;

// The title, the menu, then `key` every `keyEvery` ticks and Shift alone
// every `modifierEvery` ticks from tick 20 to `lastTick`: keys come during
// every pause of the game, the tank's before its ray and the lost game's.
std::vector<ScheduledInput> steadyPresses(Key key, std::uint32_t keyEvery, std::uint32_t modifierEvery,
                                          std::uint32_t lastTick) {
  std::vector<ScheduledInput> inputs{pressed(2, keys::kSpace), pressed(6, character('2'))};
  for (std::uint32_t tick = 20; tick <= lastTick; ++tick) {
    if (tick % keyEvery == 0) inputs.push_back(pressed(tick, key));
    if (tick % modifierEvery == 0) inputs.push_back(modifierAt(tick));
  }
  return inputs;
}

const PressedKeys kPressedKeys[] = {
    {"AShotAndABurstWhileItFlies", 8 * kCentisecondsPerHour,
     [] {
       std::vector<ScheduledInput> inputs{
           pressed(3, keys::kSpace),    pressed(9, character('2')),  pressed(30, keys::kF1),
           pressed(36, character('9')), pressed(37, character('0')), pressed(40, keys::kEnter),
           pressed(44, character('3')), pressed(45, character('0')), pressed(47, keys::kEnter)};
       for (const char c : std::string_view("burst")) inputs.push_back(pressed(52, character(c)));
       inputs.push_back(pressed(140, keys::kEsc));
       return inputs;
     },
     400, "\n53 b\n"},
    {"NumberEntryTypedAheadAndBroken", 23 * kCentisecondsPerHour,
     [] {
       return std::vector<ScheduledInput>{pressed(0, keys::kSpace),    pressed(0, character('2')),
                                          pressed(30, keys::kF1),      pressed(30, character('4')),
                                          pressed(31, character('5')), pressed(35, keys::kEnter),
                                          pressed(36, character('7')), pressed(38, keys::kCtrlC),
                                          pressed(38, character('y')), pressed(45, character('z'))};
     },
     400, "Ctrl+C"},
    {"KeysAndShiftThroughALostGame", 12 * kCentisecondsPerHour,
     [] { return steadyPresses(character('x'), 7, 5, 6000); }, 8000, " Modifier\n"},
    {"AKeyEveryTickThroughALostGame", 18 * kCentisecondsPerHour + 4321,
     [] { return steadyPresses(keys::functionKey(2), 1, 1000000, 6000); }, 8000, " Modifier\n"},
};

INSTANTIATE_TEST_SUITE_P(Games, RecordedRunTest, ::testing::ValuesIn(kPressedKeys), CaseName{});

}  // namespace
}  // namespace kestovan
