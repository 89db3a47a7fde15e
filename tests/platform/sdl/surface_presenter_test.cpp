// The surface presenter in a window of SDL's dummy display, which keeps the
// window's pixels in memory and shows them nowhere.
#include "platform/sdl/surface_presenter.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "platform/headless/headless_device.h"
#include "platform/screen/colours.h"
#include "platform/screen/screen.h"
#include "support/case_name.h"
#include "test_window.h"

namespace kestovan::sdl {
namespace {

using testing::CaseName;

// A window of 720 x 540, whose 4:3 rectangle the text mode's 720 x 400 fills
// from edge to edge.
constexpr int kWindowWidth = 720;
constexpr int kWindowHeight = 540;

class DummyWindow : public TestWindow {
 public:
  DummyWindow() : TestWindow("dummy", kWindowWidth, kWindowHeight, 0) {}

  // The colour of the window's own pixel (x, y), as 0x00RRGGBB.
  std::uint32_t windowPixel(int x, int y) const {
    SDL_Surface* surface = SDL_GetWindowSurface(window());
    const auto* row =
        static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    SDL_GetRGB(reinterpret_cast<const Uint32*>(row)[x], surface->format, &red, &green, &blue);
    return std::uint32_t{red} << 16 | std::uint32_t{green} << 8 | blue;
  }

  // Paints the window's own pixel (x, y) white behind the presenter's back.
  void scribble(int x, int y) const {
    SDL_Surface* surface = SDL_GetWindowSurface(window());
    const SDL_Rect pixel{x, y, 1, 1};
    SDL_FillRect(surface, &pixel, SDL_MapRGB(surface->format, 255, 255, 255));
  }

  // The colour the window shows at the middle of the text mode's pixel (x, y),
  // as 0x00RRGGBB.
  std::uint32_t shownAt(int x, int y) const {
    return windowPixel(x * kWindowWidth / kTextPictureWidth, (2 * y + 1) * kWindowHeight / (2 * kTextPictureHeight));
  }
};

// What blinks in the text mode, and a pixel of it, in its colour when shown.
struct Blinking {
  const char* name;
  int row;  // 1..25
  int column;
  TextCell cell;
  bool cursor;           // the cursor stands on the cell
  int pixelRow;          // 0..15 in the cell
  std::uint32_t shown;   // the pixel's colour in the shown phase
  std::uint32_t hidden;  // and in the hidden one
};
void PrintTo(const Blinking& c, std::ostream* os) { *os << c.name; }

class BlinkTest : public ::testing::TestWithParam<Blinking> {};

// Nothing but the blink phase changes from one present to the next: the rows
// that blink are drawn again all the same.
TEST_P(BlinkTest, IsDrawnAgainAtEveryChangeOfPhase) {
  const Blinking& c = GetParam();
  const DummyWindow window;
  if (window.window() == nullptr) GTEST_SKIP() << "no dummy display: " << SDL_GetError();
  ASSERT_TRUE(SurfacePresenter::drawsIn(window.window()));
  Picture picture;
  picture.cells[Picture::cellIndex(c.row, c.column)] = c.cell;
  picture.cursorRow = c.cursor ? c.row : 25;
  picture.cursorColumn = c.cursor ? c.column : 80;
  const int x = (c.column - 1) * kCellWidth + kCellWidth / 2;
  const int y = (c.row - 1) * kCellHeight + c.pixelRow;

  SurfacePresenter presenter(window.window());
  presenter.present(picture, BlinkPhase::Shown, Redraw::Whole);
  EXPECT_EQ(window.shownAt(x, y), c.shown);
  presenter.present(picture, BlinkPhase::Hidden, Redraw::Changes);
  EXPECT_EQ(window.shownAt(x, y), c.hidden);
  presenter.present(picture, BlinkPhase::Shown, Redraw::Changes);
  EXPECT_EQ(window.shownAt(x, y), c.shown);
}

const Blinking kBlinking[] = {
    // A full block, green on black, blinking.
    {"BlinkingCharacter", 12, 40, TextCell{0xDB, 0x82}, false, 8, 0x00AA00, 0x000000},
    // The underline cursor, in the light grey of a blank cell's colour, on
    // the lowest two rows of its cell.
    {"Cursor", 5, 10, TextCell{' ', 0x07}, true, 15, 0xAAAAAA, 0x000000},
};

INSTANTIATE_TEST_SUITE_P(TextMode, BlinkTest, ::testing::ValuesIn(kBlinking), CaseName{});

// The window pixel that shows the middle of the graphics mode's pixel (x, y),
// the 320 x 200 picture filling the window's 720 x 540.
constexpr int windowX(int x) { return (2 * x + 1) * kWindowWidth / (2 * kScreenWidth); }
constexpr int windowY(int y) { return (2 * y + 1) * kWindowHeight / (2 * kScreenHeight); }

// A pixel set on the battlefield: its own part of the window is drawn again,
// nothing beside it in its row or column.
TEST(ChangedAreaTest, IsAllThatIsDrawnAgain) {
  const DummyWindow window;
  if (window.window() == nullptr) GTEST_SKIP() << "no dummy display: " << SDL_GetError();
  HeadlessDevice device;
  Screen screen(device);
  screen.setGraphicsMode();
  SurfacePresenter presenter(window.window());
  presenter.present(screen.picture(), BlinkPhase::Shown, Redraw::Whole);
  const int sameRow = windowX(300);
  const int sameColumn = windowY(150);
  window.scribble(sameRow, windowY(10));
  window.scribble(windowX(10), sameColumn);

  screen.setPixel(10, 10, colours::kRed);
  presenter.present(screen.picture(), BlinkPhase::Shown, Redraw::Changes);

  EXPECT_EQ(window.windowPixel(windowX(10), windowY(10)), 0xAA0000u);
  EXPECT_EQ(window.windowPixel(sameRow, windowY(10)), 0xFFFFFFu);
  EXPECT_EQ(window.windowPixel(windowX(10), sameColumn), 0xFFFFFFu);
}

}  // namespace
}  // namespace kestovan::sdl
