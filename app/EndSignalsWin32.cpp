/*
 * Watches no signals; ending the process exits at once with 128 plus the number, so 15 gives 143.
 */
#include "app/EndSignals.h"

#include <cstdlib>

int WatchEndSignals() { return -1; }

int TakeEndSignal() { return 0; }

void EndBySignal(int signal) { std::_Exit(128 + signal); }
