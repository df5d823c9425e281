#pragma once

// The program's explicit shut-down. The game main calls EngineShutdown when
// it returns and also registers EngineShutdownAtExit with atexit, so an exit from elsewhere
// shuts down the same way; the second call does nothing.
//
// Order: every worker thread is stopped (cThread::StopAll), then every
// singleton is destroyed (cSingleton::DestroyAll), then the registered exit
// actions run, newest first.
void EngineShutdown();
// The same, for atexit: the shut-down then runs inside an exit called from
// anywhere (a library's, the log's abort), where the window system may be
// gone, and EndingByExit answers true.
void EngineShutdownAtExit();
bool EndingByExit();

// Registers an action for the end of EngineShutdown (for a component that
// must clean up after the managers are gone, such as the crash reporter).
void AddShutdownAction(void (*action)());
