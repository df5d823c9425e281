#pragma once

// What the main loop drives: the game object implements it.

class cApplicationHandler
{
public:
    // True when the renderer can draw.
    virtual bool IsDeviceReady() = 0;
    virtual ~cApplicationHandler() = default;
    // Advances the game by `dt` seconds (0 to 0.1); false asks the loop to end.
    virtual bool Update(float dt) = 0;
    // One tick while the window is inactive.
    virtual void OnInactive() {}
    virtual void Render() = 0;
};
