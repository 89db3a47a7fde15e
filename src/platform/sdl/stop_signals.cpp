#include "platform/sdl/stop_signals.h"

#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <future>
#include <thread>

namespace kestovan::sdl {

namespace {

volatile std::sig_atomic_t stopSignalled = 0;

void noteStop(int /*signal*/) { stopSignalled = 1; }

// How often a wait that a stop may cut short looks for one.
constexpr auto kStopLookedFor = std::chrono::milliseconds(10);

}  // namespace

void catchStopSignals() {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = noteStop;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
  }
}

bool stopAsked() { return stopSignalled != 0; }

bool displayAnswered() {
  std::promise<void> answered;
  std::future<void> answer = answered.get_future();
  // Left to itself when a stop comes first: it may wait for good.
  std::thread([answered = std::move(answered)]() mutable {
    if (Display* display = XOpenDisplay(nullptr)) XCloseDisplay(display);
    answered.set_value();
  }).detach();
  while (answer.wait_for(kStopLookedFor) != std::future_status::ready) {
    if (stopAsked()) return false;
  }
  return true;
}

}  // namespace kestovan::sdl
