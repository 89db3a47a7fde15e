#pragma once

#include <SDL.h>

#include <atomic>
#include <optional>

#include "platform/shared/bell_voice.h"

namespace kestovan::sdl {

// The console bell through SDL audio. Ringing never waits for the audio
// thread; without an audio device the bell is silent, after one line on
// standard error saying so.
class BellPlayer {
 public:
  BellPlayer();
  BellPlayer(const BellPlayer&) = delete;
  BellPlayer& operator=(const BellPlayer&) = delete;
  ~BellPlayer();

  void ring() { rings_.fetch_add(1, std::memory_order_relaxed); }

 private:
  bool open();
  static void SDLCALL fill(void* player, Uint8* stream, int bytes);

  SDL_AudioDeviceID device_ = 0;
  std::atomic<unsigned> rings_{0};
  // Owned by the audio thread once the device runs.
  unsigned ringsHeard_ = 0;
  std::optional<BellVoice> voice_;
};

}  // namespace kestovan::sdl
