/*
 * Spins on the clock until its reading changes, in either direction.
 */
#include "core/tick_wait.h"

namespace kestovan {

void waitNextTick(Screen& screen, float& firstReading) {
  firstReading = screen.clockSeconds();
  while (screen.clockSeconds() == firstReading) {
  }
}

}  // namespace kestovan
