// The speech server of the player's session, through speech-dispatcher's
// client library: SPEECHD_ADDRESS, when set, names the server, as for every
// client of it.
#include <libspeechd.h>

#include <cstdlib>

#include "platform/speech/voice.h"

namespace kestovan::speech {

namespace {

class SpeechDispatcher final : public Voice {
 public:
  explicit SpeechDispatcher(SPDConnection* connection) : connection_(connection) {}
  SpeechDispatcher(const SpeechDispatcher&) = delete;
  SpeechDispatcher& operator=(const SpeechDispatcher&) = delete;
  ~SpeechDispatcher() override { spd_close(connection_); }

  // Messages of one priority are spoken in turn; cancelling drops what this
  // connection is saying and what it has waiting.
  void say(std::string_view text, Interrupt interrupt) override {
    if (interrupt == Interrupt::Yes) spd_cancel(connection_);
    spd_say(connection_, SPD_MESSAGE, std::string(text).c_str());
  }

 private:
  SPDConnection* connection_;
};

}  // namespace

std::unique_ptr<Voice> connectToSpeechServer(std::string& problem) {
  char* error = nullptr;
  SPDConnection* connection = spd_open2("kestovan", "main", nullptr, SPD_MODE_SINGLE, nullptr, 1, &error);
  if (connection == nullptr) {
    problem = error != nullptr && *error != '\0' ? error : "no speech server answers";
    std::free(error);
    return nullptr;
  }
  std::free(error);
  return std::make_unique<SpeechDispatcher>(connection);
}

}  // namespace kestovan::speech
