/*
 * Asks the X server for DRI3, then DRI2, and answers true without asking when SDL cannot describe
 * the window or it is not on X11.
 */
#include "platform/sdl/graphics_card.h"

#include <SDL_syswm.h>

namespace kestovan::sdl {

bool graphicsCardMayDraw(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL requires the version to be filled in before the query.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return true;
  int opcode = 0;
  int firstEvent = 0;
  int firstError = 0;
  Display* display = info.info.x11.display;
  return XQueryExtension(display, "DRI3", &opcode, &firstEvent, &firstError) != 0 ||
         XQueryExtension(display, "DRI2", &opcode, &firstEvent, &firstError) != 0;
}

}  // namespace kestovan::sdl
