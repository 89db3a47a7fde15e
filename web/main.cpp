// The game in its web page. The page passes what its address asks for as
// arguments: --start HH:MM:SS.cc (start=, the time of day at the start) and
// --play FILE (play=, a key file beside the page whose keys are pressed at
// their ticks).
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "game/program.h"
#include "platform/web/web_device.h"
#include "tools/replay/key_schedule.h"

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
      arguments.startCentiseconds = replay::parseTimeOfDay(value);
      if (!arguments.startCentiseconds) {
        throw CannotStart{"start=" + std::string(value) + " is no time of day HH:MM:SS.cc"};
      }
    } else if (name == "--play") {
      arguments.playFile = value;
    }
  }
  return arguments;
}

void playKeyFile(web::WebDevice& device, const std::string& file) {
  auto fetched = web::fetchPageFile(file);
  if (const auto* error = std::get_if<web::PageFileError>(&fetched)) throw CannotStart{error->reason};
  const auto parsed = replay::parseKeySchedule(std::get<std::string>(fetched));
  if (const auto* error = std::get_if<replay::KeyFileError>(&parsed)) {
    throw CannotStart{file + ":" + std::to_string(error->line) + ": " + error->reason};
  }
  for (const replay::ScheduledKey& key : std::get<replay::KeySchedule>(parsed)) device.schedule(key.tick, key.key);
}

int run(int argc, char** argv) {
  try {
    const PageArguments arguments = readArguments(argc, argv);
    web::WebDevice device(arguments.startCentiseconds);
    if (arguments.playFile) playKeyFile(device, *arguments.playFile);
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
