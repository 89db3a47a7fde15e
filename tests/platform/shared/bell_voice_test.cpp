/*
 * Checks the bell's sound by measuring the samples that BellVoice produces, at three sample rates.
 * Each test rings the voice or leaves it silent, collects its output through play() and then
 * measures length, pitch, level or fades. The voice keeps its place between calls, so two play()
 * calls in a row give one continuous sound.
 */
#include "platform/shared/bell_voice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kestovan {
namespace {

// Plays `seconds` of the voice, in blocks as an audio callback asks for them.
std::vector<float> play(BellVoice& voice, double seconds, int samplesPerSecond) {
  constexpr std::size_t kBlock = 512;
  std::vector<float> samples(static_cast<std::size_t>(seconds * samplesPerSecond));
  for (std::size_t at = 0; at < samples.size(); at += kBlock) {
    // The last block may be short: half a second at 22050 is 11025 samples, 21 full blocks and one
    // of 273.
    voice.fill(std::span(samples).subspan(at, std::min(kBlock, samples.size() - at)));
  }
  return samples;
}

std::size_t firstSound(const std::vector<float>& samples) {
  // Gives the size of the vector when all is silent, which SilentUntilRung relies on.
  return static_cast<std::size_t>(std::find_if(samples.begin(), samples.end(), [](float s) { return s != 0; }) -
                                  samples.begin());
}

std::size_t afterLastSound(const std::vector<float>& samples) {
  // One past the last sample that is not zero, so the difference from firstSound is a length; 0
  // when all is silent.
  return static_cast<std::size_t>(samples.rend() -
                                  std::find_if(samples.rbegin(), samples.rend(), [](float s) { return s != 0; }));
}

class BellVoiceTest : public ::testing::TestWithParam<int> {
 protected:
  int rate = GetParam();
  BellVoice voice{GetParam()};
};

TEST_P(BellVoiceTest, SilentUntilRung) {
  const auto samples = play(voice, 0.5, rate);
  EXPECT_EQ(firstSound(samples), samples.size());
}

TEST_P(BellVoiceTest, AThirdOfASecondOfTheSpeakersTone) {
  voice.ring();
  const auto samples = play(voice, 1.0, rate);
  const double seconds = static_cast<double>(afterLastSound(samples) - firstSound(samples)) / rate;
  EXPECT_NEAR(seconds, 1.0 / 3.0, 0.01);

  // Sign changes over the steady middle: two per cycle.
  int changes = 0;
  // From 50 ms to 250 ms, clear of both fades. At 904 Hz these 0.2 s hold about 361 sign changes,
  // and one change more or less moves the result by only 2.5 Hz.
  const std::size_t from = static_cast<std::size_t>(rate) / 20;
  const std::size_t to = static_cast<std::size_t>(rate) / 4;
  for (std::size_t i = from + 1; i < to; ++i) changes += (samples[i] > 0) != (samples[i - 1] > 0) ? 1 : 0;
  const double hz = changes / 2.0 / (static_cast<double>(to - from) / rate);
  EXPECT_NEAR(hz, 904, 10);
}

TEST_P(BellVoiceTest, NoLouderThanMinus6Dbfs) {
  voice.ring();
  const auto samples = play(voice, 0.5, rate);
  // Compared by magnitude, since the loudest sample may be a negative one.
  const float peak = std::abs(
      *std::max_element(samples.begin(), samples.end(), [](float a, float b) { return std::abs(a) < std::abs(b); }));
  EXPECT_LE(20 * std::log10(peak), -6.0 + 0.05);
  EXPECT_GT(peak, 0.4F);
}

TEST_P(BellVoiceTest, FadesInAndOutWithoutAClick) {
  voice.ring();
  const auto samples = play(voice, 0.5, rate);
  const std::size_t begin = firstSound(samples);
  const std::size_t end = afterLastSound(samples);
  // The first and last millisecond stay well below the full level.
  const auto millisecond = static_cast<std::size_t>(rate / 1000);
  for (std::size_t i = 0; i < millisecond; ++i) {
    EXPECT_LT(std::abs(samples[begin + i]), 0.2F) << "sample " << i << " of the attack";
    EXPECT_LT(std::abs(samples[end - 1 - i]), 0.2F) << "sample " << i << " before the end";
  }
}

TEST_P(BellVoiceTest, RingingAgainWhileItSoundsLengthensIt) {
  voice.ring();
  auto samples = play(voice, 0.3, rate);
  voice.ring();
  const auto rest = play(voice, 1.0, rate);
  samples.insert(samples.end(), rest.begin(), rest.end());
  const double seconds = static_cast<double>(afterLastSound(samples) - firstSound(samples)) / rate;
  EXPECT_NEAR(seconds, 0.3 + 1.0 / 3.0, 0.01);
  // No gap: the level never falls away in the middle.
  float quietest = 1;
  // From 0.1 s to 0.5 s, across the moment at 0.333 s where the first ring alone would have ended.
  // Each sample must exceed 0.4 in magnitude, so the wave has to jump between its two levels
  // without samples near zero.
  for (std::size_t i = static_cast<std::size_t>(rate) / 10; i < static_cast<std::size_t>(rate) / 2; ++i) {
    quietest = std::min(quietest, std::abs(samples[i]));
  }
  EXPECT_GT(quietest, 0.4F);
}

INSTANTIATE_TEST_SUITE_P(SampleRates, BellVoiceTest, ::testing::Values(22050, 44100, 48000));

}  // namespace
}  // namespace kestovan
