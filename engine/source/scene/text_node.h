#pragma once

// The drawable of the text-bearing objects: a wide text laid out once per
// change into a box and drawn from the stored layout. The box comes from a
// "model" resource's bounds (the model itself is never drawn); without one
// it is the logical 1024 x 768 screen.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/source/directx/geometry/model_data.h"
#include "engine/source/directx/node/graphic_node.h"
#include "engine/source/directx/text/text_layout.h"
#include "engine/source/math/bounding_box.h"
#include "engine/source/math/matrix4.h"

class cTextNode : public cDefaultGraphicNode
{
public:
    // The logical screen, whatever the device's mode.
    static const BoundingBox kScreenBox;

    // Binds "appear_text", "anim_text", "anim_restart" and "short_text" on
    // the owner.
    explicit cTextNode(cGameObject* nodeOwner);
    ~cTextNode() override;

    void SetText(std::u16string_view newText);
    void SetFont(int32_t id);
    // Chapter, section and phrase joined by backslashes.
    void SetTextId(const std::string& textId);
    // Horizontal "l", "c" or "r", then vertical "b", "c" or "t".
    void SetAlignment(std::string_view alignment);

    bool IsPlaying() override;
    bool Pick(const NodeRay& ray, Vector3& point) override;
    bool HitTest(const NodeRay& ray) override;
    TextLayout* GetTextLayout() override;
    const Matrix4& GetLocalTransform() override;
    const BoundingBox& GetLocalBounds() override;
    void Draw() override;
    void Update(float seconds) override;
    void SetModel(const char* modelName) override;

    const std::u16string& GetText() const { return text; }
    int32_t GetFont() const { return fontId; }
    int32_t GetAlignmentFlags() const { return alignmentFlags; }
    const TextReveal& GetReveal() const { return reveal; }

private:
    void Layout();
    int RestartAnimation(intptr_t);
    int SetShortText(intptr_t value);

    ModelHandle boxModel;
    BoundingBox box = kScreenBox;
    Matrix4 local;
    int32_t fontId = -1;
    std::u16string text;
    // Sized for the text and an ellipsis; empty while nothing is laid out.
    std::vector<float> glyphs;
    TextLayout layout;
    int32_t alignmentFlags = 0;
    bool appearText = false;
    bool animText = false;
    TextReveal reveal;
    bool shortText = false;
};
