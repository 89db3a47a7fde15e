#include "programs/icon/icon_picture.h"

#include "core/game.h"
#include "platform/headless/headless_device.h"
#include "platform/screen/picture_render.h"
#include "scene/scene.h"

namespace kestovan::icon {

namespace {

// A corner of the battlefield cut down to a square: the castle and the tank
// stand on the ground line as they do in the game (castles' tops 16 rows and
// tanks' tops 8 rows above it).
constexpr int kSceneSize = 32;
constexpr float kGroundY = 24;
constexpr std::int16_t kGroundColour = 10;
// Column 1 rather than 0, so that the 16-pixel icon, which keeps every second
// column, still shows the castle's three notches.
constexpr float kCastleX = 1;
constexpr float kCastleY = kGroundY - 16;
constexpr float kTankX = 20;
constexpr float kTankY = kGroundY - 8;
// The scene uses only the first sixteen colours of the palette.
constexpr int kSceneColours = 16;
constexpr std::uint8_t kSkyColour = 0;

}  // namespace

IconPicture drawIconScene() {
  HeadlessDevice device;
  Screen screen(device);
  screen.setGraphicsMode();
  Game game(screen);
  drawSprites(game);

  screen.fillBox(0, kGroundY, kSceneSize - 1, kSceneSize - 1, kGroundColour);
  screen.placeSprite(game.state.blueCastleSprite, kCastleX, kCastleY, PlaceMode::Xor);
  screen.placeSprite(game.state.tankSprite, kTankX, kTankY, PlaceMode::Xor);

  IconPicture scene{.size = kSceneSize, .pixels = {}, .palette = {}};
  for (int y = 0; y < kSceneSize; ++y) {
    for (int x = 0; x < kSceneSize; ++x) scene.pixels.push_back(screen.pixel(x, y));
  }
  for (int index = 0; index < kSceneColours; ++index) scene.palette.push_back(packedRgb(screen.paletteEntry(index)));
  return scene;
}

IconPicture scaledTo(const IconPicture& picture, int size) {
  const auto sourceOf = [&](int at) { return (2 * at + 1) * picture.size / (2 * size); };
  IconPicture scaled{.size = size, .pixels = {}, .palette = picture.palette};
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) scaled.pixels.push_back(picture.pixel(sourceOf(x), sourceOf(y)));
  }
  return scaled;
}

IconPicture maskableOf(const IconPicture& picture, int size) {
  const IconPicture middle = scaledTo(picture, size / 2);
  const int margin = (size - middle.size) / 2;
  IconPicture framed{
      .size = size,
      .pixels = std::vector<std::uint8_t>(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), kSkyColour),
      .palette = picture.palette};
  const auto at = [size](int x, int y) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x);
  };
  for (int y = 0; y < middle.size; ++y) {
    for (int x = 0; x < middle.size; ++x) framed.pixels[at(x + margin, y + margin)] = middle.pixel(x, y);
  }
  return framed;
}

}  // namespace kestovan::icon
