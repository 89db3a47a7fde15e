#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/screen/device.h"
#include "platform/shared/idle_pacer.h"
#include "platform/shared/input_schedule.h"
#include "platform/shared/pc_timing.h"
#include "platform/web/dom_keys.h"

namespace kestovan::web {

// The game in a web page: the picture painted into the page's canvas, keys
// from the page's keydown events, the PC timer on the browser's time of day
// and performance.now(), and the bell through WebAudio.
//
// idle() gives the time to the browser until the next tick (or the next
// change of the text mode's blink) once a poll finds nothing new since the
// last idle one, and paints a changed picture just before. The program
// sleeps where it stands, in the middle of the game's blocking loops
// (Asyncify), and the page's events are handled meanwhile.
//
// A key enters the keyboard at the first poll of the tick after the one it
// was pressed in, as a key file's keys enter the headless game at their
// tick: the page plays exactly as the headless game does with the keys at
// the ticks the page took them.
class WebDevice final : public Device {
 public:
  // The clock starts at the browser's time of day, or at the beginning of
  // the tick that the given one falls in (hundredths of a second since
  // midnight).
  explicit WebDevice(std::optional<std::uint32_t> startCentiseconds);
  WebDevice(const WebDevice&) = delete;
  WebDevice& operator=(const WebDevice&) = delete;
  ~WebDevice() override;

  // An input that enters the keyboard at `tick` counted from the start, as a
  // key file schedules it; inputs of one tick enter in the order scheduled.
  void schedule(std::uint32_t tick, Input input);

  std::uint32_t timerTicks() override;
  std::optional<Input> nextInput() override;
  void idle() override;
  void show(const Picture& picture) override { picture_ = &picture; }
  void ending(const Picture& lastPicture) override;
  void bell() override;

  // From the page's key handler: what to do with a keydown event.
  PageKeyDown keyDown(const DomKeyEvent& event);

 private:
  struct PendingInput {
    Input input;
    std::uint32_t pressedAtTick;
  };

  std::uint32_t elapsedTicks();
  BlinkPhase blinkPhaseNow() const;
  bool paintPending() const;
  void paint(const Picture& picture, BlinkPhase phase);
  MonotonicClock::time_point nextWakeUp() const;

  MonotonicClock::time_point start_;
  TickClock clock_;
  std::uint32_t startTicks_;

  std::deque<PendingInput> pressed_;
  InputSchedule scheduled_;

  IdlePacer pacer_;

  const Picture* picture_ = nullptr;
  std::optional<std::uint64_t> paintedGeneration_;
  BlinkPhase paintedPhase_ = BlinkPhase::Shown;
  bool ended_ = false;
  std::vector<std::uint32_t> pixels_;
};

// The text of a file beside the page (a name relative to the page's own
// address, on the page's own site), or why it cannot be had.
struct PageFileError {
  std::string reason;
};
std::variant<std::string, PageFileError> fetchPageFile(std::string_view name);

// How the program in the page ended, for the page to say so and offer to
// play again.
enum class PageEnding : std::uint8_t {
  GameOver,     // the game's own ending
  ErrorStop,    // the error stop, after its message and a key
  CannotStart,  // what the page's address asks for cannot be done
  Failure,      // anything else that stopped the program
};
void tellPageEnded(PageEnding ending, std::string_view reason);

}  // namespace kestovan::web
