#pragma once

#include <cstdint>
#include <string>

#include "platform/screen/screen.h"

namespace kestovan {

// Every game variable, in one record that lives for the whole run and that
// every procedure reads and writes directly; nothing else keeps game state
// from one frame to the next. Singles are float, integers int16_t; the flags
// are singles holding exactly 0 or 1, tested by equality. All zero (and
// empty) at program start. Positions are pixels of the graphics screen, x to
// the right and y downwards.
//
// The game's arithmetic, in every procedure: an expression is evaluated in
// long double, as the PC's floating-point unit evaluated it in its extended
// precision (cos, sin and floor included), and rounded to a single or an
// integer only where its value is stored: in a field of this record, in a
// variable of a procedure, in an argument passed by reference, or in an
// argument of a Screen operation, which takes singles. The constants the game
// keeps as singles (the flight's 0.1 and 4/7) are float constants; every
// other constant is exact.
//
// The game's loop counters (discRadius, starIndex, meltStep) are fields too,
// as they always were: the trace of a replay shows them beside everything
// else, and a procedure keeps no state of its own between calls.
struct GameState {
  // The menu's key, "1" or "2" once the menu is done (runMenu).
  std::string menuChoice;

  // The shot, from the fire command: the typed angle (degrees, turned into
  // radians in place at the launch) and velocity, the wind rolled for it, the
  // launch point and the launch speeds.
  float angle = 0;
  float velocity = 0;
  float wind = 0;
  float startX = 0;
  float startY = 0;
  float velX = 0;
  float velY = 0;
  // 9.8, set once by drawBattlefield.
  float gravity = 0;

  // The rock in flight (stepRock). flightTime grows by 0.1 a step and means
  // something only while shotActive is 1 (an explosion's tick wait leaves a
  // clock reading in it); rockX and rockY are 0 whenever no rock flies, which
  // the tanks' back-off test relies on. prevRockX/Y are where the dot drawn
  // last stands, for its erase.
  float shotActive = 0;
  float flightTime = 0;
  float rockX = 0;
  float rockY = 0;
  float prevRockX = 0;
  float prevRockY = 0;

  // The castles: left x (the blue one 15, the red one 175..285, both placed
  // by drawBattlefield) and whether each still stands; stepRock fells the red
  // one, stepTank the blue one, and neither ever stands up again.
  float blueCastleX = 0;
  float redCastleX = 0;
  float blueCastleStanding = 0;
  float redCastleStanding = 0;

  // The tank on the field (sendTank, stepTank): its left x, fractional, and
  // the x it was drawn at last frame; tankStep is this frame's move, 0.5 to
  // the left or -0.8 while backing off. tankActive goes to 1 only through
  // sendTank, and back to 0 when a rock hits the tank or it has fired.
  float tankActive = 0;
  float tankX = 0;
  float prevTankX = 0;
  float tankStep = 0;

  // The explosion's saved rectangle (explode): its corners, both included,
  // and the pixels under it.
  std::int16_t explosionLeft = 0;
  std::int16_t explosionTop = 0;
  std::int16_t explosionRight = 0;
  std::int16_t explosionBottom = 0;

  // The sprites' buffers, with the room the game has always reserved for
  // them: a captured block takes 2 words of header and a byte a pixel, so the
  // largest explosion rectangle (101 x 101) needs 5103 of the 10000 words, a
  // castle (16 x 16) 130 of 256, a tank (11 x 8) 46 of 108 and the melting
  // block (49 x 49) 1203 of 3001. The four game sprites are captured once by
  // drawSprites and never change.
  Sprite<10000> explosionBackground{};
  Sprite<256> blueCastleSprite{};
  Sprite<256> redCastleSprite{};
  Sprite<108> tankSprite{};
  Sprite<108> firingTankSprite{};

  // The planet's centre (180, 45) and the loop counter of its disc
  // (drawBattlefield).
  float planetX = 0;
  float planetY = 0;
  std::int16_t discRadius = 0;

  // The moon (stepMoon): its orbit's radius, its angle in degrees (0 to
  // 359.5 in steps of 0.5) and in radians, this frame's centre and the centre
  // drawn last, for its erase.
  float moonOrbitRadius = 0;
  float moonAngle = 0;
  float moonRadians = 0;
  float moonX = 0;
  float moonY = 0;
  float prevMoonX = 0;
  float prevMoonY = 0;

  // The loop counter of the star field (drawBattlefield).
  std::int16_t starIndex = 0;

  // The main loop's frame: the clock reading its tick wait began with, the
  // key read this frame (empty, one character, or character 0 and a scan
  // code), that key's code, and the outcome.
  float frameStart = 0;
  std::string keyPressed;
  std::int16_t extendedKeyCode = 0;
  std::int16_t keyCode = 0;
  float outcome = 0;  // kPlaying, kQuit, kLost or kWon; never back to kPlaying

  // The lost game's melting picture (meltScreen): the block moved this step,
  // its top-left corner, and the step's number, 1 to 3000.
  Sprite<3001> meltBuffer{};
  float meltX = 0;
  float meltY = 0;
  float meltStep = 0;
};

// The values of `outcome`.
inline constexpr float kPlaying = 0;
inline constexpr float kQuit = 1;
inline constexpr float kLost = 2;
inline constexpr float kWon = 3;

}  // namespace kestovan
