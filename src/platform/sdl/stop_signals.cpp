#include "platform/sdl/stop_signals.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <xcb/xcb.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstdlib>

namespace kestovan::sdl {

namespace {

volatile std::sig_atomic_t stopSignalled = 0;

// While the display is asked for its first answer: the descriptors that
// were open before, which a stop leaves alone. It shuts down every other
// one, the question's connection among them, so that the wait on it ends.
constexpr int kDescriptorsLookedAt = 1024;
std::array<std::atomic<bool>, kDescriptorsLookedAt> openBefore{};
std::atomic<bool> asking{false};

void noteStop(int /*signal*/) {
  stopSignalled = 1;
  if (!asking) return;
  for (int descriptor = 0; descriptor < kDescriptorsLookedAt; ++descriptor) {
    if (!openBefore[static_cast<std::size_t>(descriptor)]) ::shutdown(descriptor, SHUT_RDWR);
  }
}

// Marks the descriptors open now; a stop while it lives shuts down the rest.
class StopEndsNewConnections {
 public:
  StopEndsNewConnections() {
    for (int descriptor = 0; descriptor < kDescriptorsLookedAt; ++descriptor) {
      openBefore[static_cast<std::size_t>(descriptor)] = ::fcntl(descriptor, F_GETFD) != -1;
    }
    asking = true;
  }
  StopEndsNewConnections(const StopEndsNewConnections&) = delete;
  StopEndsNewConnections& operator=(const StopEndsNewConnections&) = delete;
  ~StopEndsNewConnections() { asking = false; }
};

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

bool displayServerNamed() {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

// Asked on this thread: a thread of its own, even one already ended, makes
// SDL's start milliseconds slower. An XCB connection asks at the lowest
// cost: the server's answer to its setup is the answer.
bool displayAnswered() {
  {
    const StopEndsNewConnections stopEndsIt;
    xcb_disconnect(xcb_connect(nullptr, nullptr));
  }
  return !stopAsked();
}

}  // namespace kestovan::sdl
