// Any text at all as a key file: the reader gives a schedule whose ticks
// never go back and whose every input is written as a line that reads back
// to one the program cannot tell from it, or the first bad line with a
// reason. A text of line feeds reads the same with CR LF or CR alone in
// their place.
#include <algorithm>
#include <string>
#include <string_view>
#include <variant>

#include "fuzz_bytes.h"
#include "platform/recording/key_schedule.h"

namespace {

// The same tick, and the same input as the program sees it: an ordinary key
// by its character code, an extended one (code 0) by its scan code.
bool sameForTheProgram(const kestovan::ScheduledInput& a, const kestovan::ScheduledInput& b) {
  const kestovan::Key& x = a.input.key;
  const kestovan::Key& y = b.input.key;
  if (a.tick != b.tick || a.input.kind != b.input.kind) return false;
  return a.input.kind == kestovan::InputKind::Modifier ||
         (x.character == y.character && (x.character != 0 || x.scanCode == y.scanCode));
}

// The lines of `text` as an editor counts them: CR LF ends one, as CR or LF
// alone does.
std::size_t linesOf(std::string_view text) {
  std::size_t lines = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++lines;
  }
  return lines;
}

// `text` with each line feed turned into `lineEnd`.
std::string withLineEnds(std::string_view text, std::string_view lineEnd) {
  std::string changed;
  for (const char c : text) {
    if (c == '\n') {
      changed += lineEnd;
    } else {
      changed += c;
    }
  }
  return changed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using kestovan::KeyFileError;
  using kestovan::KeySchedule;
  using kestovan::ScheduledInput;
  using kestovan::fuzz::finding;

  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto result = kestovan::parseKeySchedule(text);
  if (text.find('\r') == std::string_view::npos) {
    for (const std::string_view lineEnd : {"\r\n", "\r"}) {
      if (kestovan::parseKeySchedule(withLineEnds(text, lineEnd)) != result) {
        finding("the text reads otherwise with other line ends");
      }
    }
  }
  if (const auto* schedule = std::get_if<KeySchedule>(&result)) {
    const auto goesBack = [](const ScheduledInput& a, const ScheduledInput& b) { return b.tick < a.tick; };
    if (std::adjacent_find(schedule->inputs.begin(), schedule->inputs.end(), goesBack) != schedule->inputs.end()) {
      finding("the schedule's ticks go back");
    }
    for (const ScheduledInput& input : schedule->inputs) {
      const auto written = kestovan::parseKeySchedule(kestovan::inputLine(input));
      const auto* readBack = std::get_if<KeySchedule>(&written);
      if (readBack == nullptr || readBack->inputs.size() != 1 || !sameForTheProgram(*readBack->inputs.begin(), input)) {
        finding("an input does not read back from its line");
      }
    }
    return 0;
  }
  const auto& error = std::get<KeyFileError>(result);
  if (error.line < 1 || error.line > linesOf(text)) finding("the bad line lies outside the file");
  if (error.reason.empty()) finding("the bad line has no reason");
  return 0;
}
