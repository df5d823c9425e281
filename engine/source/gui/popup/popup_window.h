#pragma once

// A window shown next to another object: it measures its extent from the
// "bbox" child of its content root, sits beside the target by an anchor
// code, moves to the target's side when it would leave the screen
// vertically, and is clamped into the screen limits.

#include <cstdint>
#include <string>

#include "engine/source/gui/window/window.h"
#include "engine/source/math/bounding_box.h"
#include "engine/source/math/vector3.h"

class cPopupWindow : public cWindow
{
public:
    // Horizontal part of an anchor code plus its vertical part.
    enum : int32_t
    {
        kAnchorLeft = 16,
        kAnchorRight = 32,
        kAnchorAbove = 1,
        kAnchorBelow = 2,
    };

    cPopupWindow(const std::string& objectName, cGameObject* parent, bool attachToCamera);

    // Measures the popup box; popups are built at the origin, so the box is
    // relative to the popup's position.
    void OnCreated() override;
    // Deriving popups override it and call it.
    void Hide() override;
    // The hint's control has gone: the popup leaves at once.
    virtual void HideNow();
    // Places the popup beside the target and shows it.
    virtual void PlaceAt(cGameObject* target);

    Vector3 GetAnchorOffset(int32_t anchorCode) const;
    // A negative value keeps that limit.
    void SetScreenLimits(float minX, float minY, float maxX, float maxY);
    void SetHintBox(float minX, float minY, float minZ, float maxX, float maxY, float maxZ);

    int32_t anchor = kAnchorRight + kAnchorAbove;
    BoundingBox popupBox;
    BoundingBox targetBox{Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 0.0f)};
    BoundingBox limits;
    // x and y, when not negative, replace the anchor's coordinate.
    Vector3 fixedPosition{-1.0f, -1.0f, 0.0f};
    Vector3 extraOffset{0.0f, 0.0f, 0.0f};
    bool flip = true;
};
