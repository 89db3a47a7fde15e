#pragma once

#include <SDL.h>

#include <atomic>
#include <optional>
#include <thread>

#include "platform/shared/bell_voice.h"

namespace kestovan::sdl {

// The console bell through SDL audio. Ringing never waits for the audio
// thread; without an audio device the bell is silent, after one line on
// standard error saying so.
//
// The audio device is opened at the first bell, on a thread of its own:
// finding that no sound device answers can take a tenth of a second, which
// neither the window's first picture nor the game should wait for. That
// first bell sounds as soon as the device is open.
class BellPlayer {
 public:
  BellPlayer() = default;
  BellPlayer(const BellPlayer&) = delete;
  BellPlayer& operator=(const BellPlayer&) = delete;
  ~BellPlayer();

  void ring() {
    rings_.fetch_add(1, std::memory_order_relaxed);
    if (!opening_.joinable()) startOpening();
  }

 private:
  void startOpening();
  bool open();
  static void SDLCALL fill(void* player, Uint8* stream, int bytes);

  SDL_AudioDeviceID device_ = 0;
  std::atomic<unsigned> rings_{0};
  // Owned by the audio thread once the device runs.
  unsigned ringsHeard_ = 0;
  std::optional<BellVoice> voice_;
  // Opens the device, from the first bell on; joined before anything above
  // is let go. Only the game's thread rings.
  std::thread opening_;
};

}  // namespace kestovan::sdl
