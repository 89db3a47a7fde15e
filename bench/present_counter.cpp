// Preloaded into an SDL program (LD_PRELOAD), writes the time of every
// present (SDL_RenderPresent, an update of SDL's window surface, or the
// window's own pixels put with XPutImage up to the XFlush that sends them),
// in nanoseconds of the system clock, one a line, to the file that
// KESTOVAN_PRESENT_LOG names, followed by x y width height of each rectangle
// of the window's pixels it sends (none for the whole window): window_cpu.sh
// counts frames with it once the program has ended, and has
// minimal_presenter send the same rectangles.
#include <SDL.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// Written through at its first line, which window_cpu.sh waits for; then
// kept in a buffer of its own until the program ends, so that a write to
// the file at every present weighs on no program beside one that presents
// nothing.
std::FILE* presentLog() {
  static std::FILE* log = [] {
    const char* name = std::getenv("KESTOVAN_PRESENT_LOG");
    std::FILE* file = name == nullptr ? nullptr : std::fopen(name, "w");
    if (file != nullptr) std::setvbuf(file, nullptr, _IOFBF, std::size_t{1} << 20);
    return file;
  }();
  return log;
}

void logPresent(const SDL_Rect* rectangles = nullptr, int count = 0) {
  if (std::FILE* log = presentLog()) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::fprintf(log, "%lld", static_cast<long long>(std::chrono::nanoseconds(now).count()));
    for (int i = 0; i < count; ++i) {
      std::fprintf(log, " %d %d %d %d", rectangles[i].x, rectangles[i].y, rectangles[i].w, rectangles[i].h);
    }
    std::fputc('\n', log);
    static bool first = true;
    if (std::exchange(first, false)) std::fflush(log);
  }
}

template <typename Function>
Function real(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
  static const auto present = real<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
  present(renderer);
  logPresent();
}

extern "C" int SDL_UpdateWindowSurface(SDL_Window* window) {
  static const auto update = real<int (*)(SDL_Window*)>("SDL_UpdateWindowSurface");
  const int result = update(window);
  logPresent();
  return result;
}

extern "C" int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
  static const auto update = real<int (*)(SDL_Window*, const SDL_Rect*, int)>("SDL_UpdateWindowSurfaceRects");
  const int result = update(window, rects, count);
  logPresent(rects, count);
  return result;
}

namespace {
std::vector<SDL_Rect> putSinceFlush;
}  // namespace

extern "C" int XPutImage(Display* display, Drawable drawable, GC context, XImage* image, int fromX, int fromY, int toX,
                         int toY, unsigned width, unsigned height) {
  static const auto put =
      real<int (*)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned)>("XPutImage");
  putSinceFlush.push_back({toX, toY, static_cast<int>(width), static_cast<int>(height)});
  return put(display, drawable, context, image, fromX, fromY, toX, toY, width, height);
}

// SDL flushes its own requests too: only a flush after pixels put is a
// present.
extern "C" int XFlush(Display* display) {
  static const auto flush = real<int (*)(Display*)>("XFlush");
  const int result = flush(display);
  if (!putSinceFlush.empty()) {
    logPresent(putSinceFlush.data(), static_cast<int>(putSinceFlush.size()));
    putSinceFlush.clear();
  }
  return result;
}
