#pragma once

#include <SDL.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/screen/device.h"
#include "platform/sdl/bell_player.h"
#include "platform/sdl/gamepads.h"
#include "platform/sdl/key_translation.h"
#include "platform/sdl/presenter.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/window_settings.h"
#include "platform/shared/live_inputs.h"
#include "platform/shared/real_clock.h"

namespace kestovan::sdl {

// Thrown from the device's polls once the window has been closed (or
// destroyed by another program) or the program has been told to stop
// (SIGINT, SIGTERM, SIGHUP): the program ends at once, before anything else
// the player asked for meanwhile.
struct WindowClosed {};

// SDL's video, started and stopped with the device; SIGINT, SIGTERM and
// SIGHUP from then on ask the window to close. Throws WindowClosed when one
// comes while the display has not answered yet.
class SdlVideo {
 public:
  SdlVideo();
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;
  ~SdlVideo() { SDL_Quit(); }
};

// The game's window: the picture stretched to 4:3 and shown as it changes,
// the keyboard and any gamepads, the PC timer on the local time of day, and
// the bell.
//
// Everything runs on the game's thread, inside its polls: show() presents a
// changed picture at most once per display refresh, and idle() sleeps until
// the next timer tick, the next event, or the moment a deferred picture or a
// blink is due, once a poll finds nothing changed since the last idle one;
// idleUntilInput() sleeps the same but for the timer's ticks, which the
// program does not wait for then.
class SdlDevice final : public Device {
 public:
  // Opens the window; throws DisplayUnavailable when there is no display,
  // and WindowClosed when the program is told to stop before the display
  // answers.
  // `changed` hears of what the player changes of the window.
  explicit SdlDevice(const WindowSettings& settings = {}, WindowChanged changed = {});
  SdlDevice(const SdlDevice&) = delete;
  SdlDevice& operator=(const SdlDevice&) = delete;
  // Tells what the player changed of the window and had not been told yet.
  ~SdlDevice() override;

  std::uint32_t timerTicks() override;
  std::optional<Input> nextInput() override;
  void idle() override;
  void idleUntilInput() override;
  void show(const Picture& picture) override;
  void ending(const Picture& lastPicture) override;
  void bell() override {
    if (bell_) bell_->ring();
  }
  void waitingFor(KeyWait wait, NumberRange numbers) override { gamepads_.waitingFor(wait, numbers); }

 private:
  void pumpEvents();
  // The program polls for keys many times in a step of its own; asking SDL
  // (and through it the X server and the pads' devices, a few system calls
  // each time) at most once a millisecond keeps every key as prompt.
  bool pumpDue(MonotonicClock::time_point now) const { return now - lastPump_ >= kPumpInterval; }
  static constexpr std::chrono::milliseconds kPumpInterval{1};
  void handle(const SDL_Event& event);
  void handleKeyDown(const SDL_KeyboardEvent& key);
  void handleWindowEvent(const SDL_WindowEvent& window);
  // Alt+Enter pressed again and again switches once for each pair at most:
  // the switches asked for in one poll are made together.
  void switchFullScreenAsAsked();
  // A size the player gave the window, and full screen or not, are told
  // once they have stood for a moment, not at every step of a drag or a
  // flurry of Alt+Enter.
  void noteResize(Size size);
  void noteFullScreen(WindowMode mode);
  void tellSettledChanges(MonotonicClock::time_point now);
  void saveScreenshot();
  // Tells in the title bar, for a few seconds, what became of a screenshot.
  void showScreenshotNews();
  void readRefreshRate();

  // Presents the picture when it changed (or must be drawn again) and the
  // last present is a refresh ago; otherwise leaves it pending.
  void presentIfDue();
  void present(const Picture& picture, BlinkPhase phase);
  BlinkPhase blinkPhaseNow() const;
  bool presentPending() const;
  // Sleeps, if the pacing of idle polls says so, until `latest` or
  // anything sooner that needs the device.
  void sleepUntil(MonotonicClock::time_point latest);
  MonotonicClock::time_point nextWakeUp(MonotonicClock::time_point latest) const;

  SdlVideo video_;
  WindowHandle window_;
  std::unique_ptr<Presenter> presenter_;
  KeyTranslator keys_;
  Gamepads gamepads_;
  // None when muted. After the gamepads, so that the thread that may still be
  // opening its sound device is joined before they let SDL go.
  std::optional<BellPlayer> bell_;
  LiveInputs inputs_;

  MonotonicClock::time_point start_;
  TickClock clock_;
  MonotonicClock::duration refreshInterval_;

  const Picture* picture_ = nullptr;
  std::optional<std::uint64_t> presentedGeneration_;
  BlinkPhase presentedPhase_ = BlinkPhase::Shown;
  bool redrawNeeded_ = true;
  MonotonicClock::time_point lastPresent_;
  MonotonicClock::time_point lastPump_;

  WindowChanged changed_;
  bool fullScreenSwitchAsked_ = false;
  std::optional<Size> resizedTo_;
  MonotonicClock::time_point resizeSettlesAt_;
  std::optional<WindowMode> switchedTo_;
  MonotonicClock::time_point switchSettlesAt_;

  ScreenshotSaver screenshots_;
  std::optional<MonotonicClock::time_point> titleRestoredAt_;
};

}  // namespace kestovan::sdl
