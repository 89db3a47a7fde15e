// The four images the game moves around, each drawn in the top-left corner of
// the empty screen, captured, and cleared away before the next.
#include "platform/screen/colours.h"
#include "scene/scene.h"

namespace kestovan {

namespace {

using colours::kBlack;
using colours::kBlue;
using colours::kGreen;
using colours::kRed;

// A block with three notches along its top and a door, cut out in black.
void drawCastle(Screen& screen, std::int16_t colour) {
  screen.fillBox(5, 5, 20, 20, colour);
  screen.fillBox(8, 5, 10, 7, kBlack);
  screen.fillBox(12, 5, 14, 7, kBlack);
  screen.fillBox(16, 5, 18, 7, kBlack);
  screen.fillBox(10, 15, 15, 20, kBlack);
}

enum class Barrel : std::uint8_t { Level, Raised };

// Facing left: hull, turret, barrel and two wheels.
void drawTank(Screen& screen, Barrel barrel) {
  screen.fillBox(2, 4, 10, 6, kGreen);
  screen.fillBox(5, 1, 8, 4, kGreen);
  if (barrel == Barrel::Level) {
    screen.drawLine(1, 2, 5, 2, kGreen);
  } else {
    screen.drawLine(1, 1, 5, 3, kGreen);
  }
  screen.drawCircle(3, 6, 2, kGreen);
  screen.drawCircle(8, 6, 2, kGreen);
}

void captureCastle(Screen& screen, std::span<std::uint16_t> sprite) {
  screen.captureSprite(5, 5, 20, 20, sprite);
  screen.clearScreen();
}

void captureTank(Screen& screen, std::span<std::uint16_t> sprite) {
  screen.captureSprite(1, 1, 11, 8, sprite);
  screen.clearScreen();
}

}  // namespace

void drawSprites(Game& game) {
  Screen& screen = game.screen;
  GameState& s = game.state;
  drawCastle(screen, kBlue);
  captureCastle(screen, s.blueCastleSprite);
  drawCastle(screen, kRed);
  captureCastle(screen, s.redCastleSprite);
  drawTank(screen, Barrel::Level);
  captureTank(screen, s.tankSprite);
  drawTank(screen, Barrel::Raised);
  captureTank(screen, s.firingTankSprite);
}

}  // namespace kestovan
