/*
 * Measures a popup's extent when it is created, then turns an anchor code into a position beside
 * the target, moves the popup sideways if it would leave the limits vertically, clamps it and
 * hands over to the window's Show. OnCreated has to run before PlaceAt, because both the anchor
 * offsets and the clamping read popupBox. The target's box is relative to the target's position,
 * while the limits are in the same space as the final position.
 */
#include "engine/source/gui/popup/popup_window.h"

#include "engine/source/directx/device/directx_graphics.h"
#include "engine/source/math/matrix4.h"

namespace
{

// Read once, when the popup is constructed, so a later change of the screen size is not followed
// here.
BoundingBox ScreenLimits()
{
    if (cDirectXGraphics::IsAlive())
    {
        const cDirectXGraphics* graphics = cDirectXGraphics::Instance();
        if (graphics->screenWidth > 0 && graphics->screenHeight > 0)
        {
            return BoundingBox(
                Vector3(static_cast<float>(graphics->screenX), static_cast<float>(graphics->screenY), 0.0f),
                Vector3(static_cast<float>(graphics->screenWidth), static_cast<float>(graphics->screenHeight),
                        0.0f));
        }
    }
    return BoundingBox(Vector3(0.0f, 0.0f, 0.0f), Vector3(1024.0f, 768.0f, 0.0f));
}

Vector3 WorldTranslation(const cGameObject* object)
{
    return GetTranslationOf(object->transform.world);
}

} // namespace

cPopupWindow::cPopupWindow(const std::string& objectName, cGameObject* parent, bool attachToCamera)
    : cWindow(objectName, parent, attachToCamera), limits(ScreenLimits())
{
}

void cPopupWindow::OnCreated()
{
    CompleteLoading();
    const auto& children = GetChildren();
    if (children.empty())
    {
        return;
    }
    // The "bbox" object serves only for measuring and is kept from being drawn; without one the
    // whole content root is measured.
    cGameObject* boxObject = children.front()->childList->FindChild("bbox");
    if (boxObject != nullptr)
    {
        boxObject->state.visible = false;
        boxObject->state.waitingForFirstUpdate = false;
    }
    else
    {
        boxObject = children.front();
    }
    // The world matrices have to be current before the bounds are taken, or the box would reflect
    // an older placement.
    UpdateWorld(false, false);
    if (boxObject->transform.boundsDirty)
    {
        boxObject->transform.UpdateBounds();
    }
    popupBox = boxObject->transform.worldBounds;
}

void cPopupWindow::Hide()
{
    cWindow::Hide();
}

void cPopupWindow::HideNow()
{
    // The qualified call goes past any Hide override of a deriving popup.
    cWindow::Hide();
}

Vector3 cPopupWindow::GetAnchorOffset(int32_t anchorCode) const
{
    // Code 33 splits into 32 (right) and 1 (above). Code 48 keeps 48 as its horizontal part, which
    // matches neither side and so counts as unknown.
    const int32_t horizontal = anchorCode & ~0xF;
    const int32_t vertical = anchorCode & 0xF;
    Vector3 offset(0.0f, 0.0f, 0.0f);
    // Any code outside the table gives no offset at all.
    const bool known = (horizontal == 0 || horizontal == kAnchorLeft || horizontal == kAnchorRight) &&
                       (vertical == 0 || vertical == kAnchorAbove || vertical == kAnchorBelow);
    if (!known)
    {
        return offset;
    }
    if (horizontal == kAnchorLeft)
    {
        // With a target spanning -50 to 50 and a popup spanning -30 to 30 the offset is -80: the
        // popup covers -110 to -50 and touches the target's left edge.
        offset.x = targetBox.min.x + popupBox.min.x;
    }
    else if (horizontal == kAnchorRight)
    {
        offset.x = targetBox.max.x + popupBox.max.x;
    }
    if (vertical == kAnchorAbove)
    {
        offset.y = targetBox.max.y + popupBox.max.y;
    }
    else if (vertical == kAnchorBelow)
    {
        offset.y = targetBox.min.y + popupBox.min.y;
    }
    return offset;
}

void cPopupWindow::SetScreenLimits(float minX, float minY, float maxX, float maxY)
{
    if (minX >= 0.0f)
    {
        limits.min.x = minX;
    }
    if (minY >= 0.0f)
    {
        limits.min.y = minY;
    }
    if (maxX >= 0.0f)
    {
        limits.max.x = maxX;
    }
    if (maxY >= 0.0f)
    {
        limits.max.y = maxY;
    }
}

void cPopupWindow::SetHintBox(float minX, float minY, float minZ, float maxX, float maxY, float maxZ)
{
    targetBox = BoundingBox(Vector3(minX, minY, minZ), Vector3(maxX, maxY, maxZ));
}

void cPopupWindow::PlaceAt(cGameObject* target)
{
    // Without an anchor or a target the popup is shown where it already stands, with no clamping.
    if (anchor != 0 && target != nullptr)
    {
        const Vector3 origin = WorldTranslation(target);
        Vector3 pos = origin + GetAnchorOffset(anchor);
        if (fixedPosition.x >= 0.0f)
        {
            pos.x = fixedPosition.x;
        }
        if (fixedPosition.y >= 0.0f)
        {
            pos.y = fixedPosition.y;
        }
        const bool leavesVertically =
            limits.min.y > pos.y + popupBox.min.y || limits.max.y <= pos.y + popupBox.max.y;
        if (flip && leavesVertically && anchor != kAnchorLeft)
        {
            // Starts again from the target's origin, so a fixed position applied above is dropped
            // too. The left side is tried first, then the right if the left does not fit.
            pos = origin + GetAnchorOffset(kAnchorLeft);
            if (limits.min.x > pos.x + popupBox.min.x)
            {
                pos = origin + Vector3(targetBox.max.x + popupBox.max.x, 0.0f, 0.0f);
            }
        }
        // The minimum side is tested first, so a popup larger than the limits is aligned to their
        // minimum. At the other end, a limit of 768 with pos.y 750 and popupBox.max.y 30 gives
        // 738.
        if (limits.min.x > pos.x + popupBox.min.x)
        {
            pos.x = limits.min.x - popupBox.min.x;
        }
        else if (limits.max.x < pos.x + popupBox.max.x)
        {
            pos.x = limits.max.x - popupBox.max.x;
        }
        if (limits.min.y > pos.y + popupBox.min.y)
        {
            pos.y = limits.min.y - popupBox.min.y;
        }
        else if (limits.max.y < pos.y + popupBox.max.y)
        {
            pos.y = limits.max.y - popupBox.max.y;
        }
        pos.z = transform.world._43;
        // Added after the clamping, so this offset can carry the popup past the limits.
        pos = pos + extraOffset;
        Matrix4 world;
        world.SetTranslation(pos);
        transform.SetWorldMatrix(world);
    }
    Show();
}
