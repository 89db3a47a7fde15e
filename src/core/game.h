#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "core/game_state.h"
#include "platform/screen/screen.h"

namespace kestovan {

// The numbers the fire command asks for.
enum class ShotNumber : std::uint8_t { Angle, Velocity };

// What ended a shot: the ground, the red castle, the tank, or an edge of the
// battlefield (which ends it without an explosion).
enum class ShotEnd : std::uint8_t { Ground, RedCastle, Tank, Edge };

// Told of what happens in a game, for the replay recorder's trace and for the
// words that tell the picture. The game only reports; nothing it is told
// changes the game.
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
  // When drawBattlefield has drawn the scene and placed both castles, before
  // the first frame.
  virtual void battlefieldDrawn(const GameState& /*state*/) {}
  // When sendTank has put a new tank on the field and drawn it.
  virtual void tankSent(const GameState& /*state*/) {}
  // When a tank within reach of the blue castle begins to fire.
  virtual void tankFires(const GameState& /*state*/) {}
  // Before each entry of a number of the fire command, which takes a number
  // in `range`: the first, and each one asked again because the number typed
  // (still in the state's field) was out of range. The wind of the shot is
  // rolled and shown by then.
  virtual void numberAsked(ShotNumber /*number*/, NumberRange /*range*/, const GameState& /*state*/) {}
  // When a step of the rock has found what ends its shot, before anything of
  // the end is drawn: the rock stands where it ended, every flag as before.
  virtual void shotEnded(ShotEnd /*end*/, const GameState& /*state*/) {}
};

// Tells each of several watchers in turn, in the order given; a null one is
// left out.
class GameWatchers final : public GameWatcher {
 public:
  GameWatchers(std::initializer_list<GameWatcher*> watchers) : watchers_(givenWatchers(watchers)) {}

  void frameEnded(const GameState& state) override {
    for (GameWatcher* watcher : watchers_) watcher->frameEnded(state);
  }
  void explosionBegins(float centreX, float centreY, float size, std::int16_t green, std::int16_t blue,
                       float seedClock) override {
    for (GameWatcher* watcher : watchers_) watcher->explosionBegins(centreX, centreY, size, green, blue, seedClock);
  }
  void explosionEnded() override {
    for (GameWatcher* watcher : watchers_) watcher->explosionEnded();
  }
  void rockLaunched(float wind, float angleDegrees, float velocity) override {
    for (GameWatcher* watcher : watchers_) watcher->rockLaunched(wind, angleDegrees, velocity);
  }
  void battlefieldDrawn(const GameState& state) override {
    for (GameWatcher* watcher : watchers_) watcher->battlefieldDrawn(state);
  }
  void tankSent(const GameState& state) override {
    for (GameWatcher* watcher : watchers_) watcher->tankSent(state);
  }
  void tankFires(const GameState& state) override {
    for (GameWatcher* watcher : watchers_) watcher->tankFires(state);
  }
  void numberAsked(ShotNumber number, NumberRange range, const GameState& state) override {
    for (GameWatcher* watcher : watchers_) watcher->numberAsked(number, range, state);
  }
  void shotEnded(ShotEnd end, const GameState& state) override {
    for (GameWatcher* watcher : watchers_) watcher->shotEnded(end, state);
  }

 private:
  std::vector<GameWatcher*> watchers_;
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
