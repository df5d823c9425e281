/*
 * Draws flat textured quads for tests, all from the same six unit-quad vertices. An object
 * stretches and places its quad through its local matrix, and its node passes the owner's world
 * matrix and effective colour to the device when drawn. The node keeps a plain pointer to the
 * texture and does not delete it, so the texture has to outlive the node.
 */
#include "tests/support/textured_quad_node.h"

#include "engine/source/directx/device/device_block.h"
#include "engine/source/directx/device/directx_graphics.h"

namespace
{

struct QuadVertex
{
    float x, y, z, u, v;
};

} // namespace

void FillTexture(cDirectXTexture& texture, uint32_t argb)
{
    gfx::LockedRect locked;
    // A failed lock leaves the texture as it was, and there is nothing to unlock.
    if (!texture.texture || !gfx::Succeeded(texture.texture->LockRect(0, locked, 0)))
    {
        return;
    }
    for (uint32_t y = 0; y < texture.description.height; ++y)
    {
        // The pitch counts bytes and can be larger than width * 4, so the row is found on a byte
        // pointer before the cast to 32-bit pixels.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch);
        for (uint32_t x = 0; x < texture.description.width; ++x)
        {
            row[x] = argb;
        }
    }
    texture.texture->UnlockRect(0);
}

std::unique_ptr<cDirectXTexture> MakeFilledTexture(uint32_t size, uint32_t argb)
{
    auto texture = std::make_unique<cDirectXTexture>();
    texture->Create(size, size, 2, gfx::Pool::Managed, false);
    FillTexture(*texture, argb);
    return texture;
}

void PlaceScreenCamera(cViewCamera& camera)
{
    Matrix4 placement;
    placement.SetTranslation(Vector3(0.0f, 0.0f, -100.0f));
    camera.SetWorldMatrix(placement);
    camera.SetOrtho(0.0f, 0.0f, 1024.0f, 768.0f, 1.0f, 2000.0f);
}

cTexturedQuadNode::cTexturedQuadNode(cGameObject* nodeOwner, cDirectXTexture* quadTexture)
    : cDefaultGraphicNode(nodeOwner), texture(quadTexture)
{
    // v runs against y: the corners at y 0 take v 1, so the image stands upright where y points
    // up. The two triangles share the diagonal from (0, 0) to (1, 1).
    const QuadVertex vertices[6] = {{0, 0, 0, 0, 1}, {0, 1, 0, 0, 0}, {1, 1, 0, 1, 0},
                                    {1, 1, 0, 1, 0}, {1, 0, 0, 1, 1}, {0, 0, 0, 0, 1}};
    quad.SetFormat(gfx::kFvfXyz | gfx::kFvfTex1, nullptr, 0);
    quad.Assign(vertices, 6);
}

void cTexturedQuadNode::Draw()
{
    cDirectXGraphics* graphics = cDirectXGraphics::Instance();
    graphics->SetWorldTransform(owner->transform.world);
    if (texture != nullptr)
    {
        texture->BindToStage(0);
    }
    quad.Bind();
    const ObjectColor& color = owner->transform.effectiveColor;
    graphics->DrawTriangles(0, 2, color.red, color.green, color.blue, color.alpha);
}

cTexturedQuadObject::cTexturedQuadObject(cGameObject* parent, cDirectXTexture* texture, float x, float y,
                                         float width, float height)
    : cGameObject("quad", parent)
{
    SetGraphicNode(new cTexturedQuadNode(this, texture));
    Matrix4 placement;
    placement.SetTranslation(Vector3(x, y, 0.0f));
    // The diagonal scales the unit quad: x 10, y 20, width 30 and height 40 cover 10 to 40 across
    // and 20 to 60 up, before the parent's transform.
    placement._11 = width;
    placement._22 = height;
    transform.SetLocalMatrix(placement);
    UpdateWorld(true, true);
}
