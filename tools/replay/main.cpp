#include <iostream>
#include <string_view>
#include <vector>

#include "tools/replay/command_line.h"
#include "tools/replay/replay.h"

namespace {

constexpr int kBadArgumentOrFile = 2;

int fail(std::string_view message) {
  std::cerr << "kestovan-replay: " << message << '\n';
  return kBadArgumentOrFile;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kestovan::replay;
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  auto parsed = parseCommandLine(arguments);
  if (const auto* error = std::get_if<std::string>(&parsed)) return fail(*error + " (see --help)");
  CommandLine& commandLine = std::get<CommandLine>(parsed);
  if (commandLine.helpWanted) {
    std::cout << kUsage;
    return 0;
  }
  try {
    if (commandLine.keyFile) commandLine.settings.keys = readKeyFile(*commandLine.keyFile, std::cin);
    const ReplayResult result = runReplay(commandLine.settings);
    std::cout << summaryLine(result) << '\n';
    if (result.end == RunEnd::TickLimit && !commandLine.settings.maxTicks) {
      std::cerr << "kestovan-replay: the game had not ended an hour after its last key; stopped there\n";
    }
    return exitCodeOf(result);
  } catch (const ReplayError& error) {
    return fail(error.what());
  }
}
