#pragma once

#include <cstdint>
#include <string>

#include "platform/screen.h"

namespace kestovan {

// Every game variable, in one record that lives for the whole run. Singles are
// float, integers int16_t; the flags are singles holding exactly 0 or 1.
// All zero (and empty) at program start.
struct GameState {
  std::string menuChoice;
  float angle = 0;  // typed in degrees, then turned into radians in place
  float velocity = 0;
  float startX = 0;
  float startY = 0;
  float prevRockX = 0;
  float prevRockY = 0;
  float shotActive = 0;
  float flightTime = 0;
  float rockX = 0;  // 0 whenever no rock flies
  float rockY = 0;
  float velX = 0;
  float velY = 0;
  float gravity = 0;
  float wind = 0;
  float redCastleX = 0;
  float blueCastleX = 0;
  float tankActive = 0;
  float tankX = 0;
  float prevTankX = 0;
  float tankStep = 0;
  float blueCastleStanding = 0;
  float redCastleStanding = 0;
  std::int16_t explosionLeft = 0;
  std::int16_t explosionTop = 0;
  std::int16_t explosionRight = 0;
  std::int16_t explosionBottom = 0;
  Sprite<10000> explosionBackground{};
  Sprite<256> blueCastleSprite{};
  Sprite<256> redCastleSprite{};
  Sprite<108> tankSprite{};
  Sprite<108> firingTankSprite{};
  float planetX = 0;
  float planetY = 0;
  std::int16_t discRadius = 0;
  float moonOrbitRadius = 0;
  float moonAngle = 0;  // degrees
  float prevMoonX = 0;
  float prevMoonY = 0;
  std::int16_t starIndex = 0;
  float moonRadians = 0;
  float moonX = 0;
  float moonY = 0;
  float frameStart = 0;
  std::string keyPressed;
  std::int16_t extendedKeyCode = 0;
  std::int16_t keyCode = 0;
  float outcome = 0;  // 0 playing, 1 quit, 2 lost, 3 won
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
