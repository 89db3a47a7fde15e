#pragma once

namespace kestovan {

// From the call on, a hang-up (SIGHUP: the terminal that the program runs
// from is gone), whose default would end the program without a word, is
// noted instead, for the program to end in its own way. Windows sends no
// such signal: nothing is ever noted there.
void noteHangUps();
bool hangUpNoted();

}  // namespace kestovan
