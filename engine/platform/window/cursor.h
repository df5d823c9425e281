#pragma once

// Mouse cursors over the client area: the system arrow, cursors made from
// 32-bit ARGB pixels, or none (hidden). The video system must be started.
// The window system frees every cursor when the video system stops, so a
// cursor must not be used or destroyed after that.

#include <cstdint>

namespace plat
{

struct Cursor; // opaque

// Null when the driver has no cursors (headless drivers).
Cursor* CreateSystemArrowCursor();
// `argb` is width x height pixels, rows top first; the hot spot is in pixels.
Cursor* CreateCursor(const uint32_t* argb, int width, int height, int hotX, int hotY);
void DestroyCursor(Cursor* cursor);
// Shows `cursor`; null hides the cursor.
void ShowCursor(Cursor* cursor);
bool IsCursorShown();

} // namespace plat
