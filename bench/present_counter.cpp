// Preloaded into an SDL program (LD_PRELOAD), writes the time of every
// SDL_RenderPresent, in nanoseconds of the system clock, one a line, to the
// file that KESTOVAN_PRESENT_LOG names: window_cpu.sh counts frames with it.
#include <SDL.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

std::FILE* presentLog() {
  static std::FILE* log = [] {
    const char* name = std::getenv("KESTOVAN_PRESENT_LOG");
    return name == nullptr ? nullptr : std::fopen(name, "w");
  }();
  return log;
}

}  // namespace

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
  using Present = void (*)(SDL_Renderer*);
  static const auto realPresent = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
  realPresent(renderer);
  if (std::FILE* log = presentLog()) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::fprintf(log, "%lld\n", static_cast<long long>(std::chrono::nanoseconds(now).count()));
    std::fflush(log);
  }
}
