#pragma once

// What the renderer needs of a window to draw with OpenGL: a 3.3 core context
// made current on it, buffer swaps and the GL entry points. The window
// implements it; a renderer test may implement it over anything else.

namespace plat
{

class GlSurface
{
public:
    virtual ~GlSurface() = default;
    // Creates the context (3.3 core, double-buffered) and makes it current on
    // the calling thread. False, with the reason in LastError(), on failure.
    virtual bool CreateGlContext() = 0;
    virtual void DestroyGlContext() = 0;
    virtual bool HasGlContext() const = 0;
    virtual bool MakeGlCurrent() = 0;
    virtual void SwapGlBuffers() = 0;
    // 0 presents at once, 1 waits for the vertical blank; false when refused.
    virtual bool SetSwapInterval(int interval) = 0;
    virtual void GetDrawableSize(int& width, int& height) const = 0;
    // Null for an unknown name; valid while a context exists.
    virtual void* GetGlProcAddress(const char* name) const = 0;
};

} // namespace plat
