// Where SDL shows its windows without an X server (on Windows): no X errors
// to let pass, and nothing that tells beforehand that a graphics card cannot
// draw.
#include "platform/sdl/graphics_card.h"
#include "platform/sdl/x11_errors.h"

namespace kestovan::sdl {

void letMessagesToGoneWindowsPass() {}

bool graphicsCardMayDraw(SDL_Window* /*window*/) { return true; }

}  // namespace kestovan::sdl
