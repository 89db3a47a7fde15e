#include "platform/web/web_device.h"

#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <span>

#include "platform/screen/picture_render.h"
#include "platform/shared/bell_voice.h"

// The device's side in the page's JavaScript (web_device.js).
extern "C" {
void kestovan_web_listen();
void kestovan_web_stop();
void kestovan_web_paint(const std::uint32_t* rgba, int width, int height, std::uint32_t tick, int blinkShown);
void kestovan_web_set_bell(const float* samples, int count, int samplesPerSecond);
void kestovan_web_ring();
void kestovan_web_took_input(std::uint32_t tick, int kind, int character, int scanCode);
char* kestovan_web_fetch_text(const char* name, int* fetched);
void kestovan_web_ended(int ending, const char* reason);
}

namespace kestovan::web {

namespace {

// The device that the page's key events go to.
WebDevice* listening = nullptr;

constexpr int kBellSamplesPerSecond = 48000;
constexpr double kBellSeconds = 0.4;  // the beep and its fading out, at least

std::vector<float> beepSamples() {
  BellVoice voice(kBellSamplesPerSecond);
  std::vector<float> samples(static_cast<std::size_t>(kBellSeconds * kBellSamplesPerSecond));
  voice.ring();
  voice.fill(samples);
  return samples;
}

// 0x00RRGGBB pixels as the canvas's RGBA bytes, in place.
void toCanvasBytes(std::span<std::uint32_t> pixels) {
  constexpr std::uint32_t kOpaque = 0xFF000000;
  for (std::uint32_t& pixel : pixels) {
    pixel = kOpaque | (pixel & 0xFF) << 16 | (pixel & 0xFF00) | (pixel >> 16 & 0xFF);
  }
}

double startSecondsOfDay(std::optional<std::uint32_t> startCentiseconds) {
  if (!startCentiseconds) return localSecondsOfDay(std::chrono::system_clock::now());
  return secondsOfDayAtTick(ticksAtTimeOfDay(*startCentiseconds));
}

}  // namespace

WebDevice::WebDevice(std::optional<std::uint32_t> startCentiseconds)
    : start_(MonotonicClock::now()),
      clock_(startSecondsOfDay(startCentiseconds), start_),
      startTicks_(clock_.ticksAt(start_)),
      pixels_(static_cast<std::size_t>(kTextPictureWidth) * kTextPictureHeight) {
  const std::vector<float> beep = beepSamples();
  kestovan_web_set_bell(beep.data(), static_cast<int>(beep.size()), kBellSamplesPerSecond);
  listening = this;
  kestovan_web_listen();
}

WebDevice::~WebDevice() {
  kestovan_web_stop();
  listening = nullptr;
}

void WebDevice::schedule(std::uint32_t tick, Input input) { scheduled_.add(tick, input); }

std::uint32_t WebDevice::timerTicks() { return clock_.ticksAt(MonotonicClock::now()); }

std::uint32_t WebDevice::elapsedTicks() { return (timerTicks() + kTicksPerDay - startTicks_) % kTicksPerDay; }

std::optional<Input> WebDevice::nextInput() {
  const std::uint32_t elapsed = elapsedTicks();
  std::optional<Input> input = scheduled_.takeDue(elapsed);
  if (!input && !pressed_.empty() && pressed_.front().pressedAtTick < elapsed) {
    input = pressed_.front().input;
    pressed_.pop_front();
  }
  if (!input) return std::nullopt;
  pacer_.inputHandedOut();
  kestovan_web_took_input(elapsed, static_cast<int>(input->kind), input->key.character, input->key.scanCode);
  return input;
}

void WebDevice::idle() {
  if (!pacer_.waits(timerTicks(), picture_ == nullptr ? 0 : picture_->generation)) return;
  if (paintPending()) paint(*picture_, blinkPhaseNow());
  const int wait_ms = millisecondsUntil(MonotonicClock::now(), nextWakeUp());
  if (wait_ms > 0) emscripten_sleep(static_cast<unsigned>(wait_ms));
}

void WebDevice::ending(const Picture& lastPicture) {
  paint(lastPicture, blinkPhaseNow());
  ended_ = true;
}

void WebDevice::bell() { kestovan_web_ring(); }

PageKeyDown WebDevice::keyDown(const DomKeyEvent& event) {
  const PageKeyDown down = pageKeyDown(event);
  if (const auto* input = std::get_if<Input>(&down.meaning); input != nullptr && !ended_) {
    pressed_.push_back({*input, elapsedTicks()});
  }
  return down;
}

BlinkPhase WebDevice::blinkPhaseNow() const { return blinkPhaseAt(start_, MonotonicClock::now()); }

bool WebDevice::paintPending() const {
  if (picture_ == nullptr || ended_) return false;
  const bool blinkChanged = picture_->mode == DisplayMode::Text && blinkPhaseNow() != paintedPhase_;
  return paintedGeneration_ != picture_->generation || blinkChanged;
}

void WebDevice::paint(const Picture& picture, BlinkPhase phase) {
  const int width = renderedWidth(picture);
  const int height = renderedHeight(picture);
  const std::span<std::uint32_t> pixels(pixels_.data(),
                                        static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  renderPicture(picture, phase, pixels);
  toCanvasBytes(pixels);
  kestovan_web_paint(pixels.data(), width, height, elapsedTicks(), phase == BlinkPhase::Shown ? 1 : 0);
  paintedGeneration_ = picture.generation;
  paintedPhase_ = phase;
}

MonotonicClock::time_point WebDevice::nextWakeUp() const {
  const auto now = MonotonicClock::now();
  auto wakeUp = clock_.nextTickAfter(now);
  if (picture_ != nullptr && picture_->mode == DisplayMode::Text) {
    wakeUp = std::min(wakeUp, nextBlinkChangeAfter(start_, now));
  }
  return wakeUp;
}

std::variant<std::string, PageFileError> fetchPageFile(std::string_view name) {
  int fetched = 0;
  const std::unique_ptr<char, decltype(&std::free)> text(kestovan_web_fetch_text(std::string(name).c_str(), &fetched),
                                                         &std::free);
  if (fetched == 0) return PageFileError{text.get()};
  return std::string(text.get());
}

void tellPageEnded(PageEnding ending, std::string_view reason) {
  kestovan_web_ended(static_cast<int>(ending), std::string(reason).c_str());
}

}  // namespace kestovan::web

namespace {

// The bits of kestovan_web_key_down's `flags`, as web_device.js sets them.
enum KeyFlag : int {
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
  const web::DomKeyEvent event{
      code,           key,          held(kShiftKey), held(kCtrlKey), held(kAltKey), held(kMetaKey), held(kAltGraph),
      held(kNumLock), held(kRepeat)};
  const web::PageKeyDown down = web::listening->keyDown(event);
  if (down.owner == web::KeyOwner::Browser) return kLeaveToTheBrowser;
  const auto* command = std::get_if<WindowCommand>(&down.meaning);
  return command != nullptr && *command == WindowCommand::ToggleFullScreen ? kKeepAndToggleFullScreen : kKeep;
}
