/*
 * Measures the frame rate and draws it as a line of text beside the device block's triangle and
 * draw-call counters. Draw counts the frames and Update turns that count into a rate, so both have
 * to run once per frame for the figure to be right.
 */
#include "engine/source/directx/overlay/fps_overlay.h"

#include <cstdio>

#include "engine/source/directx/device/device_block.h"
#include "engine/source/directx/device/directx_graphics.h"
#include "engine/source/directx/device/view_camera.h"
#include "engine/source/directx/text_draw/graphics_text.h"
#include "engine/source/math/matrix4.h"

cFpsOverlay::cFpsOverlay(float width, float height, float zNear, float zFar, const Vector3& position)
    : camera(new cViewCamera), textPosition(position)
{
    camera->SetOrtho(0.0f, 0.0f, width, height, zNear, zFar);
    Matrix4 placement;
    placement.SetTranslation(Vector3(0.0f, 0.0f, -1000.0f));
    placement.OrientToward(Vector3(0.0f, 0.0f, 0.0f));
    camera->SetWorldMatrix(placement);
}

cFpsOverlay::~cFpsOverlay()
{
    delete camera;
}

void cFpsOverlay::Update(float dt)
{
    seconds += dt;
    // Dividing by the accumulated time, not by one, allows for the overshoot of the last frame: 63
    // frames in 1.05 s give 60. Until the first second is full the line shows 0.00.
    if (seconds >= 1.0f)
    {
        framesPerSecond = static_cast<float>(frames) / seconds;
        frames = 0;
        seconds = 0.0f;
    }
}

std::string cFpsOverlay::FormatLine() const
{
    char line[128];
    std::snprintf(line, sizeof(line), "FPS=%3.2f, tri: %i, dip: %i", static_cast<double>(framesPerSecond),
                  gDeviceBlock.TriangleCount, gDeviceBlock.DrawCallCount);
    return line;
}

void cFpsOverlay::Draw()
{
    // Frames are counted where they are shown.
    ++frames;
    camera->Apply();
    cGraphicsText* text = cGraphicsText::Instance();
    text->SetCurrentFont(0);
    Matrix4 world;
    world.SetTranslation(textPosition);
    cDirectXGraphics* graphics = cDirectXGraphics::Instance();
    graphics->SetWorldTransform(world);
    // The depth test is off so that scene depth cannot hide the text, and the earlier setting is
    // put back for later draws.
    const bool depthTest = graphics->depthTest;
    graphics->SetDepthTest(false);
    const TextColour white{1.0f, 1.0f, 1.0f, 1.0f};
    text->DrawText(kTextAlignTop, white, "%s", FormatLine().c_str());
    graphics->SetDepthTest(depthTest);
}
