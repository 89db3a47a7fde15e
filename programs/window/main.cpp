// kestovan: the game in its window, played, recorded or played back.
#include <unistd.h>

#include <string_view>
#include <vector>

#include "platform/files/output_file.h"
#include "programs/window/kestovan_window.h"

int main(int argc, char** argv) {
  // The record file must not take the place of a closed standard stream.
  const bool standardInputClosed = kestovan::holdPlaceIfClosed(STDIN_FILENO);
  for (const int stream : {STDOUT_FILENO, STDERR_FILENO}) kestovan::holdPlaceIfClosed(stream);
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  return kestovan::runKestovanWindow(arguments, standardInputClosed ? -1 : STDIN_FILENO);
}
