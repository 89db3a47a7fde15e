/*
 * Prepares the battlefield, then runs frames until one leaves an outcome above 0. A frame waits
 * for a clock tick, takes at most one key, and moves the rock and then the tank before judging the
 * outcome, so a castle felled in a frame counts in that same frame. The steps share one GameState.
 */
#include "game/main_loop.h"

#include "catapult/catapult.h"
#include "core/tick_wait.h"
#include "platform/screen/keys.h"
#include "scene/scene.h"
#include "tanks/tanks.h"

namespace kestovan {

namespace {

void handleKey(Game& game) {
  GameState& s = game.state;
  s.keyPressed = game.screen.readKey();
  if (s.keyPressed.size() == 2) {
    s.extendedKeyCode = static_cast<unsigned char>(s.keyPressed[1]);
    // The record holds a single shot, so F1 does nothing during a flight.
    if (s.extendedKeyCode == keys::kF1.scanCode && s.shotActive == 0) fireCommand(game);
  } else if (s.keyPressed.size() == 1) {
    s.keyCode = static_cast<unsigned char>(s.keyPressed[0]);
    if (s.keyCode == keys::kEsc.character) s.outcome = kQuit;
  }
}

void moveTank(Game& game) {
  const GameState& s = game.state;
  if (s.tankActive == 0 && s.redCastleStanding == 1) {
    sendTank(game);
  } else if (s.tankActive == 1) {
    stepTank(game);
  }
}

// A fallen blue castle is tested first: it outranks both a quit and a win.
void decideOutcome(GameState& s) {
  if (s.blueCastleStanding == 0) {
    s.outcome = kLost;
  } else if (s.redCastleStanding == 0 && s.tankActive == 0) {
    // With the red castle down no new tank is sent, but the win waits for one still out.
    s.outcome = kWon;
  }
}

}  // namespace

void setUpBattlefield(Game& game) {
  // Both flags start at 0, which decideOutcome would take for a lost game.
  game.state.blueCastleStanding = 1;
  game.state.redCastleStanding = 1;
  game.screen.setGraphicsMode();
  drawSprites(game);
  drawBattlefield(game);
  if (game.watcher != nullptr) game.watcher->battlefieldDrawn(game.state);
}

void runFrame(Game& game) {
  stepMoon(game);
  waitNextTick(game.screen, game.state.frameStart);
  handleKey(game);
  if (game.state.shotActive == 1) stepRock(game);
  moveTank(game);
  decideOutcome(game.state);
  if (game.watcher != nullptr) game.watcher->frameEnded(game.state);
}

void mainLoop(Game& game) {
  do {
    runFrame(game);
  } while (!(game.state.outcome > 0));
}

}  // namespace kestovan
