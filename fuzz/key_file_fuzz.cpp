// Any text at all as a key file: the reader gives a schedule whose ticks
// never go back, or the first bad line with a reason.
#include <algorithm>
#include <string_view>
#include <variant>

#include "fuzz_bytes.h"
#include "tools/replay/key_schedule.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using kestovan::fuzz::finding;
  using kestovan::replay::KeyFileError;
  using kestovan::replay::KeySchedule;
  using kestovan::replay::ScheduledKey;

  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto result = kestovan::replay::parseKeySchedule(text);
  if (const auto* schedule = std::get_if<KeySchedule>(&result)) {
    const auto goesBack = [](const ScheduledKey& a, const ScheduledKey& b) { return b.tick < a.tick; };
    if (std::adjacent_find(schedule->begin(), schedule->end(), goesBack) != schedule->end()) {
      finding("the schedule's ticks go back");
    }
    return 0;
  }
  const auto& error = std::get<KeyFileError>(result);
  const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  if (error.line < 1 || error.line > lines) finding("the bad line lies outside the file");
  if (error.reason.empty()) finding("the bad line has no reason");
  return 0;
}
