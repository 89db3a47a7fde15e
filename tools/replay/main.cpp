#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/output_file.h"
#include "tools/replay/command_line.h"
#include "tools/replay/file_checks.h"
#include "tools/replay/key_file.h"
#include "tools/replay/replay.h"

namespace {

using kestovan::replay::kStandardStream;

constexpr int kBadArgumentOrFile = 2;

int fail(std::string_view message) {
  std::cerr << "kestovan-replay: " << message << '\n';
  return kBadArgumentOrFile;
}

bool isOpen(int descriptor) { return ::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF; }

// A standard stream left closed would be taken by the next file opened, and
// the lines meant for it would land in that file: /dev/null holds its place.
// Whether it was closed.
bool holdPlaceIfClosed(int descriptor) {
  if (isOpen(descriptor)) return false;
  ::open("/dev/null", O_RDWR);  // the lowest free descriptor, this one
  return true;
}

// Writes the text whole to the descriptor; the errno of a failure, or 0.
int writeText(int descriptor, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(descriptor, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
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
  const bool standardInputClosed = holdPlaceIfClosed(STDIN_FILENO);
  const bool standardOutputClosed = holdPlaceIfClosed(STDOUT_FILENO);
  holdPlaceIfClosed(STDERR_FILENO);
  if (standardOutputClosed) return fail("cannot write standard output: it is closed");

  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  auto parsed = parseCommandLine(arguments);
  if (const auto* error = std::get_if<std::string>(&parsed)) return fail(*error + " (see --help)");
  CommandLine& commandLine = std::get<CommandLine>(parsed);
  if (commandLine.helpWanted) {
    if (const int error = writeText(STDOUT_FILENO, kUsage)) {
      return fail(std::string("cannot write standard output: ") + std::strerror(error));
    }
    return 0;
  }
  try {
    checkFiles(commandLine);
    if (commandLine.keyFile) {
      commandLine.settings.keys = readKeyFile(*commandLine.keyFile, standardInputClosed ? -1 : STDIN_FILENO);
    }
    const ReplayResult result = runReplay(commandLine.settings);
    // Standard output that carries an output file is no place for the line.
    const int summaryStream = takesStandardOutput(commandLine.settings) ? STDERR_FILENO : STDOUT_FILENO;
    if (const int error = writeText(summaryStream, summaryLine(result) + '\n')) {
      return fail(std::string("cannot write the summary line: ") + std::strerror(error));
    }
    if (result.end == RunEnd::TickLimit && !commandLine.settings.maxTicks) {
      std::cerr << "kestovan-replay: the game had not ended an hour after its last key; stopped there\n";
    }
    return exitCodeOf(result);
  } catch (const ReplayError& error) {
    return fail(error.what());
  } catch (const kestovan::FileWriteError& error) {
    return fail(error.what());
  }
}
