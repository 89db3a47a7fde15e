#include "platform/web/web_device.h"

#include <emscripten.h>
#include <emscripten/stack.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <span>
#include <utility>

#include "platform/recording/key_names.h"
#include "platform/screen/picture_render.h"
#include "platform/shared/bell_voice.h"
#include "platform/shared/screen_words.h"

// The device's side in the page's JavaScript (web_device.js).
extern "C" {
void kestovan_web_listen();
void kestovan_web_stop();
// `rows` holds `spans` pairs of ints: a first row and a count of rows.
void kestovan_web_paint(const std::uint32_t* rgba, int width, int height, const int* rows, int spans,
                        std::uint32_t tick, int blinkShown);
void kestovan_web_set_bell(const float* samples, int count, int samplesPerSecond);
void kestovan_web_ring();
// Until `milliseconds` have passed (for ever where it is negative) or the
// page wakes the program.
void kestovan_web_sleep(int milliseconds);
// Until the page wakes the program; meanwhile, while the page is shown (its
// being hidden or shown wakes the program), at each change of the blink, the
// first in `blinkIn_ms`, then every `blinkEvery_ms`, the page puts the rows
// [firstRow, firstRow + rows) of the other phase's frame (`shown` or
// `hidden`, `width` pixels wide) into the canvas, and tells it as a picture
// at `tick`. Answers the phase it put last (as blinkShown is).
int kestovan_web_sleep_blinking(const std::uint32_t* shown, const std::uint32_t* hidden, int width, int firstRow,
                                int rows, int blinkShown, std::uint32_t tick, double blinkIn_ms, double blinkEvery_ms);
void kestovan_web_took_input(std::uint32_t tick, int kind, int character, int scanCode);
void kestovan_web_waiting(int wait, std::uint32_t tick);
void kestovan_web_words(const char* words);
void kestovan_web_picture_words(const char* words, int keepEarlier);
char* kestovan_web_key_file(int* size, int* read);
void kestovan_web_watching(std::uint32_t lastKeyTick);
void kestovan_web_ended(int ending, const char* reason, const char* summaryLine, const char* keyFile, int keyFileSize);
// emscripten's own, which sets the C stack's pointer.
void stackRestore(std::uintptr_t level);
}

namespace kestovan::web {

namespace {

// The device that the page's key events go to.
WebDevice* listening = nullptr;

constexpr int kBellSamplesPerSecond = 48000;
constexpr double kBellSeconds = 0.4;  // the beep and its fading out, at least
// The longest sleep while the playing time stands still: the page's events
// wake the program sooner.
constexpr int kLongestSleep_ms = 1000;
// A sleep that only the page's events end.
constexpr int kUntilWoken = -1;

// The page's playing time: the real time at the watcher's speed, standing
// still while the page is hidden or the watcher has paused.
class PlayingTime {
 public:
  // Played time since the last change of settings is real time multiplied: at speed 4, 2 s after
  // the anchor count as 8 s.
  MonotonicClock::time_point at(MonotonicClock::time_point real) const {
    if (stands()) return playedAnchor_;
    return playedAnchor_ + (real - realAnchor_) * speed_;
  }

  // When the playing time reaches `played`; nothing while it stands still.
  std::optional<MonotonicClock::time_point> realAt(MonotonicClock::time_point played) const {
    if (stands()) return std::nullopt;
    // The inverse of `at`: 8 s of play ahead at speed 4 are 2 s of real time. A played moment
    // before the anchor gives the anchor itself.
    return realAnchor_ + std::max(MonotonicClock::duration{}, played - playedAnchor_) / speed_;
  }

  void setSpeed(int speed) {
    change([&] { speed_ = std::max(1, speed); });
  }
  void setPaused(bool paused) {
    change([&] { paused_ = paused; });
  }
  void setHidden(bool hidden) {
    change([&] { hidden_ = hidden; });
  }
  bool paused() const { return paused_; }

 private:
  // Two separate flags, so that showing the page again does not lift the watcher's pause.
  bool stands() const { return paused_ || hidden_; }

  // Moves both anchors to now under the old settings, then applies the new ones. After 10 s at
  // speed 1, a switch to 4 goes on from 10 s; with the setting applied first, those 10 s would be
  // counted again as 40 and the game would jump.
  template <typename Change>
  void change(Change apply) {
    const auto now = MonotonicClock::now();
    playedAnchor_ = at(now);
    realAnchor_ = now;
    apply();
  }

  MonotonicClock::time_point realAnchor_ = MonotonicClock::now();
  MonotonicClock::time_point playedAnchor_ = realAnchor_;
  int speed_ = 1;
  bool paused_ = false;
  bool hidden_ = false;
};

// Built on first use, so the page can set speed or pause before a device exists. The settings
// outlive each device.
PlayingTime& playingTime() {
  static PlayingTime time;
  return time;
}

// The tick the page last asked to watch from, until a run takes it.
std::optional<std::uint32_t> watchRequest;

// Thrown from idle() when the page asks to watch the game again from a tick
// (counted from its start): the run ends there, for a new one.
struct WatchFrom {
  std::uint32_t tick = 0;
};

std::vector<float> beepSamples() {
  BellVoice voice(kBellSamplesPerSecond);
  // 0.4 s at 48000 samples a second are 19200 samples.
  std::vector<float> samples(static_cast<std::size_t>(kBellSeconds * kBellSamplesPerSecond));
  voice.ring();
  voice.fill(samples);
  return samples;
}

// 0x00RRGGBB pixels as the canvas's RGBA bytes, in place.
void toCanvasBytes(std::span<std::uint32_t> pixels) {
  constexpr std::uint32_t kOpaque = 0xFF000000;
  for (std::uint32_t& pixel : pixels) {
    // Swaps red and blue and sets alpha: 0x00112233 becomes 0xFF332211, which little-endian
    // WebAssembly memory holds as the bytes 11 22 33 FF. A second pass would swap the colours
    // back, so it runs once for each rendering.
    pixel = kOpaque | (pixel & 0xFF) << 16 | (pixel & 0xFF00) | (pixel >> 16 & 0xFF);
  }
}

double startSecondsOfDay(std::optional<std::uint32_t> startCentiseconds) {
  if (!startCentiseconds) return localSecondsOfDay(std::chrono::system_clock::now());
  // Going through the tick puts the clock at the very beginning of one, not somewhere inside it.
  return secondsOfDayAtTick(ticksAtTimeOfDay(*startCentiseconds));
}

// A bell, a picture or a key the program sleeps through would come late.
void sleepAtMost(int milliseconds) {
  if (milliseconds > 0) kestovan_web_sleep(milliseconds);
}

}  // namespace

WebDevice::WebDevice(std::optional<std::uint32_t> startCentiseconds, PageKeys keys)
    : keys_(keys),
      start_(MonotonicClock::now()),
      clock_(startSecondsOfDay(startCentiseconds), playingTime().at(start_)),
      frames_(toCanvasBytes) {
  readClock(MonotonicClock::now());
  const std::vector<float> beep = beepSamples();
  kestovan_web_set_bell(beep.data(), static_cast<int>(beep.size()), kBellSamplesPerSecond);
  listening = this;
  kestovan_web_listen();
}

WebDevice::~WebDevice() {
  kestovan_web_stop();
  listening = nullptr;
}

// The count stored by the last readClock, so time moves for the game only when idle is called. A
// loop that polls the ticks without idling would not end.
std::uint32_t WebDevice::timerTicks() { return ticks_; }

void WebDevice::readClock(MonotonicClock::time_point now) { ticks_ = clock_.ticksAt(playingTime().at(now)); }

std::optional<Input> WebDevice::nextInput() { return pressed_.handOut(); }

void WebDevice::idle() {
  endIfWatchAsked();
  // Each reading of the time costs a call out of WebAssembly: one serves
  // until the picture is painted.
  const auto now = MonotonicClock::now();
  readClock(now);
  if (!pressed_.idleWaits(ticks_, picture_ == nullptr ? 0 : picture_->generation)) return;
  paintIfPending(now);
  const std::optional<MonotonicClock::time_point> wakeUp = nextWakeUp(now);
  sleepAtMost(wakeUp ? millisecondsUntil(MonotonicClock::now(), *wakeUp) : kLongestSleep_ms);
  readClock(MonotonicClock::now());
}

void WebDevice::idleUntilInput() {
  endIfWatchAsked();
  const auto now = MonotonicClock::now();
  paintIfPending(now);
  if (pressed_.empty() && picture_ != nullptr && !ended_) {
    if (picture_->mode == DisplayMode::Text && blinkRowsOf(*picture_).count > 0) {
      sleepBlinking(now);
    } else {
      kestovan_web_sleep(kUntilWoken);
    }
  }
  readClock(MonotonicClock::now());
}

void WebDevice::endIfWatchAsked() {
  if (!watchRequest) return;
  const std::uint32_t tick = *watchRequest;
  watchRequest.reset();
  throw WatchFrom{tick};
}

void WebDevice::paintIfPending(MonotonicClock::time_point now) {
  const BlinkPhase phase = blinkPhaseAt(start_, now);
  if (paintPending(phase)) paint(*picture_, phase);
}

// Paints without asking paintPending, since the last picture must be shown whatever was painted
// before. From then on ended_ stops idle from painting and press from queueing.
void WebDevice::ending(const Picture& lastPicture) {
  paint(lastPicture, blinkPhaseAt(start_, MonotonicClock::now()));
  ended_ = true;
}

void WebDevice::bell() { kestovan_web_ring(); }

void WebDevice::waitingFor(KeyWait wait, NumberRange numbers) {
  pad_.waitingFor(wait, numbers);
  kestovan_web_waiting(static_cast<int>(wait), gameTicks());
}

PageKeyDown WebDevice::keyDown(const DomKeyEvent& event) {
  const PageKeyDown down = pageKeyDown(event);
  const auto* input = std::get_if<Input>(&down.meaning);
  if (input == nullptr) return down;
  if (!takesKeys()) return {down.meaning, KeyOwner::Browser};
  press(*input);
  return down;
}

// True for a known name even when press drops the key.
bool WebDevice::pressNamed(std::string_view name) {
  const std::optional<Input> input = inputNamed(name);
  if (input) press(*input);
  return input.has_value();
}

void WebDevice::padPressed(PadButton button) {
  for (const Key key : pad_.pressed(button)) press(Input{InputKind::Key, key});
}

// While the page holds the game paused (its quit question, its Pause) the
// game takes no key, and the page's own controls get the keyboard.
bool WebDevice::takesKeys() const { return !ended_ && keys_ == PageKeys::ToTheGame && !playingTime().paused(); }

void WebDevice::press(const Input& input) {
  if (takesKeys()) pressed_.arrived(input);
}

void WebDevice::tellWords(const Picture& picture) {
  std::string words = screenWords(picture);
  // Blank or unchanged text is not sent again, so a new picture with the same words stays silent.
  if (words == toldWords_) return;
  toldWords_ = std::move(words);
  kestovan_web_words(toldWords_.c_str());
}

void WebDevice::tellPictureWords() {
  for (const PictureWords& told : pictureWords_) {
    kestovan_web_picture_words(told.words.c_str(), told.keep == KeepEarlier::Yes ? 1 : 0);
  }
  pictureWords_.clear();
}

bool WebDevice::paintPending(BlinkPhase phase) const {
  if (picture_ == nullptr || ended_) return false;
  // Only text mode is repainted for a blink; a graphics picture waits for a new generation.
  const bool blinkChanged = picture_->mode == DisplayMode::Text && phase != paintedPhase_;
  return paintedGeneration_ != picture_->generation || blinkChanged;
}

// Finds the first differing row from the top and the last from the bottom; equal rows between them
// are included. Rows 100 to 115 differing give first 100, last 116 and a count of 16. Equal frames
// give a count of 0. Both must have the same size.
WebDevice::RowSpan WebDevice::rowsThatDiffer(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b,
                                             int width) {
  const auto rowWidth = static_cast<std::size_t>(width);
  const int height = static_cast<int>(a.size() / rowWidth);
  const auto differs = [&](int row) {
    const auto from = static_cast<std::ptrdiff_t>(static_cast<std::size_t>(row) * rowWidth);
    return !std::equal(a.begin() + from, a.begin() + from + width, b.begin() + from);
  };
  int first = 0;
  while (first < height && !differs(first)) ++first;
  int last = height;
  while (last > first && !differs(last - 1)) --last;
  return WebDevice::RowSpan{first, last - first};
}

WebDevice::RowSpan WebDevice::blinkRowsOf(const Picture& picture) {
  if (blinkRows_.generation != picture.generation) {
    blinkRows_ = {picture.generation, rowsThatDiffer(frames_.of(picture, BlinkPhase::Shown),
                                                     frames_.of(picture, BlinkPhase::Hidden), renderedWidth(picture))};
  }
  return blinkRows_.rows;
}

void WebDevice::addRowsToPaint(int first, int count) {
  if (count == 0) return;
  const std::size_t spans = rowsToPaint_.size();
  if (spans > 0 && rowsToPaint_[spans - 2] + rowsToPaint_[spans - 1] == first) {
    rowsToPaint_[spans - 1] += count;
  } else {
    rowsToPaint_.insert(rowsToPaint_.end(), {first, count});
  }
}

void WebDevice::findRowsToPaint(const Picture& picture, BlinkPhase phase) {
  rowsToPaint_.clear();
  const bool blinked = picture.mode == DisplayMode::Text && phase != paintedPhase_;
  const bool changed = paintedGeneration_ != picture.generation;
  if (!paintedGeneration_ || picture.mode != paintedMode_ || (blinked && changed)) {
    addRowsToPaint(0, renderedHeight(picture));
  } else if (blinked) {
    const RowSpan rows = blinkRowsOf(picture);
    addRowsToPaint(rows.first, rows.count);
  } else {
    // A change's area is of cells in the text mode, 16 rows of pixels each.
    const int rowsPerUnit = picture.mode == DisplayMode::Text ? kCellHeight : 1;
    std::array<bool, kTextPictureHeight> rowChanged{};
    const bool kept = picture.changesSince(*paintedGeneration_, [&](const PictureArea& area) {
      std::fill(rowChanged.begin() + static_cast<std::ptrdiff_t>(area.top) * rowsPerUnit,
                rowChanged.begin() + static_cast<std::ptrdiff_t>(area.bottom + 1) * rowsPerUnit, true);
    });
    for (int row = 0; row < renderedHeight(picture); ++row) {
      if (!kept || rowChanged[static_cast<std::size_t>(row)]) addRowsToPaint(row, 1);
    }
  }
}

void WebDevice::paint(const Picture& picture, BlinkPhase phase) {
  const std::vector<std::uint32_t>& pixels = frames_.of(picture, phase);
  findRowsToPaint(picture, phase);
  kestovan_web_paint(pixels.data(), renderedWidth(picture), renderedHeight(picture), rowsToPaint_.data(),
                     static_cast<int>(rowsToPaint_.size() / 2), gameTicks(), phase == BlinkPhase::Shown ? 1 : 0);
  if (paintedGeneration_ != picture.generation) tellWords(picture);
  tellPictureWords();
  paintedGeneration_ = picture.generation;
  paintedPhase_ = phase;
  paintedMode_ = picture.mode;
}

void WebDevice::sleepBlinking(MonotonicClock::time_point now) {
  const Picture& picture = *picture_;
  const std::vector<std::uint32_t>& shown = frames_.of(picture, BlinkPhase::Shown);
  const std::vector<std::uint32_t>& hidden = frames_.of(picture, BlinkPhase::Hidden);
  const RowSpan rows = blinkRowsOf(picture);
  const auto firstChange = nextBlinkChangeAfter(start_, now);
  const auto secondChange = nextBlinkChangeAfter(start_, firstChange + std::chrono::milliseconds(1));
  const auto inMilliseconds = [](MonotonicClock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
  };
  const int blinkShown = kestovan_web_sleep_blinking(shown.data(), hidden.data(), renderedWidth(picture), rows.first,
                                                     rows.count, paintedPhase_ == BlinkPhase::Shown ? 1 : 0,
                                                     gameTicks(), inMilliseconds(firstChange - MonotonicClock::now()),
                                                     inMilliseconds(secondChange - firstChange));
  paintedPhase_ = blinkShown == 1 ? BlinkPhase::Shown : BlinkPhase::Hidden;
}

std::optional<MonotonicClock::time_point> WebDevice::nextWakeUp(MonotonicClock::time_point now) const {
  std::optional<MonotonicClock::time_point> wakeUp = playingTime().realAt(clock_.nextTickAfter(playingTime().at(now)));
  if (picture_ != nullptr && picture_->mode == DisplayMode::Text) {
    const auto blinkChange = nextBlinkChangeAfter(start_, now);
    wakeUp = wakeUp ? std::min(*wakeUp, blinkChange) : blinkChange;
  }
  return wakeUp;
}

std::uint32_t awaitWatchRequest() {
  while (!watchRequest) kestovan_web_sleep(kUntilWoken);
  const std::uint32_t tick = *watchRequest;
  watchRequest.reset();
  return tick;
}

std::uint32_t runUntilWatchRequest(const std::function<std::uint32_t()>& run) {
  // A seek is thrown out of the program's sleep, and emscripten's catching of
  // it sets the C stack back to where it stood when the try was last entered,
  // which Asyncify's rewinding of the sleep made the sleep's own depth: set
  // back here, or each seek would leave a game's stack behind it.
  const std::uintptr_t level = emscripten_stack_get_current();
  try {
    return run();
  } catch (const WatchFrom& request) {
    stackRestore(level);
    return request.tick;
  }
}

std::variant<std::string, PageFileError> pageKeyFile() {
  int size = 0;
  int read = 0;
  // Owned from here on, so the bytes are freed even if copying them throws.
  const std::unique_ptr<char, decltype(&std::free)> bytes(kestovan_web_key_file(&size, &read), &std::free);
  std::string text(bytes.get(), static_cast<std::size_t>(size));
  if (read == 0) return PageFileError{std::move(text)};
  return text;
}

void tellWatching(std::uint32_t lastKeyTick) { kestovan_web_watching(lastKeyTick); }

void tellInputTaken(std::uint32_t tick, const Input& input) {
  kestovan_web_took_input(tick, static_cast<int>(input.kind), input.key.character, input.key.scanCode);
}

void tellPageEnded(PageEnding ending, std::string_view reason) {
  // The copy supplies the terminating zero that a string_view need not have, and lives until the
  // call returns.
  kestovan_web_ended(static_cast<int>(ending), std::string(reason).c_str(), "", "", 0);
}

void tellGameEnded(PageEnding ending, std::string_view summaryLine, std::string_view keyFile) {
  // The key file goes with its length and needs no terminator.
  kestovan_web_ended(static_cast<int>(ending), "", std::string(summaryLine).c_str(), keyFile.data(),
                     static_cast<int>(keyFile.size()));
}

}  // namespace kestovan::web

// The page's controls of the playing time and of the game watched.
extern "C" EMSCRIPTEN_KEEPALIVE void kestovan_web_set_speed(int speed) { kestovan::web::playingTime().setSpeed(speed); }
extern "C" EMSCRIPTEN_KEEPALIVE void kestovan_web_set_paused(int paused) {
  kestovan::web::playingTime().setPaused(paused != 0);
}
extern "C" EMSCRIPTEN_KEEPALIVE void kestovan_web_set_hidden(int hidden) {
  kestovan::web::playingTime().setHidden(hidden != 0);
}
// A new request replaces one not yet taken; idle or awaitWatchRequest acts on it later.
extern "C" EMSCRIPTEN_KEEPALIVE void kestovan_web_watch_from(std::uint32_t tick) { kestovan::web::watchRequest = tick; }

namespace {

// The bits of kestovan_web_key_down's `flags`, as web_device.js sets them.
enum KeyFlag : int {
  // Each flag is one bit, so they add up: 33 is Shift held with NumLock on.
  kShiftKey = 1,
  kCtrlKey = 2,
  kAltKey = 4,
  kMetaKey = 8,
  kAltGraph = 16,
  kNumLock = 32,
  kRepeat = 64
};

// What kestovan_web_key_down tells the page's key handler to do, as
// web_device.js reads it.
enum KeyHandling : int { kLeaveToTheBrowser = 0, kKeep = 1, kKeepAndToggleFullScreen = 2 };

}  // namespace

// The page's key handler: the event's code, key and modifiers in, what to do
// with the event out.
extern "C" EMSCRIPTEN_KEEPALIVE int kestovan_web_key_down(const char* code, const char* key, int flags) {
  namespace web = kestovan::web;
  using kestovan::WindowCommand;
  if (web::listening == nullptr) return kLeaveToTheBrowser;
  const auto held = [flags](KeyFlag flag) { return (flags & flag) != 0; };
  // The values follow the order of DomKeyEvent's members. Its code and key only view the page's
  // strings, and the answer keeps neither.
  const web::DomKeyEvent event{
      code,           key,          held(kShiftKey), held(kCtrlKey), held(kAltKey), held(kMetaKey), held(kAltGraph),
      held(kNumLock), held(kRepeat)};
  const web::PageKeyDown down = web::listening->keyDown(event);
  if (down.owner == web::KeyOwner::Browser) return kLeaveToTheBrowser;
  const auto* command = std::get_if<WindowCommand>(&down.meaning);
  return command != nullptr && *command == WindowCommand::ToggleFullScreen ? kKeepAndToggleFullScreen : kKeep;
}

// What the program holds, for the page's tests and whoever looks: the bytes
// malloc has handed out and not had back, and the depth of the C stack.
extern "C" EMSCRIPTEN_KEEPALIVE std::size_t kestovan_web_heap_in_use() {
  return static_cast<std::size_t>(mallinfo().uordblks);
}
extern "C" EMSCRIPTEN_KEEPALIVE std::uintptr_t kestovan_web_stack_in_use() {
  return emscripten_stack_get_base() - emscripten_stack_get_current();
}

// The page's on-screen keys: 1 when `name` is a key's, else 0.
extern "C" EMSCRIPTEN_KEEPALIVE int kestovan_web_press_named(const char* name) {
  namespace web = kestovan::web;
  return web::listening != nullptr && web::listening->pressNamed(name) ? 1 : 0;
}

// The page's gamepad: `button` a kestovan::PadButton; answers the menu's
// choice that South would press now, '1' or '2', for the page to show.
extern "C" EMSCRIPTEN_KEEPALIVE int kestovan_web_pad_pressed(int button) {
  namespace web = kestovan::web;
  using kestovan::PadButton;
  // The range is checked before the cast; a number outside it presses nothing and answers 0.
  if (web::listening == nullptr || button < 0 || button > static_cast<int>(PadButton::Right)) return 0;
  web::listening->padPressed(static_cast<PadButton>(button));
  // Read after the press, so the answer reflects what the button has just changed.
  return web::listening->menuChoice();
}
