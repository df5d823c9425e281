#pragma once

// One line of statistics in the top-left corner, over everything else: the
// frame rate, averaged over about a second, and the triangles and draw
// calls of the frame so far.

#include <cstdint>
#include <string>

#include "engine/source/math/vector3.h"

class cViewCamera;

class cFpsOverlay
{
public:
    // An orthographic camera over (0, 0, width, height), so that screen
    // coordinates map one to one.
    cFpsOverlay(float width, float height, float zNear, float zFar, const Vector3& position);
    virtual ~cFpsOverlay();

    cFpsOverlay(const cFpsOverlay&) = delete;
    cFpsOverlay& operator=(const cFpsOverlay&) = delete;

    // Once a frame with the frame time; the rate is measured once a second
    // has accumulated.
    void Update(float seconds);
    // Counts the frame and draws the line with font 0.
    void Draw();

    // The line as Draw shows it.
    std::string FormatLine() const;

    float GetFramesPerSecond() const { return framesPerSecond; }

    int32_t GetFrameCount() const { return frames; }

    const cViewCamera& GetCamera() const { return *camera; }

private:
    cViewCamera* camera = nullptr;
    Vector3 textPosition;
    int32_t frames = 0;
    float seconds = 0.0f;
    float framesPerSecond = 0.0f;
};
