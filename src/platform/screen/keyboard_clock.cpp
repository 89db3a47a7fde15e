// Keyboard, clock, random numbers, the command interpreter and the ending.
#include <cstdio>
#include <cstring>

#include "platform/screen/ascii_text.h"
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

void Screen::tellWaiting(KeyWait wait, NumberRange numbers) {
  if (toldWait_ == wait) return;
  toldWait_ = wait;
  device_.waitingFor(wait, numbers);
}

void Screen::pollDevice() {
  device_.show(picture_);
  pumpInput();
}

bool Screen::pumpInput() {
  bool pressed = false;
  while (const auto input = device_.nextInput()) {
    pressed = true;
    if (input->kind == InputKind::Modifier) continue;
    if (keyCount_ == kKeyBufferSize) {
      device_.bell();  // the BIOS beeps at a full buffer and drops the key
      continue;
    }
    keyBuffer_[(keyHead_ + keyCount_) % kKeyBufferSize] = input->key;
    ++keyCount_;
  }
  return pressed;
}

Key Screen::waitForKey() {
  for (;;) {
    pollDevice();
    if (keyCount_ > 0) break;
    device_.idle();
  }
  const Key key = keyBuffer_[keyHead_];
  keyHead_ = (keyHead_ + 1) % kKeyBufferSize;
  --keyCount_;
  if (keyboardWatcher_ != nullptr) keyboardWatcher_->keyTaken(key);
  return key;
}

void Screen::discardTypedAhead() {
  pollDevice();
  keyCount_ = 0;
}

std::string Screen::readKey() {
  // The game reads keys without waiting at its menu (the text screen) and on
  // the battlefield (the graphics screen), and as the picture melts.
  return readKey(picture_.mode == DisplayMode::Text ? KeyWait::MenuChoice : KeyWait::Battlefield);
}

std::string Screen::readKey(KeyWait wait) {
  tellWaiting(wait);
  pollDevice();
  if (keyCount_ == 0) {
    const PollStamp stamp{picture_.generation, randomState_, 0};
    if (stamp == lastKeyPoll_) device_.idle();
    lastKeyPoll_ = stamp;
    return {};
  }
  // A key taken changes what the program does next, so the next poll of
  // either kind does not count as one of a loop that found nothing new.
  lastKeyPoll_ = kNoPoll;
  lastClockPoll_ = kNoPoll;
  const Key key = waitForKey();
  if (key.character != 0) return std::string(1, static_cast<char>(key.character));
  return std::string{'\0', static_cast<char>(key.scanCode)};
}

float Screen::clockSeconds() {
  pollDevice();
  const std::uint32_t ticks = device_.timerTicks();
  const PollStamp stamp{picture_.generation, randomState_, ticks};
  if (stamp == lastClockPoll_) device_.idle();
  lastClockPoll_ = stamp;
  if (ticks != lastReading_.ticks) {
    lastReading_ = {ticks,
                    static_cast<float>(static_cast<long double>(centisecondsAtTick(ticks)) / kCentisecondsPerSecond)};
  }
  return lastReading_.seconds;
}

std::uint32_t Screen::elapsedTicksSince(std::uint32_t startTicks) {
  return (device_.timerTicks() + kTicksPerDay - startTicks) % kTicksPerDay;
}

void Screen::seedRandom(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  const auto word = static_cast<std::uint32_t>(((bits >> 32) ^ (bits >> 48)) & 0xFFFF);
  randomState_ = (word << 8) | (randomState_ & 0xFF);
}

float Screen::randomUnit() {
  constexpr std::uint64_t kMultiplier = 0xFD43FD;
  constexpr std::uint64_t kIncrement = 0xC39EC3;
  randomState_ = static_cast<std::uint32_t>((randomState_ * kMultiplier + kIncrement) & 0xFFFFFF);
  return static_cast<float>(randomState_) / 16777216.0f;
}

void Screen::sleepSeconds(std::int32_t seconds) {
  constexpr std::int32_t kLongestTimedSleep = 131071;
  const bool timed = seconds >= 1 && seconds <= kLongestTimedSleep;
  const std::uint32_t waitTicks = timed ? static_cast<std::uint32_t>(18 * seconds + (seconds + 2) / 5) : 0;
  tellWaiting(timed ? KeyWait::TimedPause : KeyWait::AnyKey);
  // Keys typed before the sleep began do not end it.
  pollDevice();
  const std::uint32_t start = device_.timerTicks();
  while (!timed || elapsedTicksSince(start) < waitTicks) {
    device_.idle();
    device_.show(picture_);
    if (pumpInput()) {
      if (keyboardWatcher_ != nullptr) keyboardWatcher_->waitCutShort();
      return;
    }
  }
}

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
