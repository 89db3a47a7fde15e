#pragma once

#include "platform/screen/screen.h"

namespace kestovan {

// Reads the clock into `firstReading`, then reads it again until a reading
// differs: everything that moves advances at most once per clock tick.
void waitNextTick(Screen& screen, float& firstReading);

}  // namespace kestovan
