#pragma once

// The stop signals (SIGTERM, SIGINT, SIGHUP, SIGQUIT): while caught they only set a flag,
// which the main loop and the running scripts look at, so the program ends
// its own way (and saves) even while a script runs on. The handler does
// nothing but store into the flag, which is lock-free.

#include <atomic>

namespace plat
{

// From now on the stop signals set `flag`; the handlers found are kept. A
// later call moves the signals to the new flag.
void CatchStopSignals(std::atomic<bool>* flag);
// The handlers found by the first CatchStopSignals are back; nothing when
// none were caught.
void ReleaseStopSignals();

} // namespace plat
