#pragma once

// The program's explicit shut-down. The game main calls EngineShutdown when
// it returns; the second call does nothing.
//
// Order: every worker thread is stopped (cThread::StopAll), then every
// singleton is destroyed (cSingleton::DestroyAll), then the registered exit
// actions run, newest first.
void EngineShutdown();
// Whether EngineShutdown has begun.
bool EngineShutdownStarted();

// Registers an action for the end of EngineShutdown (for a component that
// must clean up after the managers are gone, such as the crash reporter).
void AddShutdownAction(void (*action)());
