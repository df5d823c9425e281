#pragma once

// One of at most four device lights, mirrored into the shader light arrays
// when shaders are enabled. The setters change only the stored light; the
// device sees them at the next Enable.

#include <cstdint>

#include "engine/platform/gfx/device.h"
#include "engine/source/directx/device/device_resource.h"
#include "engine/source/math/matrix4.h"

class cDirectXLight : public cDeviceResource
{
public:
    cDirectXLight();
    ~cDirectXLight() override;

    void SetDiffuse(float red, float green, float blue, float alpha);
    void SetAmbient(float red, float green, float blue, float alpha);
    void SetSpecular(float red, float green, float blue, float alpha);
    // Position from the fourth row, direction from the third.
    void SetTransform(const Matrix4& matrix);
    // 0 point, 1 spot, any other value directional.
    void SetType(int type);
    // Takes the next free slot (none when four are enabled) and sets the light.
    void Enable();
    // Frees the slot; the last enabled light moves into it so that the
    // enabled lights keep the slots 0 to count - 1.
    void Disable();

    int32_t slot = -1;
    gfx::Light light;

private:
    void WriteSlot();
};
