/*
 * Holds the caller until the clock leaves its first reading.
 */
#include "core/tick_wait.h"

namespace kestovan {

void waitNextTick(Screen& screen, float& firstReading) {
  firstReading = screen.clockSeconds();
  screen.clockSecondsAfter(firstReading);
}

}  // namespace kestovan
