/*
 * Turns the command line into one replay and the replay's outcome into an exit code. The standard
 * descriptors are settled first; then the arguments are parsed, the files checked and the key file
 * read into the settings, which are moved into the run. The summary line goes out after the run
 * has written its outputs. Refusals and caught errors end in fail() with code 2, while a completed
 * run takes its code from exitCodeOf().
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files/output_file.h"
#include "platform/recording/key_file.h"
#include "programs/replay/command_line.h"
#include "programs/replay/file_checks.h"
#include "programs/replay/replay.h"

namespace {

using kestovan::kStandardStream;

constexpr int kBadArgumentOrFile = 2;

int fail(std::string_view message) {
  std::cerr << "kestovan-replay: " << message << '\n';
  return kBadArgumentOrFile;
}

bool takesStandardOutput(const kestovan::replay::ReplaySettings& settings) {
  for (const auto* path : {&settings.tracePath, &settings.finalPicturePath, &settings.gifPath}) {
    if (*path == kStandardStream) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kestovan::replay;
  // Comes before any file is opened: a new descriptor takes the lowest free number, so a file
  // opened while 0, 1 or 2 is closed would pass for that standard stream.
  const bool standardInputClosed = kestovan::holdPlaceIfClosed(STDIN_FILENO);
  const bool standardOutputClosed = kestovan::holdPlaceIfClosed(STDOUT_FILENO);
  kestovan::holdPlaceIfClosed(STDERR_FILENO);
  // Refused whatever the arguments say, since the help text, the summary line or an output file
  // goes there.
  if (standardOutputClosed) return fail("cannot write standard output: it is closed");

  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  auto parsed = parseCommandLine(arguments);
  if (const auto* error = std::get_if<std::string>(&parsed)) return fail(*error + " (see --help)");
  CommandLine& commandLine = std::get<CommandLine>(parsed);
  if (commandLine.helpWanted) {
    if (const int error = kestovan::writeToDescriptor(STDOUT_FILENO, kUsage)) {
      return fail(std::string("cannot write standard output: ") + std::strerror(error));
    }
    return 0;
  }
  try {
    nameStandardOutputAsSuch(commandLine);
    checkFiles(commandLine);
    ReplaySettings& settings = commandLine.settings;
    if (commandLine.keyFile) {
      // Descriptor 0 may only be holding a place by now, so -1 says that there is no input to
      // read.
      kestovan::KeySchedule schedule =
          kestovan::readKeyFile(*commandLine.keyFile, standardInputClosed ? -1 : STDIN_FILENO);
      settings.keys = std::move(schedule.inputs);
      if (schedule.startCentiseconds) settings.startCentiseconds = *schedule.startCentiseconds;
    }
    // Applied last, so the command line's start time wins over the key file's.
    if (commandLine.startCentiseconds) settings.startCentiseconds = *commandLine.startCentiseconds;
    // Standard output that carries an output file is no place for the line.
    const int summaryStream = takesStandardOutput(settings) ? STDERR_FILENO : STDOUT_FILENO;
    // Taken before the settings are moved into the run, after which they are not to be read.
    const bool tickLimitGiven = settings.maxTicks.has_value();
    const ReplayResult result = runReplay(std::move(settings));
    if (const int error = kestovan::writeToDescriptor(summaryStream, summaryLine(result.summary) + '\n')) {
      return fail(std::string("cannot write the summary line: ") + std::strerror(error));
    }
    if (result.end == RunEnd::TickLimit && !tickLimitGiven) {
      std::cerr << "kestovan-replay: the game had not ended an hour after its last key; stopped there\n";
    }
    return exitCodeOf(result);
  } catch (const ReplayError& error) {
    return fail(error.what());
  } catch (const kestovan::KeyFileRefused& error) {
    return fail(error.what());
  } catch (const kestovan::FileWriteError& error) {
    return fail(error.what());
  }
}
