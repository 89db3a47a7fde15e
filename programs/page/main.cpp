// The game in its web page. The page passes what its address asks for as
// arguments: --start HH:MM:SS.cc (start=, the time of day at the start) and
// --play FILE (play=, a key file beside the page whose keys are pressed at
// their ticks, from the time of day of its start line unless start= says
// otherwise).
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "game/program.h"
#include "platform/recording/key_schedule.h"
#include "platform/recording/time_of_day.h"
#include "platform/web/web_device.h"

namespace kestovan {
namespace {

// What the page's address asks for cannot be done, and why.
struct CannotStart {
  std::string reason;
};

struct PageArguments {
  std::optional<std::uint32_t> startCentiseconds;
  std::optional<std::string> playFile;
};

PageArguments readArguments(int argc, char** argv) {
  PageArguments arguments;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view name = argv[i];
    const std::string_view value = argv[i + 1];
    if (name == "--start") {
      arguments.startCentiseconds = parseTimeOfDay(value);
      if (!arguments.startCentiseconds) {
        throw CannotStart{"start=" + std::string(value) + " is no time of day HH:MM:SS.cc"};
      }
    } else if (name == "--play") {
      arguments.playFile = value;
    }
  }
  return arguments;
}

KeySchedule readKeyFile(const std::string& file) {
  auto fetched = web::fetchPageFile(file);
  if (const auto* error = std::get_if<web::PageFileError>(&fetched)) throw CannotStart{error->reason};
  auto parsed = parseKeySchedule(std::get<std::string>(fetched));
  if (const auto* error = std::get_if<KeyFileError>(&parsed)) {
    throw CannotStart{file + ":" + std::to_string(error->line) + ": " + error->reason};
  }
  return std::get<KeySchedule>(std::move(parsed));
}

int run(int argc, char** argv) {
  try {
    const PageArguments arguments = readArguments(argc, argv);
    // start= wins over the key file's own start line.
    KeySchedule keys;
    if (arguments.playFile) keys = readKeyFile(*arguments.playFile);
    web::WebDevice device(arguments.startCentiseconds ? arguments.startCentiseconds : keys.startCentiseconds);
    for (const ScheduledInput& scheduled : keys.inputs) device.schedule(scheduled.tick, scheduled.input);
    const int exitCode = runKestovan(device);
    web::tellPageEnded(exitCode == 0 ? web::PageEnding::GameOver : web::PageEnding::ErrorStop, "");
    return exitCode;
  } catch (const CannotStart& cannot) {
    web::tellPageEnded(web::PageEnding::CannotStart, cannot.reason);
    return 2;
  } catch (const std::exception& error) {
    web::tellPageEnded(web::PageEnding::Failure, error.what());
    return 1;
  }
}

}  // namespace
}  // namespace kestovan

int main(int argc, char** argv) { return kestovan::run(argc, argv); }
