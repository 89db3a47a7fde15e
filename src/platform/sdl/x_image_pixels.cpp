#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/window_pixels.h"

namespace kestovan::sdl {

namespace {

constexpr Uint32 kPixelFormat = SDL_PIXELFORMAT_RGB888;  // 0x00RRGGBB in 32 bits
constexpr int kBitsPerPixel = 32;

// Whether the server keeps pixels of `depth` in 32 bits, as the surface has
// them, so that Xlib sends them as they are.
bool keptInWords(Display* display, int depth) {
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  bool words = false;
  for (int i = 0; i < count; ++i) {
    if (formats[i].depth == depth) words = formats[i].bits_per_pixel == kBitsPerPixel;
  }
  XFree(formats);
  return words;
}

// Whether the window's pixels are 0x00RRGGBB in 32 bits, as the surface's.
bool takesSurfacePixels(Display* display, const XWindowAttributes& attributes) {
  const Visual& visual = *attributes.visual;
  return visual.red_mask == 0xFF0000 && visual.green_mask == 0x00FF00 && visual.blue_mask == 0x0000FF &&
         keptInWords(display, attributes.depth);
}

// The surface as an image of the window's depth for Xlib, its pixels where
// they are.
XImage imageOf(SDL_Surface& surface, int depth) {
  XImage image{};
  image.width = surface.w;
  image.height = surface.h;
  image.format = ZPixmap;
  image.data = static_cast<char*>(surface.pixels);
  image.byte_order = SDL_BYTEORDER == SDL_LIL_ENDIAN ? LSBFirst : MSBFirst;
  image.bitmap_unit = kBitsPerPixel;
  image.bitmap_bit_order = image.byte_order;
  image.bitmap_pad = kBitsPerPixel;
  image.depth = depth;
  image.bytes_per_line = surface.pitch;
  image.bits_per_pixel = kBitsPerPixel;
  image.red_mask = 0xFF0000;
  image.green_mask = 0x00FF00;
  image.blue_mask = 0x0000FF;
  if (XInitImage(&image) == 0) throw DisplayUnavailable("cannot show the picture: Xlib refuses its image");
  return image;
}

// Pixels in memory of the program's own, sent with XPutImage on SDL's
// connection to the server. Nothing waits for the server: the pixels are
// copied into the request as it is made, and an error about the window
// comes as x11_errors.h lets it.
class XImagePixels final : public WindowPixels {
 public:
  XImagePixels(SDL_Window* window, Display* display, Window xWindow, int depth)
      : window_(window),
        display_(display),
        xWindow_(xWindow),
        depth_(depth),
        graphicsContext_(XCreateGC(display, xWindow, 0, nullptr)) {}
  ~XImagePixels() override { XFreeGC(display_, graphicsContext_); }
  XImagePixels(const XImagePixels&) = delete;
  XImagePixels& operator=(const XImagePixels&) = delete;

  SDL_Surface& surface() override {
    int width = 0;
    int height = 0;
    SDL_GetWindowSizeInPixels(window_, &width, &height);
    if (surface_ == nullptr || surface_->w != width || surface_->h != height) {
      surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, kBitsPerPixel, kPixelFormat));
      if (surface_ == nullptr) failWithSdlError("cannot draw in the window");
    }
    return *surface_;
  }

  void send(std::span<const SDL_Rect> rectangles) override {
    XImage image = imageOf(*surface_, depth_);
    for (const SDL_Rect& part : rectangles) {
      XPutImage(display_, xWindow_, graphicsContext_, &image, part.x, part.y, part.x, part.y,
                static_cast<unsigned>(part.w), static_cast<unsigned>(part.h));
    }
    XFlush(display_);
  }

 private:
  SDL_Window* window_;
  Display* display_;
  Window xWindow_;
  int depth_;
  GC graphicsContext_;
  SurfaceHandle surface_;
};

}  // namespace

std::unique_ptr<WindowPixels> xImagePixels(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return nullptr;
  Display* display = info.info.x11.display;
  const Window xWindow = info.info.x11.window;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, xWindow, &attributes) == 0 || !takesSurfacePixels(display, attributes)) {
    return nullptr;
  }
  return std::make_unique<XImagePixels>(window, display, xWindow, attributes.depth);
}

}  // namespace kestovan::sdl
