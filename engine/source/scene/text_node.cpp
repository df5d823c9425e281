/*
 * Lays a wide text out into a box when something about it changes and draws the stored glyphs each
 * frame. Changes to text, font, alignment, box or shortening lead to Layout, which refills the
 * glyphs, sets the owner's local bounds and may rewind the reveal. Nothing is laid out while the
 * font id is negative: text set before the font is kept and laid out by SetFont. The owner's
 * property table writes into the node directly or through delegates, so the destructor unbinds it.
 */
#include "engine/source/scene/text_node.h"

#include <algorithm>

#include "engine/source/core/delegate.h"
#include "engine/source/directx/device/directx_graphics.h"
#include "engine/source/directx/text_draw/graphics_text.h"
#include "engine/source/log/log.h"
#include "engine/source/scene/game_object.h"
#include "engine/source/text/text_manager.h"

namespace
{

// Must name every property the constructor binds; one left out would keep pointing into a
// destroyed node.
const char* const kBoundProperties[] = {"appear_text", "anim_text", "anim_restart", "short_text"};

Matrix4 TranslationTo(const Vector3& corner)
{
    Matrix4 matrix;
    matrix.SetTranslation(corner);
    return matrix;
}

} // namespace

// Depth as the viewport box has it.
const BoundingBox cTextNode::kScreenBox{Vector3(0.0f, 0.0f, 0.0f), Vector3(1024.0f, 768.0f, 1.0f)};

// The box is declared before local, so it already has its default when local is computed from it.
cTextNode::cTextNode(cGameObject* nodeOwner) : cDefaultGraphicNode(nodeOwner), local(TranslationTo(box.min))
{
    cPropertyTable& table = owner->state.properties;
    // Bound by address: a write changes the flag without a call, so the reveal sees it at the next
    // Update or Layout.
    table.BindBool("appear_text", &appearText);
    table.BindBool("anim_text", &animText);
    const SharedPointer<cDelegate> none;
    table.BindStringDelegates("anim_restart", none, MakeDelegate(this, &cTextNode::RestartAnimation));
    table.BindBoolDelegates("short_text", none, MakeDelegate(this, &cTextNode::SetShortText));
}

cTextNode::~cTextNode()
{
    // The owner's table outlives its node.
    for (const char* bound : kBoundProperties)
    {
        owner->state.properties.Unbind(bound);
    }
}

void cTextNode::SetText(std::u16string_view newText)
{
    text.assign(newText);
    Layout();
}

void cTextNode::SetFont(int32_t id)
{
    fontId = id;
    if (!text.empty())
    {
        Layout();
    }
}

void cTextNode::SetTextId(const std::string& textId)
{
    SetText(cTextManager::Instance()->GetText(textId));
}

void cTextNode::SetAlignment(std::string_view alignment)
{
    int32_t horizontal = 0;
    int32_t vertical = 0;
    if (!alignment.empty())
    {
        // An unknown letter counts as left, and below as bottom: "ct" gives centre and top, "r"
        // alone right and bottom.
        horizontal = alignment[0] == 'c' ? kTextAlignCenter : alignment[0] == 'r' ? kTextAlignRight : 0;
    }
    if (alignment.size() >= 2)
    {
        vertical = alignment[1] == 'c' ? kTextAlignMiddle : alignment[1] == 't' ? kTextAlignTop : 0;
    }
    alignmentFlags = horizontal | vertical;
    Layout();
}

void cTextNode::Layout()
{
    if (fontId < 0)
    {
        return;
    }
    if (text.empty())
    {
        glyphs.clear();
        // Emptied together with the glyphs, so no count or pointer outlives them; the owner's
        // bounds and the reveal stay as they were.
        layout.vertices = nullptr;
        layout.vertexCapacity = 0;
        layout.vertexCount = 0;
        return;
    }
    // Room for every glyph and an ellipsis, whatever the mode cuts.
    PrepareTextLayout(layout, glyphs, text.size());
    const Vector3 size = box.GetSize();
    // Starts at zero because local carries the box's corner; fractions are cut, so a width of
    // 100.7 gives 100.
    const TextRect rect{0, 0, static_cast<int>(size.x), static_cast<int>(size.y)};
    layout.flags = alignmentFlags;
    cGraphicsText* graphicsText = cGraphicsText::Instance();
    // The object's path only when the record about a missing font needs it.
    const std::string where = graphicsText->GetFont(fontId) == nullptr ? owner->GetPath() : std::string();
    graphicsText->LayoutText(fontId, rect, layout, text, shortText ? kTextEllipsis : 0, where);

    BoundingBox bounds = box;
    // The text's extent is centred on the origin and joined to the box: a maximum of (200, 40, 0)
    // adds (-100, -20, 0) and (100, 20, 0).
    const Vector3 half = layout.bounds.max * 0.5f;
    bounds.AddPoint(Vector3(-half.x, -half.y, -half.z));
    bounds.AddPoint(half);
    owner->transform.localBounds = bounds;
    owner->transform.boundsDirty = true;

    // With anim_text on, a new layout leaves the reveal where it is. The zero step applies the
    // restarted state without advancing time.
    if (!animText)
    {
        reveal.Restart();
        if (appearText)
        {
            Update(0.0f);
        }
    }
}

int cTextNode::RestartAnimation(intptr_t)
{
    reveal.Restart();
    if (appearText)
    {
        Update(0.0f);
    }
    return 0;
}

int cTextNode::SetShortText(intptr_t value)
{
    // The value carries the address of a bool, not the bool itself.
    const bool on = *reinterpret_cast<const bool*>(value);
    if (on != shortText)
    {
        shortText = on;
        Layout();
    }
    return 0;
}

bool cTextNode::IsPlaying()
{
    return reveal.IsPlaying(appearText, animText, layout.vertexCount);
}

// The hit point is never written; only the result counts.
bool cTextNode::Pick(const NodeRay& ray, Vector3&)
{
    return HitTest(ray);
}

bool cTextNode::HitTest(const NodeRay& ray)
{
    // Tests the joined bounds from Layout, so text reaching past the box can still be hit.
    return owner->transform.localBounds.IntersectsSegment(ray.origin, ray.direction);
}

TextLayout* cTextNode::GetTextLayout()
{
    return &layout;
}

const Matrix4& cTextNode::GetLocalTransform()
{
    return local;
}

const BoundingBox& cTextNode::GetLocalBounds()
{
    return box;
}

void cTextNode::Draw()
{
    if (glyphs.empty())
    {
        return;
    }
    cDirectXGraphics::Instance()->SetWorldTransform(local * owner->transform.world);
    cGraphicsText* renderer = cGraphicsText::Instance();
    // The renderer is shared, so its rectangle is put back after the draw, as are the layout's
    // flags.
    const TextRect savedRect = renderer->GetTextRect();
    const int savedFlags = layout.flags;
    const Vector3 size = box.GetSize();
    renderer->SetTextRect(TextRect{0, 0, static_cast<int>(size.x), static_cast<int>(size.y)});
    const ObjectColor& colour = owner->transform.effectiveColor;
    renderer->DrawBlock(layout, TextColour{colour.red, colour.green, colour.blue, colour.alpha});
    layout.flags = savedFlags;
    renderer->SetTextRect(savedRect);
}

void cTextNode::Update(float seconds)
{
    reveal.Update(seconds, appearText, animText, layout.vertexCount);
}

void cTextNode::SetModel(const char* modelName)
{
    boxModel.Set(modelName);
    if (!boxModel || boxModel->GetModel() == nullptr)
    {
        // The previous box stays.
        LOGF(1, "text [%s]: no box model '%s'", owner->GetName().c_str(),
             modelName != nullptr ? modelName : "");
        return;
    }
    box = boxModel->GetModel()->bounds;
    // Follows the box's new corner; the text is then laid out again because the size may differ.
    local = TranslationTo(box.min);
    if (!text.empty())
    {
        Layout();
    }
}
