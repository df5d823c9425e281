#pragma once

// Events put into the window system's own queue as if the user had caused
// them, for tests of the real event path under a headless driver.

#include <cstdint>

#include "engine/platform/window/events.h"

namespace plat
{

bool PushSdlKey(uint8_t key, bool down);
bool PushSdlText(const char* utf8);
bool PushSdlMouseMotion(int x, int y, int dx, int dy);
bool PushSdlMouseButton(int button, bool down);
bool PushSdlMouseWheel(int notches);
// CloseRequested, FocusGained, FocusLost, Minimized, Restored, Paint,
// MouseEnter and MouseLeave; false for other kinds.
bool PushSdlWindowEvent(EventKind kind, uint32_t windowId);
bool PushSdlQuit();
// Drops everything queued (the window system's own start-up events too).
void FlushSdlEvents();

} // namespace plat
