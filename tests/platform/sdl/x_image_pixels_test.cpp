// The window's pixels sent straight to the X server, on a display of their
// own (the test runs on an Xvfb of 24 bits of its own; without a display it
// is skipped), read back from the server as a screenshot would read them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sdl/window_pixels.h"
#include "test_window.h"

// After GoogleTest, whose headers Xlib's macros (None, Bool, Status) would break.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace kestovan::sdl {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr Uint32 kBlue = 0x0000FF;
constexpr Uint32 kOrange = 0xFF8000;

class X11Window : public TestWindow {
 public:
  X11Window() : TestWindow("x11", kWidth, kHeight, SDL_WINDOW_SHOWN) {}

  // The window's pixel (x, y) as the X server holds it, 0x00RRGGBB, once the
  // server has taken everything sent before.
  Uint32 shownAt(int x, int y) const {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    SDL_GetWindowWMInfo(window(), &info);
    Display* display = info.info.x11.display;
    XSync(display, False);
    XImage* image = XGetImage(display, info.info.x11.window, x, y, 1, 1, AllPlanes, ZPixmap);
    const auto pixel = static_cast<Uint32>(XGetPixel(image, 0, 0));
    XDestroyImage(image);
    return pixel;
  }
};

void fill(WindowPixels& pixels, const SDL_Rect* rectangle, Uint32 colour) {
  SDL_Surface& surface = pixels.surface();
  SDL_FillRect(&surface, rectangle, SDL_MapRGB(surface.format, colour >> 16, (colour >> 8) & 0xFF, colour & 0xFF));
}

// Everything drawn changed; only the rectangles sent reach the window.
TEST(XImagePixelsTest, SendsOnlyTheRectanglesAsked) {
  const X11Window window;
  if (window.window() == nullptr) GTEST_SKIP() << "no X display: " << SDL_GetError();
  const std::unique_ptr<WindowPixels> pixels = xImagePixels(window.window());
  ASSERT_NE(pixels, nullptr) << "a window of 24 bits takes the surface's pixels";
  const SDL_Rect whole{0, 0, kWidth, kHeight};
  fill(*pixels, nullptr, kBlue);
  pixels->send({&whole, 1});
  fill(*pixels, nullptr, kOrange);

  const std::vector<SDL_Rect> sent{{2, 3, 10, 5}, {40, 30, 1, 1}};
  pixels->send(sent);

  EXPECT_EQ(window.shownAt(2, 3), kOrange);
  EXPECT_EQ(window.shownAt(11, 7), kOrange);
  EXPECT_EQ(window.shownAt(40, 30), kOrange);
  EXPECT_EQ(window.shownAt(12, 7), kBlue);
  EXPECT_EQ(window.shownAt(11, 8), kBlue);
  EXPECT_EQ(window.shownAt(41, 30), kBlue);
  EXPECT_EQ(window.shownAt(kWidth - 1, kHeight - 1), kBlue);
}

// A resized window's pixels are of its new size, and reach its new corner.
TEST(XImagePixelsTest, FollowTheWindowsSize) {
  const X11Window window;
  if (window.window() == nullptr) GTEST_SKIP() << "no X display: " << SDL_GetError();
  const std::unique_ptr<WindowPixels> pixels = xImagePixels(window.window());
  ASSERT_NE(pixels, nullptr);
  fill(*pixels, nullptr, kBlue);
  SDL_SetWindowSize(window.window(), 2 * kWidth, 2 * kHeight);

  const SDL_Surface& surface = pixels->surface();
  ASSERT_EQ(surface.w, 2 * kWidth);
  ASSERT_EQ(surface.h, 2 * kHeight);
  fill(*pixels, nullptr, kOrange);
  const SDL_Rect corner{2 * kWidth - 4, 2 * kHeight - 4, 4, 4};
  pixels->send({&corner, 1});

  EXPECT_EQ(window.shownAt(2 * kWidth - 1, 2 * kHeight - 1), kOrange);
}

}  // namespace
}  // namespace kestovan::sdl
