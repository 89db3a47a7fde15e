// Windows's stop signals, which its C library raises for Ctrl+C, Ctrl+Break
// and a request to end; no X server to ask before SDL starts.
#include <csignal>
#include <initializer_list>

#include "platform/sdl/stop_signals.h"

namespace kestovan::sdl {

namespace {

volatile std::sig_atomic_t stopSignalled = 0;

// The C library puts the default back before each call.
void noteStop(int signal) {
  stopSignalled = 1;
  std::signal(signal, noteStop);
}

}  // namespace

void catchStopSignals() {
  for (const int signal : {SIGINT, SIGTERM, SIGBREAK}) {
    if (std::signal(signal, noteStop) == SIG_IGN) std::signal(signal, SIG_IGN);
  }
}

bool stopAsked() { return stopSignalled != 0; }

bool displayAnswered() { return !stopAsked(); }

bool displayServerNamed() { return true; }

}  // namespace kestovan::sdl
