/*
 * Plays the bell from SDL's audio callback, on a device that a worker thread opens. The ringing
 * thread only raises a counter; the callback compares it with the last count it heard, so the two
 * need no lock. The destructor joins the worker before it looks at what was opened.
 */
#include "platform/sdl/bell_player.h"

#include <cstdio>
#include <span>

#include "platform/sdl/quiet_standard_error.h"

namespace kestovan::sdl {

namespace {

constexpr int kSamplesPerSecond = 48000;
constexpr Uint16 kSamplesPerCallback = 512;  // about 11 ms

void reportSilence() { std::fprintf(stderr, "kestovan: no sound, the bell stays silent: %s\n", SDL_GetError()); }

}  // namespace

void BellPlayer::startOpening() {
  opening_ = std::thread([this] {
    if (!open()) reportSilence();
  });
}

bool BellPlayer::open() {
  // Lives only for this function, so standard error is back when the caller reports a failure.
  const QuietStandardError quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec wanted{};
  wanted.freq = kSamplesPerSecond;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = kSamplesPerCallback;
  wanted.callback = &BellPlayer::fill;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  // Only the rate may differ from what we ask for; SDL converts the rest.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // The voice needs the rate actually obtained, and must exist before the device is unpaused,
  // because the callback dereferences it unchecked.
  voice_.emplace(obtained.freq);
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

BellPlayer::~BellPlayer() {
  if (!opening_.joinable()) return;
  opening_.join();
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SDLCALL BellPlayer::fill(void* player, Uint8* stream, int bytes) {
  auto& self = *static_cast<BellPlayer*>(player);
  const unsigned rings = self.rings_.load(std::memory_order_relaxed);
  // Rings that fall between two callbacks merge: a count going from 3 to 5 rings once.
  if (rings != self.ringsHeard_) {
    self.ringsHeard_ = rings;
    self.voice_->ring();
  }
  self.voice_->fill(std::span(reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / sizeof(float)));
}

}  // namespace kestovan::sdl
