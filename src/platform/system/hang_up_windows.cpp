/*
 * Meets the hang-up interface with an empty call and a constant answer.
 */
#include "platform/system/hang_up.h"

namespace kestovan {

void noteHangUps() {}

bool hangUpNoted() { return false; }

}  // namespace kestovan
