// Placeholder until this procedure group is written.
#include "catapult/catapult.h"

namespace kestovan {
void stepRock(Game&) {}
}  // namespace kestovan
