// Where speech-dispatcher is not to be had.
#include "platform/speech/voice.h"

namespace kestovan::speech {

std::unique_ptr<Voice> connectToSpeechServer(std::string& problem) {
  problem = "this system has no speech-dispatcher";
  return nullptr;
}

}  // namespace kestovan::speech
