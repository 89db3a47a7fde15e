/*
 * Stamps an input with the current tick and hands on its line.
 */
#include "platform/recording/key_recorder.h"

#include "platform/recording/key_schedule.h"

namespace kestovan {

void KeyRecorder::write(const Input& input) { writeLine_(inputLine({elapsedTicks_(), input})); }

}  // namespace kestovan
