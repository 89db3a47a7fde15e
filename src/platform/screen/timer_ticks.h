#pragma once

#include <cstdint>

namespace kestovan {

// The PC timer: its oscillator beats 1193182 times a second and a tick is
// 65536 beats, about 18.2 ticks a second; the BIOS counts 0x1800B0 ticks from
// midnight to midnight.
inline constexpr std::uint32_t kTimerHz = 1193182;
inline constexpr std::uint32_t kBeatsPerTick = 65536;
inline constexpr double kTicksPerSecond = static_cast<double>(kTimerHz) / kBeatsPerTick;
inline constexpr std::uint32_t kTicksPerDay = 0x1800B0;

// DOS's time of day counts hundredths of a second.
inline constexpr std::uint32_t kCentisecondsPerSecond = 100;
inline constexpr std::uint32_t kCentisecondsPerHour = 3600 * kCentisecondsPerSecond;

// The time of day a run starts at when none is given: the headless device's,
// and that of a key file without a start.
inline constexpr std::uint32_t kNoonCentiseconds = 12 * kCentisecondsPerHour;

// The time of day DOS reads at timer tick `ticks` since midnight, in
// hundredths: floor(ticks * 65536 * 100 / 1193182).
constexpr std::uint32_t centisecondsAtTick(std::uint32_t ticks) {
  return static_cast<std::uint32_t>(std::uint64_t{ticks} * kBeatsPerTick * kCentisecondsPerSecond / kTimerHz);
}

// The first timer tick whose DOS time of day is at or after the given
// hundredths of a second since midnight: the smallest t with
// centisecondsAtTick(t) >= centiseconds. After the day's last reading,
// 23:59:59.79, that is the next day's first tick, 0.
constexpr std::uint32_t ticksAtTimeOfDay(std::uint32_t centiseconds) {
  constexpr std::uint64_t kCentisecondBeats = std::uint64_t{kBeatsPerTick} * kCentisecondsPerSecond;
  const std::uint64_t ticks = (std::uint64_t{centiseconds} * kTimerHz + kCentisecondBeats - 1) / kCentisecondBeats;
  return ticks >= kTicksPerDay ? 0 : static_cast<std::uint32_t>(ticks);
}

}  // namespace kestovan
