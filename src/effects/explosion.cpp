// Placeholder until this procedure group is written.
#include "effects/explosion.h"

namespace kestovan {
void explode(Game&, std::int16_t&, std::int16_t&, std::int16_t&, float&, float&, float&) {}
}  // namespace kestovan
