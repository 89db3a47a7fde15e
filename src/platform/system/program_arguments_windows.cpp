/*
 * Splits the process's wide command line and converts each argument after the first to UTF-8,
 * falling back on main()'s arguments when the splitting fails.
 */
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "platform/system/program_arguments.h"

namespace kestovan {

namespace {

std::string utf8Of(const wchar_t* wide) {
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  // The count includes the terminating zero, so 1 means an empty string and 0 a failure.
  if (bytes <= 1) return {};
  std::string text(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), bytes, nullptr, nullptr);
  text.pop_back();  // the terminating zero
  return text;
}

}  // namespace

std::vector<std::string> programArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return {argv + 1, argv + argc};
  std::vector<std::string> arguments;
  for (int argument = 1; argument < count; ++argument) arguments.push_back(utf8Of(wide[argument]));
  // One call frees the array and its strings, which have been copied by now.
  LocalFree(wide);
  return arguments;
}

}  // namespace kestovan
