#pragma once

#include <cstdint>

#include "core/game_state.h"
#include "platform/screen/screen.h"

namespace kestovan {

// Told of what happens in a game, for the replay recorder's trace. The game
// only reports; nothing it is told changes the game.
class GameWatcher {
 public:
  virtual ~GameWatcher() = default;
  // After the outcome test of every frame of the main loop.
  virtual void frameEnded(const GameState& /*state*/) {}
  // When an explosion has read the clock reading that seeds it.
  virtual void explosionBegins(float /*centreX*/, float /*centreY*/, float /*size*/, std::int16_t /*green*/,
                               std::int16_t /*blue*/, float /*seedClock*/) {}
  // When an explosion has put back the background it saved, before anything
  // else is drawn.
  virtual void explosionEnded() {}
  // When the fire command launches, with the angle in degrees as typed.
  virtual void rockLaunched(float /*wind*/, float /*angleDegrees*/, float /*velocity*/) {}
};

// What every procedure of the game works on: the one record and the one
// Screen.
struct Game {
  explicit Game(Screen& gameScreen, GameWatcher* gameWatcher = nullptr) : screen(gameScreen), watcher(gameWatcher) {}
  Screen& screen;
  GameWatcher* watcher;
  GameState state;
};

}  // namespace kestovan
