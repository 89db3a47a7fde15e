#pragma once

#include <SDL.h>

#include <map>
#include <memory>
#include <vector>

#include "platform/screen/device.h"
#include "platform/shared/gamepad_keys.h"

namespace kestovan::sdl {

// The window's gamepads, through SDL's game controller API: every pad SDL
// knows a mapping for, opened as it is plugged in and closed as it is
// unplugged, its buttons pressing the keys GamepadKeys gives them. Where SDL
// cannot read pads at all, there are simply none.
class Gamepads {
 public:
  Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;
  ~Gamepads();

  void waitingFor(KeyWait wait, NumberRange numbers) { keys_.waitingFor(wait, numbers); }

  // The keys that a controller event presses: a button's, or none for a pad
  // plugged in or out and for every other event.
  std::vector<Key> handle(const SDL_Event& event);

 private:
  struct Closer {
    void operator()(SDL_GameController* controller) const { SDL_GameControllerClose(controller); }
  };

  bool started_ = false;
  std::map<SDL_JoystickID, std::unique_ptr<SDL_GameController, Closer>> open_;
  GamepadKeys keys_;
};

}  // namespace kestovan::sdl
