// kestovan: the game in its window, played, recorded or played back.
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/output_file.h"
#include "platform/system/program_arguments.h"
#include "platform/system/system_files.h"
#include "programs/window/kestovan_window.h"

int main(int argc, char** argv) {
  using kestovan::kStandardInput;
  // The record file must not take the place of a closed standard stream.
  const bool standardInputClosed = kestovan::holdPlaceIfClosed(kStandardInput);
  for (const int stream : {kestovan::kStandardOutput, kestovan::kStandardError}) kestovan::holdPlaceIfClosed(stream);
  kestovan::keepStandardStreamsBinary();
  const std::vector<std::string> given = kestovan::programArguments(argc, argv);
  const std::vector<std::string_view> arguments(given.begin(), given.end());
  return kestovan::runKestovanWindow(arguments, standardInputClosed ? -1 : kStandardInput);
}
