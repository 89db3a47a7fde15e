/*
 * Builds the trace's lines, each a JSON object gathered in one string. JsonLine appends a field
 * with the add() overload for the value's type, and finished() closes the object. frameRecord()
 * walks kTracedFields, a table of names and member pointers whose order is the order of the
 * output, while the two event records list their fields by hand.
 */
#include "programs/replay/trace_records.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <variant>

namespace kestovan::replay {

namespace {

// One JSON object on one line, built field by field.
class JsonLine {
 public:
  JsonLine& add(std::string_view name, float value) {
    startField(name);
    // JSON has no NaN or infinity.
    if (!std::isfinite(value)) {
      // The field stays with a null value, so every frame line has the same keys.
      text_ += "null";
      return *this;
    }
    // The shortest text for a float needs at most about 15 characters, as in -1.23456789e-38, so
    // 32 are enough and the error code is not looked at. Since the value stays a float, 0.1f is
    // written as 0.1 and not with a double's further digits.
    std::array<char, 32> digits{};
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    text_.append(digits.data(), written.ptr);
    return *this;
  }

  JsonLine& add(std::string_view name, std::int64_t value) {
    startField(name);
    text_ += std::to_string(value);
    return *this;
  }

  // Each byte of `value` is written as the character of the same code, so
  // the two bytes of an extended key (code 0 and a scan code) stay readable.
  JsonLine& add(std::string_view name, std::string_view value) {
    startField(name);
    text_ += '"';
    for (const char c : value) appendCharacter(static_cast<unsigned char>(c));
    text_ += '"';
    return *this;
  }

  // The opening brace comes from the first field, so at least one add() must come before this. The
  // line itself is left unchanged.
  std::string finished() const { return text_ + "}\n"; }

 private:
  // Empty text marks the first field: "frame" opens the object with a brace, and "tick" then
  // follows a comma. Names are written unescaped, so they must hold no quote, backslash or control
  // character.
  void startField(std::string_view name) {
    text_ += text_.empty() ? "{\"" : ",\"";
    text_ += name;
    text_ += "\":";
  }

  void appendCharacter(unsigned char c) {
    if (c == '"' || c == '\\') {
      text_ += '\\';
      text_ += static_cast<char>(c);
    } else if (c >= ' ' && c <= '~') {
      text_ += static_cast<char>(c);
    } else {
      std::array<char, 7> escape{};
      std::snprintf(escape.data(), escape.size(), "\\u%04x", c);
      text_ += escape.data();
    }
  }

  std::string text_;
};

using FieldOfState = std::variant<float GameState::*, std::int16_t GameState::*, std::string GameState::*>;

// The name is only a view, so its text must live as long as the table, as a string literal does.
struct TracedField {
  std::string_view name;
  FieldOfState field;
};

// Every number, flag and the last key of the record, in the order the game
// has always listed them; the menu choice and the buffers are left out.
const std::array kTracedFields{
    TracedField{"angle", &GameState::angle},
    TracedField{"velocity", &GameState::velocity},
    TracedField{"startX", &GameState::startX},
    TracedField{"startY", &GameState::startY},
    TracedField{"prevRockX", &GameState::prevRockX},
    TracedField{"prevRockY", &GameState::prevRockY},
    TracedField{"shotActive", &GameState::shotActive},
    TracedField{"flightTime", &GameState::flightTime},
    TracedField{"rockX", &GameState::rockX},
    TracedField{"rockY", &GameState::rockY},
    TracedField{"velX", &GameState::velX},
    TracedField{"velY", &GameState::velY},
    TracedField{"gravity", &GameState::gravity},
    TracedField{"wind", &GameState::wind},
    TracedField{"redCastleX", &GameState::redCastleX},
    TracedField{"blueCastleX", &GameState::blueCastleX},
    TracedField{"tankActive", &GameState::tankActive},
    TracedField{"tankX", &GameState::tankX},
    TracedField{"prevTankX", &GameState::prevTankX},
    TracedField{"tankStep", &GameState::tankStep},
    TracedField{"blueCastleStanding", &GameState::blueCastleStanding},
    TracedField{"redCastleStanding", &GameState::redCastleStanding},
    TracedField{"explosionLeft", &GameState::explosionLeft},
    TracedField{"explosionTop", &GameState::explosionTop},
    TracedField{"explosionRight", &GameState::explosionRight},
    TracedField{"explosionBottom", &GameState::explosionBottom},
    TracedField{"planetX", &GameState::planetX},
    TracedField{"planetY", &GameState::planetY},
    TracedField{"discRadius", &GameState::discRadius},
    TracedField{"moonOrbitRadius", &GameState::moonOrbitRadius},
    TracedField{"moonAngle", &GameState::moonAngle},
    TracedField{"prevMoonX", &GameState::prevMoonX},
    TracedField{"prevMoonY", &GameState::prevMoonY},
    TracedField{"starIndex", &GameState::starIndex},
    TracedField{"moonRadians", &GameState::moonRadians},
    TracedField{"moonX", &GameState::moonX},
    TracedField{"moonY", &GameState::moonY},
    TracedField{"frameStart", &GameState::frameStart},
    TracedField{"keyPressed", &GameState::keyPressed},
    TracedField{"extendedKeyCode", &GameState::extendedKeyCode},
    TracedField{"keyCode", &GameState::keyCode},
    TracedField{"outcome", &GameState::outcome},
    TracedField{"meltX", &GameState::meltX},
    TracedField{"meltY", &GameState::meltY},
    TracedField{"meltStep", &GameState::meltStep},
};

// These overloads bring each member type to one that add() takes without doubt. An int16_t passed
// directly would convert equally well to float and to int64_t, and the call would not compile.
float tracedValue(float value) { return value; }
std::int64_t tracedValue(std::int16_t value) { return value; }
// The view refers to the state's own string, which add() copies from before it returns.
std::string_view tracedValue(const std::string& value) { return value; }

}  // namespace

std::string frameRecord(int frame, std::uint32_t tick, const GameState& state) {
  JsonLine line;
  // int64_t is spelled out for the same reason: int and uint32_t would fit the float overload just
  // as well.
  line.add("frame", std::int64_t{frame}).add("tick", std::int64_t{tick});
  for (const TracedField& traced : kTracedFields) {
    // The type of the member pointer in the table picks tracedValue() and add() at compile time. A
    // member of a new type therefore needs a place in FieldOfState and a tracedValue() that takes
    // it.
    std::visit([&](auto field) { line.add(traced.name, tracedValue(state.*field)); }, traced.field);
  }
  return line.finished();
}

std::string explosionRecord(const ExplosionRecord& explosion) {
  // The temporary line lives until the end of this statement, and finished() returns a string of
  // its own, so nothing refers to the line afterwards.
  return JsonLine{}
      .add("event", "explode")
      .add("tick", std::int64_t{explosion.tick})
      .add("centreX", explosion.centreX)
      .add("centreY", explosion.centreY)
      .add("size", explosion.size)
      .add("green", std::int64_t{explosion.green})
      .add("blue", std::int64_t{explosion.blue})
      .add("seedClock", explosion.seedClock)
      .finished();
}

// Like an explosion's line it opens with "event", where a frame's opens with "frame", which tells
// the kinds apart.
std::string launchRecord(const LaunchRecord& launch) {
  return JsonLine{}
      .add("event", "launch")
      .add("tick", std::int64_t{launch.tick})
      .add("wind", launch.wind)
      .add("angle", launch.angleDegrees)
      .add("velocity", launch.velocity)
      .finished();
}

}  // namespace kestovan::replay
