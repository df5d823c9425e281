#pragma once

// "render_target": while its node animates, or with "force" set, the
// subtree is drawn into an off-screen texture and the texture is shown in
// the object's place with the object's colour; otherwise it is a plain
// group whose children are drawn directly.

#include <cstdint>
#include <string>

#include "engine/source/render_objects/render_target_node.h"
#include "engine/source/scene/game_object.h"

class cRenderTargetObject : public cGameObject
{
public:
    cRenderTargetObject(const std::string& objectName, cGameObject* parent);

    const char* GetTypeName() const override;
    ~cRenderTargetObject() override;
    void Draw() override;
    void CollectRenderList(RenderList& list, cViewCamera* camera) override;
    void Update(float dt) override;

    bool IsLive() const;

    cRenderTargetNode* node;
    RenderList ownList;
    int32_t pushedCount = 0;
    bool force = false;
    bool collecting = false;
    uint32_t fillColor = 0x00303030;
    // The object's own colour while the subtree draws into the texture
    // without it, and the neutral colour put in its place meanwhile.
    ObjectColor fade;
    ObjectColor neutral;
    // The colour writes counted once the neutral colour was in place.
    uint32_t neutralWrites = 0;
    bool neutralised = false;

    static constexpr size_t kOwnListReserve = 30000;
};

// A 32-bit ARGB colour written as hexadecimal text ("ff00ff00" or
// "0xff00ff00") and read back as unsigned decimal.
class cColorProperty : public cProperty
{
public:
    explicit cColorProperty(uint32_t* memberValue) : member(memberValue) {}

    void Set(const std::string& text) override;
    void Get(std::string& output) const override;

private:
    uint32_t* member;
};
