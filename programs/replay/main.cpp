/*
 * Turns a command line into one replay of the game and an exit code. The standard streams are
 * settled first, then the arguments are parsed, and a wish for help or the version is answered
 * before any file is checked. Otherwise the keys and start time are gathered into the settings,
 * which move into runReplay, and the summary line is printed once that has returned. Trouble with
 * files, keys or writing arrives as an exception and ends in exit code 2.
 */
#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files/output_file.h"
#include "platform/recording/key_file.h"
#include "platform/system/program_arguments.h"
#include "platform/system/system_files.h"
#include "programs/replay/command_line.h"
#include "programs/replay/file_checks.h"
#include "programs/replay/replay.h"

namespace {

using kestovan::kStandardStream;

constexpr int kBadArgumentOrFile = 2;

// Gives back the exit code, so that main can report and leave in one statement.
int fail(std::string_view message) {
  std::cerr << "kestovan-replay: " << message << '\n';
  return kBadArgumentOrFile;
}

// An output that was not asked for is an empty optional, which equals no name.
bool takesStandardOutput(const kestovan::replay::ReplaySettings& settings) {
  for (const auto* path : {&settings.tracePath, &settings.finalPicturePath, &settings.gifPath}) {
    if (*path == kStandardStream) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kestovan::replay;
  using kestovan::kStandardError;
  using kestovan::kStandardInput;
  using kestovan::kStandardOutput;
  // Comes before any file is opened: POSIX gives a new file the lowest free descriptor, which
  // could be that of a closed standard stream.
  const bool standardInputClosed = kestovan::holdPlaceIfClosed(kStandardInput);
  const bool standardOutputClosed = kestovan::holdPlaceIfClosed(kStandardOutput);
  kestovan::holdPlaceIfClosed(kStandardError);
  if (standardOutputClosed) return fail("cannot write standard output: it is closed");
  kestovan::keepStandardStreamsBinary();

  const std::vector<std::string> given = kestovan::programArguments(argc, argv);
  // These views point into the strings of given, which has to outlive them.
  const std::vector<std::string_view> arguments(given.begin(), given.end());
  auto parsed = parseCommandLine(arguments);
  if (const auto* error = std::get_if<std::string>(&parsed)) return fail(*error + " (see --help)");
  CommandLine& commandLine = std::get<CommandLine>(parsed);
  if (commandLine.helpWanted || commandLine.versionWanted) {
    const std::string_view answer = commandLine.helpWanted ? kUsage : "kestovan-replay " KESTOVAN_VERSION "\n";
    if (const int error = kestovan::writeToDescriptor(kStandardOutput, answer)) {
      return fail(std::string("cannot write standard output: ") + std::strerror(error));
    }
    return 0;
  }
  try {
    nameStandardOutputAsSuch(commandLine);
    checkFiles(commandLine);
    ReplaySettings& settings = commandLine.settings;
    if (commandLine.keyFile) {
      kestovan::KeySchedule schedule =
          kestovan::readKeyFile(*commandLine.keyFile, standardInputClosed ? -1 : kStandardInput);
      settings.keys = std::move(schedule.inputs);
      if (schedule.startCentiseconds) settings.startCentiseconds = *schedule.startCentiseconds;
    }
    // Comes after the key file, so that the command line's start time wins over the file's.
    if (commandLine.startCentiseconds) settings.startCentiseconds = *commandLine.startCentiseconds;
    // Standard output that carries an output file is no place for the line.
    const int summaryStream = takesStandardOutput(settings) ? kStandardError : kStandardOutput;
    // Asked before the next line moves the settings away.
    const bool tickLimitGiven = settings.maxTicks.has_value();
    const ReplayResult result = runReplay(std::move(settings));
    if (const int error = kestovan::writeToDescriptor(summaryStream, summaryLine(result.summary) + '\n')) {
      return fail(std::string("cannot write the summary line: ") + std::strerror(error));
    }
    // Only the default limit needs explaining; whoever gave one expects the stop.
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
