/*
 * Turns SDL controller events into game keys and keeps the connected pads open. Events enter
 * through handle, which opens or closes a pad, or passes a known button to the key mapping for its
 * keys. Open pads are held by instance id, so an unplugged pad can be found again.
 */
#include "platform/sdl/gamepads.h"

#include <optional>

namespace kestovan::sdl {

namespace {

std::optional<PadButton> padButton(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_CONTROLLER_BUTTON_A:
      return PadButton::South;
    case SDL_CONTROLLER_BUTTON_B:
      return PadButton::East;
    case SDL_CONTROLLER_BUTTON_BACK:
      return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_START:
      return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return PadButton::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return PadButton::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return PadButton::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return PadButton::Right;
    default:
      return std::nullopt;
  }
}

}  // namespace

Gamepads::Gamepads() : started_(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {}

Gamepads::~Gamepads() {
  // Pads are closed first, while the subsystem they belong to is still running.
  open_.clear();
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

std::vector<Key> Gamepads::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // A pad that cannot be opened stays unread; the game goes on.
      if (SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which)) {
        // The added event carries a device index, the removed event an instance id, so the id is
        // looked up here for the later erase.
        open_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller))].reset(controller);
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      open_.erase(event.cdevice.which);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      if (const std::optional<PadButton> button = padButton(event.cbutton.button)) return keys_.pressed(*button);
      break;
    default:
      break;
  }
  return {};
}

}  // namespace kestovan::sdl
