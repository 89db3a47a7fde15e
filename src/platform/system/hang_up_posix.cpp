/*
 * Records SIGHUP in a flag that hangUpNoted() reads and nothing here sets back.
 */
#include <csignal>

#include "platform/system/hang_up.h"

namespace kestovan {

namespace {

// A type that a signal handler may write while the program reads it.
volatile std::sig_atomic_t hangUpReceived = 0;

void noteHangUp(int /*signal*/) { hangUpReceived = 1; }

}  // namespace

void noteHangUps() {
  struct sigaction action {};
  action.sa_handler = noteHangUp;
  sigemptyset(&action.sa_mask);
  sigaction(SIGHUP, &action, nullptr);
}

bool hangUpNoted() { return hangUpReceived != 0; }

}  // namespace kestovan
