#pragma once

#include <span>

namespace kestovan {

// The PC speaker's beep as audio samples: a square wave of about 904 Hz for
// about a third of a second, faded in and out over a few milliseconds so it
// does not click, at half of full scale (-6 dBFS). Plain and single-threaded:
// the audio callback owns it.
class BellVoice {
 public:
  explicit BellVoice(int samplesPerSecond);

  // Starts the beep; a beep that still sounds lasts a full beep from now on.
  void ring();

  // The next mono samples, in -1..1; silence when no beep sounds.
  void fill(std::span<float> samples);

 private:
  double phaseStep_;     // of the square wave's cycle, per sample
  double envelopeStep_;  // per sample while fading
  int samplesPerBeep_;
  int fadeSamples_;
  double phase_ = 0;     // 0..1
  double envelope_ = 0;  // 0..1
  int samplesLeft_ = 0;
};

}  // namespace kestovan
