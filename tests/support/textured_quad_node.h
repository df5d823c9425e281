#pragma once

// A drawable for renderer tests and benchmarks that need many plain
// objects without models: a unit quad (0, 0)-(1, 1) in its owner's world
// transform, textured with one texture (white when none) and tinted with
// the owner's effective colour, through fixed function.

#include <cstdint>
#include <memory>

#include "engine/source/directx/device/directx_texture.h"
#include "engine/source/directx/device/vertex_buffer.h"
#include "engine/source/directx/node/graphic_node.h"
#include "engine/source/scene/game_object.h"

// A managed texture of one colour (packed ARGB).
void FillTexture(cDirectXTexture& texture, uint32_t argb);
std::unique_ptr<cDirectXTexture> MakeFilledTexture(uint32_t size, uint32_t argb);

// The logical screen (0, 0)-(1024, 768), y up, seen from z -100, as the
// game's GUI camera shows it.
void PlaceScreenCamera(cViewCamera& camera);

class cTexturedQuadNode : public cDefaultGraphicNode
{
public:
    cTexturedQuadNode(cGameObject* nodeOwner, cDirectXTexture* quadTexture);

    void Draw() override;

private:
    cDirectXTexture* texture;
    cVertexBuffer quad;
};

// An object with that node, a scale of `width` x `height` placed at (x, y).
class cTexturedQuadObject : public cGameObject
{
public:
    cTexturedQuadObject(cGameObject* parent, cDirectXTexture* texture, float x, float y, float width,
                        float height);
};
