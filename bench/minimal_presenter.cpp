// The least an SDL program does for what window_cpu.sh holds the game's
// window against, in a window of a given size:
//
//   minimal_presenter WIDTH HEIGHT
//     the bare presenter: at the PC timer's rate it changes a pixel of a
//     320 x 200 picture, uploads it, stretches it over the whole window
//     through a renderer and presents;
//   minimal_presenter WIDTH HEIGHT --rectangles LOG
//     the same rectangles: it pushes exactly the rectangles of the window's
//     pixels that LOG lists, at the moments it lists them, each filled
//     anew, over and over, the way the game's window pushes them
//     (window_pixels.h; LOG: a line a present, its moment in nanoseconds
//     from the start, then x y width height of each rectangle, none for the
//     whole window, as present_counter.cpp logs them);
//   minimal_presenter WIDTH HEIGHT --one-pixel
//     the least that shows a change: at the PC timer's rate it pushes one
//     pixel of the window's, filled anew, as the same rectangles push theirs;
//   minimal_presenter WIDTH HEIGHT --nothing
//     wakes at the PC timer's rate, takes its events and pushes nothing.
//
// Each sleeps until its next moment as the game's window sleeps
// (event_wait.h), takes its events as it does, and ends when its window is
// closed.
#include <SDL.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/timer_ticks.h"
#include "platform/sdl/event_wait.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/window_pixels.h"

namespace {

constexpr int kPictureWidth = 320;
constexpr int kPictureHeight = 200;
constexpr std::size_t kPixelCount = std::size_t{kPictureWidth} * kPictureHeight;
using kestovan::kTicksPerSecond;

using Clock = std::chrono::steady_clock;

int fail(const char* what) {
  std::fprintf(stderr, "minimal_presenter: %s: %s\n", what, SDL_GetError());
  return 1;
}

// Takes the events as the game's window does, asking SDL for them once;
// false once the window is closed.
bool pumpEvents() {
  SDL_PumpEvents();
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    if (event.type == SDL_QUIT) return false;
  }
  return true;
}

// Sleeps until `moment` as the game's window sleeps, taking events
// meanwhile; false once the window is closed.
bool sleepUntil(SDL_Window* window, Clock::time_point moment) {
  do {
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(moment - Clock::now());
    if (wait.count() > 0) kestovan::sdl::waitForEvents(window, static_cast<int>(wait.count()));
    if (!pumpEvents()) return false;
  } while (Clock::now() < moment);
  return true;
}

Clock::duration ticks(std::size_t count) {
  return std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(static_cast<double>(count) / kTicksPerSecond));
}

int presentWholeWindow(SDL_Window* window) {
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  SDL_Texture* texture = renderer == nullptr
                             ? nullptr
                             : SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                                 kPictureWidth, kPictureHeight);
  if (texture == nullptr) return fail("cannot present");
  static std::array<Uint32, kPixelCount> pixels{};
  const auto start = Clock::now();
  for (std::size_t tick = 1;; ++tick) {
    pixels[tick * 7919 % kPixelCount] ^= 0xFFFFFF;
    SDL_UpdateTexture(texture, nullptr, pixels.data(), kPictureWidth * 4);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    if (!sleepUntil(window, start + ticks(tick))) return 0;
  }
}

int wakeOnly(SDL_Window* window) {
  const auto start = Clock::now();
  for (std::size_t tick = 1;; ++tick) {
    if (!sleepUntil(window, start + ticks(tick))) return 0;
  }
}

struct Present {
  Clock::duration at{};  // from the start
  std::vector<SDL_Rect> rectangles;
};

// The presents of the log, the whole window where a present lists no
// rectangle.
std::vector<Present> presentsOf(const char* log, int width, int height) {
  std::vector<Present> presents;
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    long long ns = 0;
    if (!(words >> ns)) continue;
    Present present{std::chrono::nanoseconds(ns), {}};
    for (SDL_Rect rectangle{}; words >> rectangle.x >> rectangle.y >> rectangle.w >> rectangle.h;) {
      present.rectangles.push_back(rectangle);
    }
    if (present.rectangles.empty()) present.rectangles.push_back({0, 0, width, height});
    presents.push_back(present);
  }
  return presents;
}

// Pushes the presents' rectangles at their moments, over and over, a tick
// after the last present.
int pushRectangles(SDL_Window* window, const std::vector<Present>& presents) {
  const Clock::duration period = presents.back().at + ticks(1);
  const std::unique_ptr<kestovan::sdl::WindowPixels> pixels = kestovan::sdl::windowPixels(window);
  Uint32 colour = 0;
  for (auto round = Clock::now();; round += period) {
    for (const Present& present : presents) {
      if (!sleepUntil(window, round + present.at)) return 0;
      colour ^= 0x00FFFFFF;
      SDL_Surface& surface = pixels->surface();
      for (const SDL_Rect& rectangle : present.rectangles) SDL_FillRect(&surface, &rectangle, colour);
      pixels->send(present.rectangles);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 3 ? argv[3] : "";
  const bool known = (argc == 3) || (argc == 4 && (mode == "--nothing" || mode == "--one-pixel")) ||
                     (argc == 5 && mode == "--rectangles");
  if (!known) {
    std::fprintf(stderr, "usage: minimal_presenter WIDTH HEIGHT [--rectangles LOG | --one-pixel | --nothing]\n");
    return 2;
  }
  const int width = std::atoi(argv[1]);
  const int height = std::atoi(argv[2]);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return fail("cannot start SDL");
  SDL_Window* window = SDL_CreateWindow("minimal presenter", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                        height, SDL_WINDOW_RESIZABLE);
  if (window == nullptr) return fail("cannot open the window");
  if (mode == "--nothing") return wakeOnly(window);
  if (mode == "--rectangles" || mode == "--one-pixel") {
    const Present onePixel{{}, {SDL_Rect{0, 0, 1, 1}}};
    const std::vector<Present> presents =
        mode == "--one-pixel" ? std::vector<Present>{onePixel} : presentsOf(argv[4], width, height);
    if (presents.empty()) {
      std::fprintf(stderr, "minimal_presenter: %s lists no presents\n", argv[4]);
      return 2;
    }
    try {
      return pushRectangles(window, presents);
    } catch (const kestovan::sdl::DisplayUnavailable& failure) {
      std::fprintf(stderr, "minimal_presenter: %s\n", failure.what());
      return 1;
    }
  }
  return presentWholeWindow(window);
}
