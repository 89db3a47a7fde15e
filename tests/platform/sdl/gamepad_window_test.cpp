// A game in the window played by a gamepad: a virtual controller of SDL's,
// its buttons pressed when the game waits for them, on a display of its own
// (an Xvfb that no other test shares). The keys the game took, recorded as the window's recorder
// records them, replay headless to the same summary line, as typed keys do.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "game/program.h"
#include "game/run_summary.h"
#include "platform/headless/headless_device.h"
#include "platform/recording/key_recorder.h"
#include "platform/recording/key_schedule.h"
#include "platform/recording/stepped_device.h"
#include "platform/screen/keys.h"
#include "platform/sdl/sdl_device.h"

namespace kestovan {
namespace {

// A controller that exists only in SDL, with a mapping that gives its
// buttons the game controller API's names.
class VirtualPad {
 public:
  VirtualPad() { plugIn(); }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;
  ~VirtualPad() { unplug(); }

  void plugIn() {
    index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 0, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index_, 0) << SDL_GetError();
    char guid[33];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index_), guid, sizeof guid);
    const std::string mapping =
        std::string(guid) + ",a virtual pad,a:b0,b:b1,back:b4,start:b6,dpup:b11,dpdown:b12,dpleft:b13,dpright:b14,";
    ASSERT_GE(SDL_GameControllerAddMapping(mapping.c_str()), 0) << SDL_GetError();
    joystick_ = SDL_JoystickOpen(index_);
    ASSERT_NE(joystick_, nullptr) << SDL_GetError();
  }

  void unplug() {
    if (joystick_ == nullptr) return;
    SDL_JoystickClose(joystick_);
    SDL_JoystickDetachVirtual(index_);
    joystick_ = nullptr;
  }

  void set(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? SDL_PRESSED : SDL_RELEASED);
  }

  // Whether the window has opened the pad as a game controller: SDL tells
  // only an opened controller's buttons.
  bool opened() const { return SDL_GameControllerFromInstanceID(SDL_JoystickInstanceID(joystick_)) != nullptr; }

  // Whether SDL has looked at the pad since `button` was set to `down`: it
  // tells of a virtual pad's change only then, and of none that was undone
  // before it looked.
  bool seen(SDL_GameControllerButton button, bool down) const {
    return (SDL_JoystickGetButton(joystick_, button) == SDL_PRESSED) == down;
  }

 private:
  int index_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};

// A button pressed once the game has told its device of its `wait`th wait
// (counted from 1); none unplugs the pad and plugs it back in.
struct PadStep {
  int wait;
  std::optional<SDL_GameControllerButton> button;
};

// Between the Screen and the window's device: presses the pad's buttons as
// the steps say, once the window has opened the pad, each until SDL has seen
// it pressed and a few idle polls more, and the next once SDL has seen it
// released.
class PadPlayer final : public Device {
 public:
  PadPlayer(Device& inner, VirtualPad& pad, std::vector<PadStep> steps)
      : inner_(inner), pad_(pad), steps_(std::move(steps)) {}

  std::vector<KeyWait> waits;
  bool done() const { return next_ == steps_.size(); }

  std::uint32_t timerTicks() override { return inner_.timerTicks(); }
  std::optional<Input> nextInput() override { return inner_.nextInput(); }
  void show(const Picture& picture) override { inner_.show(picture); }
  void ending(const Picture& lastPicture) override { inner_.ending(lastPicture); }
  void bell() override { inner_.bell(); }
  void waitingFor(KeyWait wait, NumberRange numbers) override {
    waits.push_back(wait);
    inner_.waitingFor(wait, numbers);
  }

  void idle() override {
    constexpr int kHeldPolls = 4;
    // A pad the game never hears fails the test instead of hanging it.
    constexpr std::uint32_t kLongestGame = 100 * HeadlessDevice::kStepsPerTick * 18;
    if (++idlePolls_ > kLongestGame) {
      throw std::runtime_error("the game did not end within 100 seconds: at step " + std::to_string(next_ + 1) +
                               " of " + std::to_string(steps_.size()) + ", after " + std::to_string(waits.size()) +
                               " waits");
    }
    inner_.idle();
    if (held_ && pad_.seen(*held_, true) && --heldPolls_ <= 0) {
      pad_.set(*held_, false);
      released_ = held_;
      held_.reset();
      heldPolls_ = kHeldPolls;
    }
    if (released_ && pad_.seen(*released_, false)) released_.reset();
    if (held_ || released_ || !pad_.opened() || done() || steps_[next_].wait != static_cast<int>(waits.size()) ||
        --heldPolls_ > 0) {
      return;
    }
    const PadStep& step = steps_[next_++];
    heldPolls_ = kHeldPolls;
    if (step.button) {
      pad_.set(*step.button, true);
      held_ = step.button;
    } else {
      pad_.unplug();
      pad_.plugIn();
    }
  }

 private:
  Device& inner_;
  VirtualPad& pad_;
  std::vector<PadStep> steps_;
  std::size_t next_ = 0;
  std::optional<SDL_GameControllerButton> held_;
  std::optional<SDL_GameControllerButton> released_;
  int heldPolls_ = 4;
  std::uint32_t idlePolls_ = 0;
};

// The frames, and the shots as typed.
class ShotsSeen final : public GameWatcher {
 public:
  FrameCounter frames;
  std::vector<std::pair<float, float>> shots;

  void frameEnded(const GameState& state) override { frames.frameEnded(state); }
  void rockLaunched(float /*wind*/, float angleDegrees, float velocity) override {
    shots.emplace_back(angleDegrees, velocity);
  }
};

std::string headlessSummary(std::string_view keyFile) {
  auto parsed = parseKeySchedule(keyFile);
  if (const auto* error = std::get_if<KeyFileError>(&parsed)) return "key file line " + std::to_string(error->line);
  const KeySchedule& schedule = std::get<KeySchedule>(parsed);
  HeadlessDevice device(ticksAtTimeOfDay(*schedule.startCentiseconds));
  for (const ScheduledInput& input : schedule.inputs) device.schedule(input.tick, input.input);
  device.setTickLimit(100000);
  FrameCounter frames;
  runKestovan(device, &frames);
  return summaryLine(frames.summaryAt(device.elapsedTicks()));
}

TEST(GamepadWindowTest, APadPlaysAGameThatReplaysAsTypedKeys) {
  constexpr auto kSouth = SDL_CONTROLLER_BUTTON_A;
  constexpr auto kStart = SDL_CONTROLLER_BUTTON_START;
  constexpr auto kRight = SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
  constexpr auto kUp = SDL_CONTROLLER_BUTTON_DPAD_UP;
  sdl::WindowSettings settings;
  settings.sound = sdl::Sound::Muted;
  sdl::SdlDevice window(settings);
  VirtualPad pad;
  SteppedDevice stepped(window);
  // The title, the menu's second choice, F1, 45 and 50 stepped on the d-pad,
  // and Back to quit; the pad unplugged and plugged back in on the way.
  std::vector<PadStep> steps = {
      {1, kSouth}, {2, SDL_CONTROLLER_BUTTON_DPAD_DOWN}, {2, kSouth}, {3, std::nullopt}, {3, kSouth}};
  for (const auto button : {kRight, kRight, kRight, kRight, kUp, kUp, kUp, kUp, kUp, kStart})
    steps.push_back({4, button});
  for (const auto button : {kRight, kRight, kRight, kRight, kRight, kStart}) steps.push_back({5, button});
  steps.push_back({6, SDL_CONTROLLER_BUTTON_BACK});
  PadPlayer player(stepped, pad, steps);

  std::string keyFile = startLine(stepped.startTicks()) + '\n';
  KeyRecorder recorder([&stepped] { return stepped.elapsedTicks(); },
                       [&keyFile](std::string_view line) { keyFile += std::string(line) + '\n'; });
  ShotsSeen seen;
  EXPECT_EQ(runKestovan(player, &seen, &recorder), 0);

  EXPECT_TRUE(player.done());
  EXPECT_EQ(player.waits, (std::vector<KeyWait>{KeyWait::AnyKey, KeyWait::MenuChoice, KeyWait::Battlefield,
                                                KeyWait::Number, KeyWait::Number, KeyWait::Battlefield}));
  EXPECT_EQ(seen.shots, (std::vector<std::pair<float, float>>{{45.0f, 50.0f}}));
  const std::string summary = summaryLine(seen.frames.summaryAt(stepped.elapsedTicks()));
  EXPECT_EQ(summary.substr(0, 13), "outcome=quit ");
  EXPECT_EQ(headlessSummary(keyFile), summary) << keyFile;
}

}  // namespace
}  // namespace kestovan
