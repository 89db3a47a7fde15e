// Placeholder until this procedure group is written.
#include "tanks/tanks.h"

namespace kestovan {
void sendTank(Game&) {}
void stepTank(Game&) {}
}  // namespace kestovan
