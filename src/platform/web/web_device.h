#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/screen/device.h"
#include "platform/shared/blink_frames.h"
#include "platform/shared/gamepad_keys.h"
#include "platform/shared/live_inputs.h"
#include "platform/shared/real_clock.h"
#include "platform/web/dom_keys.h"

namespace kestovan::web {

// Whether words told keep those told before them, or take their place.
enum class KeepEarlier : std::uint8_t { No, Yes };

// Whose keys the game gets: the page's, or, while a recorded game is
// watched, nobody's (the watcher's keys work the page's controls).
enum class PageKeys : std::uint8_t { ToTheGame, Ignored };

// The game in a web page: the picture painted into the page's canvas, keys
// from the page's keydown events, the PC timer on the browser's time of day
// and performance.now(), and the bell through WebAudio.
//
// The timer runs on the page's playing time, which stands still while the
// page is hidden or paused (by the watcher, or by the page while it holds a
// game being played: the game takes no key meanwhile), and runs 1, 2, 4 or
// 8 times as fast as the real time at the watcher's speed.
//
// While a recorded game is watched, idle() ends the run (see
// runUntilWatchRequest) when the page asks to watch it again from a tick.
//
// idle() gives the time to the browser until the next tick or change of the
// text screen's blink, or the next key, once a poll finds nothing new since
// the last idle one, and paints a changed picture just before;
// idleUntilInput() paints it and gives the time until the next key or
// anything else of the page's (a control, the page hidden or shown), the
// page painting the blink meanwhile. The program sleeps where it stands, in
// the middle of the game's blocking loops (Asyncify), and the page's events
// are handled meanwhile.
//
// The page hears what the game waits for, to offer its on-screen keys, and
// the words on the screen whenever a painted picture changes them, for its
// screen reader. Its on-screen keys and a gamepad press the keys they mean
// as a keydown does, so a game played with them records and replays as a
// typed one.
//
// Keys are handed out as they come; the stepped device that runs the game
// over this one gives them their ticks and moves its clock at its own idle
// polls, so this clock need only be read at this device's idle polls.
class WebDevice final : public Device {
 public:
  // The clock starts at the browser's time of day, or at the beginning of
  // the tick that the given one falls in (hundredths of a second since
  // midnight).
  WebDevice(std::optional<std::uint32_t> startCentiseconds, PageKeys keys);
  WebDevice(const WebDevice&) = delete;
  WebDevice& operator=(const WebDevice&) = delete;
  ~WebDevice() override;

  // The game's own tick count, which the page is told beside each picture.
  void countTicksWith(std::function<std::uint32_t()> gameTicks) { gameTicks_ = std::move(gameTicks); }

  std::uint32_t timerTicks() override;
  std::optional<Input> nextInput() override;
  void idle() override;
  void idleUntilInput() override;
  void show(const Picture& picture) override { picture_ = &picture; }
  void ending(const Picture& lastPicture) override;
  void bell() override;
  void waitingFor(KeyWait wait, NumberRange numbers) override;

  // From the page's key handler: what to do with a keydown event.
  PageKeyDown keyDown(const DomKeyEvent& event);
  // From the page's on-screen keys: presses the key a key file names so
  // ("Space", "F1", "7", "Enter", ...); false when the name is no key's.
  bool pressNamed(std::string_view name);
  // From the page's gamepad: presses what `button` means now.
  void padPressed(PadButton button);
  char menuChoice() const { return pad_.menuChoice(); }

  // Words that tell the picture, for the page's screen reader: each reaches
  // the page once, after the screen's own words of the picture it tells (at
  // that picture's painting).
  void tellPictureWords(std::string words, KeepEarlier keep) { pictureWords_.push_back({std::move(words), keep}); }

 private:
  // The program polls the clock all the time, and its long double
  // arithmetic is slow in WebAssembly: it is read once at each idle poll,
  // where the time can have passed, at `now`.
  void readClock(MonotonicClock::time_point now);
  // Ends the run where the page asked to watch the game again.
  static void endIfWatchAsked();
  void paintIfPending(MonotonicClock::time_point now);
  bool takesKeys() const;
  void press(const Input& input);
  void tellWords(const Picture& picture);
  void tellPictureWords();
  std::uint32_t gameTicks() const { return gameTicks_ ? gameTicks_() : 0; }
  // Whether the canvas is behind the picture, or behind the blink in `phase`.
  bool paintPending(BlinkPhase phase) const;
  void paint(const Picture& picture, BlinkPhase phase);
  // Sleeps until the page wakes the program, the page painting the blink's
  // changes after `now` meanwhile from the two frames of the painted picture.
  void sleepBlinking(MonotonicClock::time_point now);
  // When the next tick of the playing time after `now` begins, in real
  // time, or the blink changes; nothing while the playing time stands still.
  std::optional<MonotonicClock::time_point> nextWakeUp(MonotonicClock::time_point now) const;

  PageKeys keys_;
  MonotonicClock::time_point start_;
  TickClock clock_;          // on the playing time
  std::uint32_t ticks_ = 0;  // as the clock was last read
  std::function<std::uint32_t()> gameTicks_;

  LiveInputs pressed_;
  GamepadKeys pad_;
  std::string toldWords_;
  struct PictureWords {
    std::string words;
    KeepEarlier keep;
  };
  std::vector<PictureWords> pictureWords_;  // to be told at the next painting

  const Picture* picture_ = nullptr;
  std::optional<std::uint64_t> paintedGeneration_;
  BlinkPhase paintedPhase_ = BlinkPhase::Shown;
  DisplayMode paintedMode_ = DisplayMode::Text;
  bool ended_ = false;
  // Rows [first, first + count) of a frame.
  struct RowSpan {
    int first = 0;
    int count = 0;
  };
  // The rows of the canvas that painting `picture` in `phase` changes, into
  // rowsToPaint_ (pairs of a first row and a count of rows): every row at the first paint,
  // in a new mode or where a blink and a change come together; else those
  // of the areas changed since the painted generation (Picture::changes),
  // or where the painted generation's two blink phases differ. As the window
  // draws only what changed.
  void findRowsToPaint(const Picture& picture, BlinkPhase phase);
  void addRowsToPaint(int first, int count);
  std::vector<int> rowsToPaint_;
  // The rows where two frames of `width` pixels a row differ, from the first
  // such to the last.
  static RowSpan rowsThatDiffer(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, int width);
  // Those of the two blink phases of `picture`.
  RowSpan blinkRowsOf(const Picture& picture);

  // The canvas's bytes of the picture in each blink phase: a blink that
  // changes nothing else paints only the rows where the two differ.
  BlinkFrames frames_;
  struct {
    std::optional<std::uint64_t> generation;
    RowSpan rows;
  } blinkRows_;  // where the two frames of a generation differ
};

// Until the page asks to watch the game again; the tick to watch it from.
std::uint32_t awaitWatchRequest();

// Runs `run`, a run of a watched game that ends in awaitWatchRequest(), and
// answers the tick the page asks to watch the game from next: the one `run`
// answers, or the one for which the page cut the run short.
std::uint32_t runUntilWatchRequest(const std::function<std::uint32_t()>& run);

// The key file the page's address names (play= or #game=), byte for byte as
// the page read it, or why it cannot be had.
struct PageFileError {
  std::string reason;
};
std::variant<std::string, PageFileError> pageKeyFile();

// The page is watching a recorded game whose last key enters at `lastKeyTick`.
void tellWatching(std::uint32_t lastKeyTick);

// The game took an input at `tick`, counted from its start.
void tellInputTaken(std::uint32_t tick, const Input& input);

// How the program in the page ended, for the page to say so and offer what
// fits.
enum class PageEnding : std::uint8_t {
  GameOver,     // the game's own ending
  ErrorStop,    // the error stop, after its message and a key
  CannotStart,  // what the page's address asks for cannot be done
  Failure,      // anything else that stopped the program
};
void tellPageEnded(PageEnding ending, std::string_view reason);

// A game played or watched to its end: its summary line ("outcome=...
// frames=... ticks=...") and its key file, for the page to offer.
void tellGameEnded(PageEnding ending, std::string_view summaryLine, std::string_view keyFile);

}  // namespace kestovan::web
