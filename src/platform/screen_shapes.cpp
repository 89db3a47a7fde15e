// Placeholder until this procedure group is written.
#include "platform/screen.h"

namespace kestovan {
void Screen::drawLine(float, float, float, float, std::int16_t, CallSite) {}
void Screen::drawCircle(float, float, float, std::int16_t, CallSite) {}
void Screen::drawArc(float, float, float, std::int16_t, float, float, CallSite) {}
void Screen::floodFill(float, float, std::int16_t, std::int16_t, CallSite) {}
}  // namespace kestovan
