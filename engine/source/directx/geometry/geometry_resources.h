#pragma once

// What a geometry needs from the texture and effect resources, behind a
// small interface: the texture and effect classes fill it in (set once at
// start-up, before the first model is bound). Without it sub-meshes have no
// textures and geometries no effect, so they draw through fixed function.

#include <cstdint>
#include <string>

class cDirectXTexture;
struct Matrix4;

// The part of a shader effect that geometry drawing and the skeletal
// controller use.
class cGeometryEffect
{
public:
    virtual ~cGeometryEffect() = default;

    // "g_cColor".
    virtual void SetColor(float red, float green, float blue, float alpha) = 0;
    // Texture index 0..3 with its texture matrix. A null texture means the
    // stage has none this draw (the effect binds its "no texture" stand-in).
    virtual void SetTexture(uint32_t index, cDirectXTexture* texture) = 0;
    // The pass loop: draw once after each call that returns true.
    virtual bool NextPass() = 0;
    virtual bool End() = 0;
    // Sets a matrix array parameter; false when the effect has no parameter
    // of that name.
    virtual bool SetMatrixArray(const char* name, const Matrix4* matrices, uint32_t count) = 0;
    // False for an effect that turned out not to build at its first use;
    // the geometry then draws through fixed function.
    virtual bool IsUsable() { return true; }
};

class cGeometryResources
{
public:
    virtual ~cGeometryResources() = default;

    // A reference to the texture resource of that name, loaded; null when
    // there is none.
    virtual cDirectXTexture* AcquireTexture(const std::string& resourceName) = 0;
    virtual void ReleaseTexture(cDirectXTexture* texture) = 0;
    // The same for "fx" resources; null also when shaders are off.
    virtual cGeometryEffect* AcquireEffect(const std::string& resourceName) = 0;
    virtual void ReleaseEffect(cGeometryEffect* effect) = 0;
};

// Null: no textures and no effects.
void SetGeometryResources(cGeometryResources* resources);
cGeometryResources* GetGeometryResources();
