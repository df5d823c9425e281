/*
 * Draws one figure mesh several times, side by side within a box. The constructor loads the figure
 * and hides it, because Draw renders its mesh directly at each computed place; OnCreated records
 * the meter's box, which Draw converts to world space and hands to FigurePositions for the x of
 * each copy. The number of copies comes from a property bound to the count member, and the
 * destructor removes that binding before the member goes away.
 */
#include "game_source/source/pages/tourist_meter.h"

#include <algorithm>

#include "engine/source/directx/device/directx_graphics.h"
#include "engine/source/directx/geometry/geometry.h"
#include "engine/source/directx/node/graphic_node.h"
#include "engine/source/log/log.h"
#include "engine/source/scene/object_steps.h"
#include "engine/source/windows/screen_build/screen_build.h"

cTouristMeter::cTouristMeter(const std::string& objectName, cGameObject* parent)
    : cGeometryObject(objectName, parent), figureBox(Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 0.0f)),
      meterBox(Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 0.0f))
{
    BuildFromNamedScene(this, "no_tourist");
    figure = childList->FindChild("tourist");
    if (figure != nullptr)
    {
        object_steps::ShowNow(figure, false);
        // Loading is completed first because the bounds read next give the width on which the
        // spacing rests.
        figure->CompleteLoading();
        figureBox = figure->transform.localBounds;
    }
    else
    {
        LOGF(1, "%s: the scene \"no_tourist\" has no \"tourist\"; no figures", objectName.c_str());
    }
    state.properties.BindInt("tourists", &count);
}

cTouristMeter::~cTouristMeter()
{
    state.properties.Unbind("tourists");
}

void cTouristMeter::OnCreated()
{
    cGeometryObject::OnCreated();
    meterBox = transform.localBounds;
}

const char* cTouristMeter::GetTypeName() const
{
    return "touristmetr";
}

void cTouristMeter::Update(float dt)
{
    cGeometryObject::Update(dt);
    if (figure != nullptr)
    {
        figure->Update(dt);
    }
}

std::vector<float> cTouristMeter::FigurePositions(const BoundingBox& box, float figureWidth, int32_t figures)
{
    std::vector<float> positions;
    const float needed = figureWidth * static_cast<float>(figures);
    // A figure without width would divide by zero; nothing to lay out.
    if (figures <= 0 || !(needed > 0.0f))
    {
        return positions;
    }
    const float avail = box.max.x - box.min.x;
    // In a box from 0 to 10, three figures of width 2 need 6, so e is 1 and they go to 6, 4 and 2.
    // Ten figures need 20, so e is 0.5, the step shrinks to 1 and they go from 10 down to 1.
    const float e = std::clamp(avail / needed, 0.0f, 1.0f);
    const float step = figureWidth * e;
    float x = e == 1.0f ? box.min.x + needed : box.max.x;
    positions.reserve(static_cast<size_t>(figures));
    for (int32_t k = 0; k < figures; ++k)
    {
        positions.push_back(x);
        x -= step;
    }
    return positions;
}

void cTouristMeter::Draw()
{
    if (figure == nullptr || figure->graphicNode == nullptr || !cDirectXGraphics::IsAlive())
    {
        return;
    }
    cGeometry* mesh = figure->graphicNode->GetMesh();
    if (mesh == nullptr)
    {
        return;
    }
    // A copy is transformed, so meterBox stays in local space and the world transform does not
    // pile up from one draw to the next.
    BoundingBox box = meterBox;
    box.Transform(transform.world);
    const std::vector<float> positions = FigurePositions(box, figureBox.max.x - figureBox.min.x, count);
    if (positions.empty())
    {
        return;
    }
    cDirectXGraphics* graphics = cDirectXGraphics::Instance();
    // The device is shared with other drawing, so the old setting is put back after the loop.
    const bool depthTest = graphics->depthTest;
    graphics->SetDepthTest(false);
    // The figure's rotation and scale stay in the matrix; only its translation is replaced, with y
    // at the middle of the box, z at its minimum and x set per copy.
    Matrix4 at = figure->transform.local * transform.world;
    at._42 = (box.min.y + box.max.y) * 0.5f;
    at._43 = box.min.z;
    // The figure's own colour under the meter's.
    const ObjectColor& colour = figure->transform.effectiveColor;
    for (float x : positions)
    {
        at._41 = x;
        graphics->SetWorldTransform(at);
        mesh->Draw(colour.red, colour.green, colour.blue, colour.alpha);
    }
    graphics->SetDepthTest(depthTest);
}
