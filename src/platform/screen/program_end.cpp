// The program's end: the command interpreter's PAUSE, endProgram and the
// error stop.
#include <cstdio>

#include "platform/ascii/ascii_text.h"
#include "platform/screen/screen.h"

namespace kestovan {

namespace {

// "SSSS:OOOO": a hash of the calling file's name and the calling line.
std::string addressOf(const CallSite& site) {
  std::string_view file = site.file;
  if (const auto slash = file.find_last_of('/'); slash != std::string_view::npos) file.remove_prefix(slash + 1);
  std::uint16_t segment = 0x1F3D;
  for (const char c : file) segment = static_cast<std::uint16_t>(segment * 31 + static_cast<unsigned char>(c));
  char text[10];
  std::snprintf(text, sizeof text, "%04X:%04X", segment, site.line & 0xFFFFu);
  return text;
}

}  // namespace

void Screen::runCommand(std::string_view command, CallSite site) {
  constexpr std::size_t kLongestCommand = 124;
  if (command.size() > kLongestCommand || !equalsIgnoringCase(trimmed(command), "PAUSE")) {
    errorStop(kIllegalFunctionCall, site);
  }
  for (const char c : std::string_view{"Press any key to continue . . ."}) putCharacter(static_cast<std::uint8_t>(c));
  tellWaiting(KeyWait::AnyKey);
  waitForKey();
  endLine();
  if (cursorRow_ == kTextRows) endLine();
}

void Screen::endProgram() {
  device_.ending(picture_);
  setTextMode();
  device_.show(picture_);
  throw ProgramEnded{0, {}};
}

void Screen::errorStop(std::string_view message, CallSite site) {
  if (cursorColumn_ != 1) endLine();
  const std::string line = std::string(message) + " in module KESTOVAN at address " + addressOf(site);
  for (const char c : line) putCharacter(static_cast<std::uint8_t>(c));
  endLine();
  haltAfterFault(message);
}

void Screen::haltAfterFault(std::string_view fault) {
  if (cursorColumn_ != 1) endLine();
  for (const char c : std::string_view{"Hit any key to return to system"}) putCharacter(static_cast<std::uint8_t>(c));
  tellWaiting(KeyWait::AnyKey);
  discardTypedAhead();
  waitForKey();
  device_.ending(picture_);
  setTextMode();
  device_.show(picture_);
  // Ending through a fault must not look like success to whoever started us.
  throw ProgramEnded{1, std::string(fault)};
}

}  // namespace kestovan
