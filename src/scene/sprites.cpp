// Placeholder until this procedure group is written.
#include "scene/scene.h"

namespace kestovan {
void drawSprites(Game&) {}
}  // namespace kestovan
