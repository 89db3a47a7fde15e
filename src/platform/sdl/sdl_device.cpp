/*
 * Runs the game's window, input and timer inside the calls the program makes, with no event loop
 * of its own. nextInput() and the idle calls pump SDL's events into inputs_, while show() and the
 * idle calls present the picture once it is due. Events mostly just note what has to happen:
 * redrawNeeded_, a switch asked for, or a change with a deadline, which sleepUntil() acts on later
 * and nextWakeUp() wakes for. A close or a stop signal leaves the pump as WindowClosed.
 */
#include "platform/sdl/sdl_device.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/screen/picture_render.h"
#include "platform/sdl/event_wait.h"
#include "platform/sdl/pictures_folder.h"
#include "platform/sdl/quiet_standard_error.h"
#include "platform/sdl/stop_signals.h"
#include "platform/sdl/x11_errors.h"
#include "platform/system/local_time.h"

namespace kestovan::sdl {

namespace {

constexpr const char* kTitle = "KESTOVAN";
constexpr int kAssumedRefreshHz = 60;  // where the display does not tell its own
// How long a resized window keeps its size, or full screen or not stays as
// switched, before it is kept.
constexpr auto kChangeSettles = std::chrono::milliseconds(500);
// How long the title bar tells what became of a screenshot.
constexpr auto kScreenshotNewsShown = std::chrono::seconds(4);
// The longest the window sleeps where the program waits for an input alone:
// a signal to stop, which wakes no wait for events, is seen within it.
constexpr auto kLongestSleep = std::chrono::milliseconds(250);

// Both limits are themselves allowed.
bool fitsTheLimits(Size size) {
  return size.width >= kSmallestWindow.width && size.height >= kSmallestWindow.height &&
         size.width <= kLargestWindow.width && size.height <= kLargestWindow.height;
}

// A variable set to nothing counts as not set.
bool isSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

bool showsWindows(const char* videoDriver) {
  const std::string_view driver = videoDriver == nullptr ? "" : videoDriver;
  return driver != "offscreen" && driver != "dummy" && driver != "evdev";
}

// Gives the variables that are set, for the error message, such as `DISPLAY=:0,
// WAYLAND_DISPLAY=wayland-0`.
std::string displayNames() {
  std::string names;
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    if (!isSet(variable)) continue;
    names += (names.empty() ? "" : ", ") + std::string(variable) + "=" + std::getenv(variable);
  }
  return names;
}

// The first display's area without its panels and docks, or a 4:3 size when SDL cannot tell.
Size desktopSize() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return {1280, 960};
  return {usable.w, usable.h};
}

// SDL copies the pixels; a window without its icon still plays.
void showIcon(SDL_Window* window, const WindowIcon& icon) {
  // The surface uses these pixels in place, so they are declared first and outlive it. Its rows
  // are icon.size * 4 bytes: 128 for an icon 32 pixels wide.
  std::vector<std::uint32_t> pixels = icon.pixels;
  const SurfaceHandle surface(SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), icon.size, icon.size, 32, icon.size * 4,
                                                                 SDL_PIXELFORMAT_XRGB8888));
  if (surface != nullptr) SDL_SetWindowIcon(window, surface.get());
}

WindowHandle openWindow(const WindowSettings& settings) {
  const Size size = settings.size.value_or(defaultWindowSize(desktopSize()));
  const Uint32 fullScreen = settings.mode == WindowMode::FullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
  // The size counts for full screen too: it is what the window returns to on leaving it.
  WindowHandle window(SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width, size.height,
                                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | fullScreen));
  if (window == nullptr) failWithSdlError("cannot open the window");
  SDL_SetWindowMinimumSize(window.get(), kSmallestWindow.width, kSmallestWindow.height);
  if (settings.icon) showIcon(window.get(), *settings.icon);
  return window;
}

std::tm localTimeNow() { return localTimeAt(std::time(nullptr)); }

}  // namespace

SdlVideo::SdlVideo() {
  // A driver named by the user is taken at its word: neither the display variables nor what SDL
  // picked is checked then, so a driver without windows can be used on purpose.
  const bool driverChosen = isSet("SDL_VIDEODRIVER");
  if (!driverChosen && !displayServerNamed()) {
    throw DisplayUnavailable("no display to open the window on: neither DISPLAY nor WAYLAND_DISPLAY is set");
  }
  // Before the display is first asked, so that a signal can end the wait for a server that does
  // not answer. displayAnswered() is false only after such a stop, hence WindowClosed and not an
  // error.
  catchStopSignals();
  letMessagesToGoneWindowsPass();
  const std::string_view driver = driverChosen ? std::getenv("SDL_VIDEODRIVER") : "";
  if ((driver.empty() || driver == "x11") && isSet("DISPLAY") && !displayAnswered()) throw WindowClosed{};
  std::optional<DisplayUnavailable> failure;
  {
    const QuietStandardError quiet;
    SDL_SetMainReady();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      failure.emplace(std::string("cannot open the display: ") + SDL_GetError());
    } else if (!driverChosen && !showsWindows(SDL_GetCurrentVideoDriver())) {
      // SDL falls back on drivers that draw nowhere when the display is gone.
      failure.emplace("cannot open the display " + displayNames());
    }
  }
  if (failure) {
    // The destructor does not run for a constructor that throws, so SDL is shut down here. The
    // failure already holds its own copy of SDL's error text.
    SDL_Quit();
    throw *failure;
  }
}

// The members are made in the order the header declares them: video_ starts SDL before the window
// opens, the window exists before its presenter, and start_ is set before clock_ takes it. They go
// in reverse, so the presenter goes before the window and SDL last.
SdlDevice::SdlDevice(const WindowSettings& settings, WindowChanged changed)
    : window_(openWindow(settings)),
      presenter_(makePresenter(window_.get())),
      start_(MonotonicClock::now()),
      clock_(localSecondsOfDay(std::chrono::system_clock::now()), start_, settings.clockSpeed),
      refreshInterval_(std::chrono::seconds(1) / kAssumedRefreshHz),
      changed_(std::move(changed)) {
  if (settings.sound == Sound::On) bell_.emplace();
  readRefreshRate();
  SDL_StartTextInput();
  watchForDestruction(window_.get());
}

SdlDevice::~SdlDevice() {
  // Whatever the player changed a moment before the window went is kept.
  tellSettledChanges(MonotonicClock::time_point::max());
}

std::uint32_t SdlDevice::timerTicks() { return clock_.ticksAt(MonotonicClock::now()); }

// Inputs already waiting are handed out without asking SDL; only an empty queue pumps, and then at
// most once per kPumpInterval.
std::optional<Input> SdlDevice::nextInput() {
  if (inputs_.empty() && pumpDue(MonotonicClock::now())) pumpEvents();
  return inputs_.handOut();
}

void SdlDevice::idle() { sleepUntil(clock_.nextTickAfter(MonotonicClock::now())); }

void SdlDevice::idleUntilInput() { sleepUntil(MonotonicClock::now() + kLongestSleep); }

// The order matters: events come first, so that a resize or an exposure they report is drawn by
// the present at the end of the same call. Settled changes and screenshot news are told nowhere
// else while the window is open.
void SdlDevice::sleepUntil(MonotonicClock::time_point latest) {
  bool woken = false;
  if (inputs_.idleWaits(timerTicks(), picture_ == nullptr ? 0 : picture_->generation)) {
    // Zero or less means that something is due already, so there is no sleep.
    const int wait_ms = millisecondsUntil(MonotonicClock::now(), nextWakeUp(latest));
    if (wait_ms > 0) woken = waitForEvents(window_.get(), wait_ms);
  }
  // What ended the wait is taken at once: the wait itself takes nothing.
  if (woken || pumpDue(MonotonicClock::now())) pumpEvents();
  tellSettledChanges(MonotonicClock::now());
  showScreenshotNews();
  presentIfDue();
}

// Only the address is kept, so the picture must outlive the polls that follow. Later changes to it
// are noticed by its generation, not by comparing pixels.
void SdlDevice::show(const Picture& picture) {
  picture_ = &picture;
  presentIfDue();
}

// Goes past the once-per-refresh limit, since no later poll may come to show a picture left
// pending.
void SdlDevice::ending(const Picture& lastPicture) { present(lastPicture, blinkPhaseNow()); }

void SdlDevice::pumpEvents() {
  lastPump_ = MonotonicClock::now();
  SDL_PumpEvents();
  // A close or a signal to stop goes before everything that waits with it.
  if (stopAsked() || watchedWindowGone() || SDL_HasEvent(SDL_QUIT) == SDL_TRUE) throw WindowClosed{};
  // Taken from the queue as they are: SDL_PollEvent would ask the X server
  // again for each.
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(event);
  switchFullScreenAsAsked();
}

void SdlDevice::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      throw WindowClosed{};
    case SDL_SYSWMEVENT:
      if (tellsWatchedWindowGone(event)) throw WindowClosed{};
      break;
    case SDL_KEYDOWN:
      handleKeyDown(event.key);
      break;
    case SDL_TEXTINPUT:
      for (const Key key : keys_.text(event.text.text)) inputs_.arrived(Input{InputKind::Key, key});
      break;
    case SDL_WINDOWEVENT:
      handleWindowEvent(event.window);
      break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
      for (const Key key : gamepads_.handle(event)) inputs_.arrived(Input{InputKind::Key, key});
      break;
    // The picture's generation has not changed, so redrawNeeded_ is what makes the next present
    // happen and draw the whole window.
    case SDL_RENDER_DEVICE_RESET:
      presenter_->rendererLost(RendererLoss::Textures);
      redrawNeeded_ = true;
      break;
    case SDL_RENDER_TARGETS_RESET:
      presenter_->rendererLost(RendererLoss::Drawings);
      redrawNeeded_ = true;
      break;
    default:
      break;
  }
}

void SdlDevice::handleKeyDown(const SDL_KeyboardEvent& key) {
  const KeyMeaning meaning = keys_.keyDown(key.keysym, key.repeat != 0);
  if (const auto* input = std::get_if<Input>(&meaning)) {
    inputs_.arrived(*input);
  } else if (const auto* command = std::get_if<WindowCommand>(&meaning)) {
    // Flipped, not set: four presses in one pump cancel out, five make one switch.
    if (*command == WindowCommand::ToggleFullScreen) fullScreenSwitchAsked_ = !fullScreenSwitchAsked_;
    if (*command == WindowCommand::SaveScreenshot) saveScreenshot();
  }
}

void SdlDevice::handleWindowEvent(const SDL_WindowEvent& window) {
  switch (window.event) {
    case SDL_WINDOWEVENT_CLOSE:
      throw WindowClosed{};
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // Keys let go of elsewhere (the Alt of Alt+Tab) must not stay held.
      SDL_ResetKeyboard();
      keys_.reset();
      break;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
      readRefreshRate();
      redrawNeeded_ = true;
      break;
    // SDL sends SIZE_CHANGED for sizes the program sets as well, so only RESIZED is noted as a
    // possible choice of the player's.
    case SDL_WINDOWEVENT_RESIZED:
      noteResize({window.data1, window.data2});
      redrawNeeded_ = true;
      break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
      redrawNeeded_ = true;
      break;
    default:
      break;
  }
}

void SdlDevice::switchFullScreenAsAsked() {
  if (!std::exchange(fullScreenSwitchAsked_, false)) return;
  // SDL_WINDOW_FULLSCREEN_DESKTOP contains this bit, so the test holds for either kind of full
  // screen.
  const bool fullScreen = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
  // Leaving the desktop's full screen, SDL gives the window its size back.
  SDL_SetWindowFullscreen(window_.get(), fullScreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  redrawNeeded_ = true;
  noteFullScreen(fullScreen ? WindowMode::Windowed : WindowMode::FullScreen);
}

// Each step moves the deadline on: resizes at 0, 200 and 400 ms settle at 900 ms, and only the
// last size is told.
void SdlDevice::noteResize(Size size) {
  resizedTo_ = size;
  resizeSettlesAt_ = MonotonicClock::now() + kChangeSettles;
}

void SdlDevice::noteFullScreen(WindowMode mode) {
  switchedTo_ = mode;
  switchSettlesAt_ = MonotonicClock::now() + kChangeSettles;
}

// The desktop's full screen resizes the window too: that size is no choice
// of the player's. Nor is a size beyond the limits, which no later start
// would take (without a window manager nothing keeps a window to them).
void SdlDevice::tellSettledChanges(MonotonicClock::time_point now) {
  // Gathers both kinds of change, so that two that settle together are told in one call.
  WindowChange settled;
  if (switchedTo_ && now >= switchSettlesAt_) settled.mode = std::exchange(switchedTo_, std::nullopt);
  if (resizedTo_ && now >= resizeSettlesAt_) {
    // Asked when the size settles, not when it came, so a resize followed at once by a switch to
    // full screen is dropped.
    const bool fullScreen = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
    if (!fullScreen && fitsTheLimits(*resizedTo_)) settled.size = resizedTo_;
    resizedTo_.reset();
  }
  if (changed_ && (settled.mode || settled.size)) changed_(settled);
}

void SdlDevice::saveScreenshot() {
  // Before the first show() there is nothing to save.
  if (picture_ == nullptr) return;
  screenshots_.save(*picture_, blinkPhaseNow(), picturesFolder(), localTimeNow());
}

// Newer news replaces the old and starts the time again: told at 0 s and 3 s, the plain title
// returns at 7 s. Resetting the deadline keeps the title from being set again at each poll.
void SdlDevice::showScreenshotNews() {
  const auto now = MonotonicClock::now();
  if (const std::optional<std::string> news = screenshots_.news()) {
    SDL_SetWindowTitle(window_.get(), (std::string(kTitle) + " - " + *news).c_str());
    titleRestoredAt_ = now + kScreenshotNewsShown;
  } else if (titleRestoredAt_ && now >= *titleRestoredAt_) {
    SDL_SetWindowTitle(window_.get(), kTitle);
    titleRestoredAt_.reset();
  }
}

void SdlDevice::readRefreshRate() {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_.get());
  // SDL gives a negative index on failure and a rate of 0 where it does not know it.
  const bool known = display >= 0 && SDL_GetDesktopDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0;
  const int refreshHz = known ? mode.refresh_rate : kAssumedRefreshHz;
  // Converted to the clock's fine units before dividing, as whole seconds divided by 60 would give
  // 0. On a clock of nanoseconds, 60 Hz gives 16,666,666.
  refreshInterval_ = std::chrono::duration_cast<MonotonicClock::duration>(std::chrono::seconds(1)) / refreshHz;
}

BlinkPhase SdlDevice::blinkPhaseNow() const { return blinkPhaseAt(start_, MonotonicClock::now()); }

// An empty presentedGeneration_ equals no generation, so the first picture is always pending. The
// blink counts in text mode alone; a graphics picture is not drawn again for it.
bool SdlDevice::presentPending() const {
  if (picture_ == nullptr) return false;
  const bool blinkChanged = picture_->mode == DisplayMode::Text && blinkPhaseNow() != presentedPhase_;
  return redrawNeeded_ || presentedGeneration_ != picture_->generation || blinkChanged;
}

void SdlDevice::presentIfDue() {
  // At 60 Hz, a picture changed 5 ms after a present waits some 11.7 ms more; nextWakeUp() ends
  // the sleep for it.
  if (!presentPending() || MonotonicClock::now() < lastPresent_ + refreshInterval_) return;
  present(*picture_, blinkPhaseNow());
}

void SdlDevice::present(const Picture& picture, BlinkPhase phase) {
  presenter_->present(picture, phase, redrawNeeded_ ? Redraw::Whole : Redraw::Changes);
  // Noted only after the presenter returns, so a present that throws leaves the picture pending.
  // The time is taken last, as presenting may itself wait for the display.
  presentedGeneration_ = picture.generation;
  presentedPhase_ = phase;
  redrawNeeded_ = false;
  lastPresent_ = MonotonicClock::now();
}

// The earliest of the deadlines that are set, and never later than `latest`. Work with a new
// deadline must be added here, or an idle sleep can run past it. A finished screenshot has none:
// its news waits for the next idle call to wake.
MonotonicClock::time_point SdlDevice::nextWakeUp(MonotonicClock::time_point latest) const {
  const auto now = MonotonicClock::now();
  auto wakeUp = latest;
  if (picture_ != nullptr && picture_->mode == DisplayMode::Text) {
    wakeUp = std::min(wakeUp, nextBlinkChangeAfter(start_, now));
  }
  if (presentPending()) wakeUp = std::min(wakeUp, lastPresent_ + refreshInterval_);
  if (switchedTo_) wakeUp = std::min(wakeUp, switchSettlesAt_);
  if (resizedTo_) wakeUp = std::min(wakeUp, resizeSettlesAt_);
  if (titleRestoredAt_) wakeUp = std::min(wakeUp, *titleRestoredAt_);
  return wakeUp;
}

}  // namespace kestovan::sdl
