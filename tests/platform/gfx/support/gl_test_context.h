// A hidden SDL window with a GL 3.3 core context for the layer's pixel tests.
#pragma once

#include "engine/platform/gfx/device.h"

#include <memory>

namespace gfx::test
{

// Made once per test program; null when no context can be had. The window
// has the size the first call asks for: a benchmark that presents as the
// game does asks for the game's.
GlContext* SharedGlContext(int windowWidth = 64, int windowHeight = 64);
// Why the context could not be made ("" when it was).
const char* GlContextError();
// Whether GL tests may pass without a context (GFX_ALLOW_NO_GL=1).
bool AllowNoGl();

// An OpenGL device with a small back buffer on the shared context, or a
// test failure when there is none.
Ref<Device> MakeGlDevice(uint32_t width, uint32_t height, bool poison = false);
// The same with the caller's options (the backend and the context are set
// here), with a D24S8 depth buffer when asked.
Ref<Device> MakeGlDevice(DeviceDesc desc, uint32_t width, uint32_t height, bool depthBuffer);
Ref<Device> MakeRecordingDevice(uint32_t width = 64, uint32_t height = 64, bool poison = false);

} // namespace gfx::test
