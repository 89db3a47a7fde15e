// The least an SDL program does to show a 320 x 200 picture in a window of a
// given size at the PC timer's rate: the yardstick of window_cpu.sh.
//
//   minimal_presenter WIDTH HEIGHT
//
// Each tick it changes a few pixels, uploads the picture, stretches it over
// the window and presents, sleeping in between; it ends when its window is
// closed.
#include <SDL.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/screen/timer_ticks.h"

namespace {

constexpr int kPictureWidth = 320;
constexpr int kPictureHeight = 200;
constexpr std::size_t kPixelCount = std::size_t{kPictureWidth} * kPictureHeight;
using kestovan::kTicksPerSecond;

using Clock = std::chrono::steady_clock;

bool pumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    if (event.type == SDL_QUIT) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: minimal_presenter WIDTH HEIGHT\n");
    return 2;
  }
  const int width = std::atoi(argv[1]);
  const int height = std::atoi(argv[2]);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "minimal_presenter: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("minimal presenter", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                        height, SDL_WINDOW_RESIZABLE);
  SDL_Renderer* renderer = window == nullptr
                               ? nullptr
                               : SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  SDL_Texture* texture = renderer == nullptr
                             ? nullptr
                             : SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                                 kPictureWidth, kPictureHeight);
  if (texture == nullptr) {
    std::fprintf(stderr, "minimal_presenter: %s\n", SDL_GetError());
    return 1;
  }
  static std::array<Uint32, kPixelCount> pixels{};
  const auto start = Clock::now();
  for (std::size_t tick = 1; pumpEvents(); ++tick) {
    pixels[tick * 7919 % kPixelCount] ^= 0xFFFFFF;
    SDL_UpdateTexture(texture, nullptr, pixels.data(), kPictureWidth * 4);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    const auto next = start + std::chrono::duration_cast<Clock::duration>(
                                  std::chrono::duration<double>(static_cast<double>(tick) / kTicksPerSecond));
    while (Clock::now() < next) {
      const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now());
      SDL_WaitEventTimeout(nullptr, static_cast<int>(wait.count()));
      if (!pumpEvents()) return 0;
    }
  }
  return 0;
}
