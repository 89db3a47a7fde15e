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
// The audio device is opened on a thread of its own, since finding that no
// sound device answers can take a tenth of a second that the window's first
// picture should not wait for. A bell rung before the device is open sounds
// as soon as it is.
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
  // Opens the device; joined before anything above is let go.
  std::thread opening_;
};

}  // namespace kestovan::sdl
