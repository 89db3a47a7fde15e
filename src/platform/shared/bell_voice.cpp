#include "platform/shared/bell_voice.h"

#include <algorithm>
#include <cmath>

#include "platform/screen/timer_ticks.h"

namespace kestovan {

namespace {

// The BIOS beep: the timer's oscillator divided by 1320.
constexpr double kToneHz = kTimerHz / 1320.0;
constexpr double kBeepSeconds = 1.0 / 3.0;
constexpr double kFadeSeconds = 0.004;
constexpr float kAmplitude = 0.5F;  // -6 dBFS

}  // namespace

BellVoice::BellVoice(int samplesPerSecond)
    : phaseStep_(kToneHz / samplesPerSecond),
      envelopeStep_(1.0 / std::max(1.0, std::round(kFadeSeconds * samplesPerSecond))),
      samplesPerBeep_(static_cast<int>(std::lround(kBeepSeconds * samplesPerSecond))),
      fadeSamples_(static_cast<int>(std::lround(kFadeSeconds * samplesPerSecond))) {}

void BellVoice::ring() { samplesLeft_ = samplesPerBeep_; }

void BellVoice::fill(std::span<float> samples) {
  for (float& sample : samples) {
    // Rising while the beep lasts, falling over its last fade; a ring during
    // the fall rises again from where it stands, with no jump.
    const bool rising = samplesLeft_ > fadeSamples_;
    envelope_ = rising ? std::min(1.0, envelope_ + envelopeStep_) : std::max(0.0, envelope_ - envelopeStep_);
    samplesLeft_ = std::max(0, samplesLeft_ - 1);
    if (envelope_ == 0 && samplesLeft_ == 0) {
      phase_ = 0;
      sample = 0;
      continue;
    }
    sample = static_cast<float>(envelope_) * (phase_ < 0.5 ? kAmplitude : -kAmplitude);
    phase_ += phaseStep_;
    if (phase_ >= 1) phase_ -= 1;
  }
}

}  // namespace kestovan
