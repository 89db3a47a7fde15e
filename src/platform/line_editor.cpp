// Placeholder until this procedure group is written.
#include "platform/screen.h"

namespace kestovan {
float Screen::readNumberLine() { return 0; }
void Screen::breakProgram() { haltAfterFault("Break"); }
}  // namespace kestovan
