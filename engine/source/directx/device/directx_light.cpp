/*
 * Holds the settings of one device light and gives it a slot among the kMaxLights available.
 * Setters fill `light`, Enable claims a slot, and WriteSlot copies the settings out to the device
 * and the shader arrays. gSlotOwners and gDeviceBlock.EnabledLightCount are shared by all lights
 * and have to change together, since the next free slot is simply the count.
 */
#include "engine/source/directx/device/directx_light.h"

#include "engine/source/directx/device/device_block.h"

namespace
{

// The light holding each slot, to keep the slots packed when one leaves.
cDirectXLight* gSlotOwners[kMaxLights] = {};

} // namespace

cDirectXLight::cDirectXLight()
{
    light.type = gfx::LightType::Point;
    light.diffuse = gfx::Color4{1, 1, 1, 1};
    light.specular = gfx::Color4{1, 1, 1, 1};
    light.ambient = gfx::Color4{1, 1, 1, 1};
    light.range = 1000.0f;
    light.attenuation0 = 1.0f;
}

cDirectXLight::~cDirectXLight()
{
    // Gives the slot back, or gSlotOwners would keep a pointer to a destroyed light that a later
    // Disable could dereference.
    Disable();
}

void cDirectXLight::SetDiffuse(float red, float green, float blue, float alpha)
{
    light.diffuse = gfx::Color4{red, green, blue, alpha};
}

void cDirectXLight::SetAmbient(float red, float green, float blue, float alpha)
{
    light.ambient = gfx::Color4{red, green, blue, alpha};
}

void cDirectXLight::SetSpecular(float red, float green, float blue, float alpha)
{
    light.specular = gfx::Color4{red, green, blue, alpha};
}

void cDirectXLight::SetTransform(const Matrix4& matrix)
{
    light.position = gfx::Vec3{matrix._41, matrix._42, matrix._43};
    light.direction = gfx::Vec3{matrix._31, matrix._32, matrix._33};
}

void cDirectXLight::SetType(int type)
{
    light.type = type == 0   ? gfx::LightType::Point
                 : type == 1 ? gfx::LightType::Spot
                             : gfx::LightType::Directional;
}

void cDirectXLight::WriteSlot()
{
    if (gDeviceBlock.ShadersEnabled)
    {
        float* position = gDeviceBlock.LightPositions[slot];
        position[0] = light.position.x;
        position[1] = light.position.y;
        position[2] = light.position.z;
        position[3] = 1.0f;
        // Only position and diffuse go into the shader arrays; the device call below gets the
        // whole light.
        float* color = gDeviceBlock.LightColors[slot];
        color[0] = light.diffuse.r;
        color[1] = light.diffuse.g;
        color[2] = light.diffuse.b;
        color[3] = light.diffuse.a;
    }
    if (gDeviceBlock.Device != nullptr)
    {
        gDeviceBlock.Device->SetLight(static_cast<uint32_t>(slot), light);
        gDeviceBlock.Device->LightEnable(static_cast<uint32_t>(slot), true);
    }
}

void cDirectXLight::Enable()
{
    // A light that already has a slot keeps it and is just written again, so calling Enable twice
    // does not use up a second slot.
    if (slot < 0)
    {
        if (gDeviceBlock.EnabledLightCount >= kMaxLights)
        {
            return;
        }
        slot = gDeviceBlock.EnabledLightCount++;
        gSlotOwners[slot] = this;
    }
    WriteSlot();
}

void cDirectXLight::Disable()
{
    if (slot < 0)
    {
        return;
    }
    const int32_t last = gDeviceBlock.EnabledLightCount - 1;
    const int32_t freed = slot;
    gSlotOwners[freed] = nullptr;
    slot = -1;
    gDeviceBlock.EnabledLightCount = last;
    // With three lights on, disabling slot 0 gives last 2 and freed 0, so the owner of slot 2
    // moves to slot 0. Disabling slot 2 itself moves nothing.
    cDirectXLight* moved = last > freed && last >= 0 ? gSlotOwners[last] : nullptr;
    if (moved != nullptr)
    {
        gSlotOwners[last] = nullptr;
        gSlotOwners[freed] = moved;
        moved->slot = freed;
        // The new slot still holds the departed light's values, so the moved light is written
        // there with its present settings.
        moved->WriteSlot();
    }
    if (gDeviceBlock.Device != nullptr)
    {
        // After a move the vacated slot is the old last one; without a move it is this light's
        // own.
        gDeviceBlock.Device->LightEnable(static_cast<uint32_t>(moved != nullptr ? last : freed), false);
    }
}
