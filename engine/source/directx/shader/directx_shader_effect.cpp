/*
 * Wraps an effect made from glfx text. The constructor looks up the known parameters and
 * techniques by name, and drawing fills them from the device block. A caller sets textures and
 * colour, then calls NextPass before each draw until it answers false; the first call of a round
 * uploads the matrices, picks the technique for the current lights and begins the effect. Building
 * waits until IsUsable is first asked, and a wrapper whose effect could not be created still
 * exists but draws nothing.
 */
#include "engine/source/directx/shader/directx_shader_effect.h"

#include <algorithm>
#include <string_view>

#include "engine/source/core/critical_section.h"
#include "engine/source/directx/device/device_block.h"
#include "engine/source/directx/device/directx_graphics.h"
#include "engine/source/directx/device/directx_texture.h"
#include "engine/source/log/log.h"
#include "engine/sources/win32/streams/stream.h"

// An annotation takes precedence over a parameter handle, and of several values the first is
// returned. On false the output is not written, so a caller can put its fallback there beforehand.
bool EffectParam::GetFloat(float& value) const
{
    if (annotation != nullptr)
    {
        if (annotation->values.empty())
        {
            return false;
        }
        value = annotation->values[0];
        return true;
    }
    const std::vector<float>* values = effect != nullptr ? effect->GetValue(handle) : nullptr;
    if (values == nullptr || values->empty())
    {
        return false;
    }
    value = (*values)[0];
    return true;
}

// Handle 0 stands for a parameter that was not found; the call then answers false without reaching
// the effect.
bool EffectParam::SetMatrixArray(const gfx::Matrix* matrices, size_t count) const
{
    return effect != nullptr && handle != 0 && effect->SetMatrixArray(handle, matrices, count);
}

bool EffectParam::SetFloats(const float* values, size_t count) const
{
    return effect != nullptr && handle != 0 && effect->SetFloats(handle, values, count);
}

cDirectXShaderEffect::cDirectXShaderEffect(cMemoryStream& stream, const std::string& name)
{
    const std::string_view text(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize());
    if (!gfx::IsGlfxText(text))
    {
        LOGF(2, "effect '%s' is not in glfx format\n", name.c_str());
    }
    else
    {
        std::string errors;
        effect = gfx::Effect::Create(gDeviceBlock.Device, text, name, errors);
        if (!effect)
        {
            // The errors are text, not a format.
            LOGF(2, "%s", errors.c_str());
        }
    }
    // Works without an effect too, giving handle 0. The two texture lists therefore get
    // kTextureCount entries in either case, and SetTexture can index them after checking its
    // range.
    auto lookup = [this](const char* parameterName)
    {
        EffectParam param;
        param.effect = effect.get();
        param.handle = effect ? effect->GetParameterByName(parameterName) : 0;
        return param;
    };
    for (int i = 0; i < kTextureCount; ++i)
    {
        textureParams.push_back(lookup(("g_Texture" + std::to_string(i)).c_str()));
    }
    for (int i = 0; i < kTextureCount; ++i)
    {
        textureMatrixParams.push_back(lookup(("g_TextureOffset" + std::to_string(i)).c_str()));
    }
    colorParam = lookup("g_cColor");
    worldParam = lookup("g_mWorld");
    viewParam = lookup("g_mView");
    projectionParam = lookup("g_mProj");
    worldViewProjectionParam = lookup("g_mWorldViewProj");
    lightPositionParam = lookup("g_vLightPos");
    lightColorParam = lookup("g_vLightColor");
    if (effect)
    {
        // Taken before any technique is set, so this is the effect's own initial choice.
        // PrepareDraw returns to it when lighting is off or no lighting technique exists.
        defaultTechnique = effect->GetCurrentTechnique();
        // The index is the number of lights the technique handles, from 0 to 4; PrepareDraw relies
        // on this order.
        const char* names[kTechniqueCount] = {"RenderNoLight", "RenderLight1", "RenderLight2", "RenderLight3",
                                              "RenderLight4"};
        for (int i = 0; i < kTechniqueCount; ++i)
        {
            techniques[i] = effect->GetTechniqueByName(names[i]);
        }
    }
    gDeviceBlock.DeviceResourceList.Add(this);
}

// Builds the effect on first need, so build errors appear at the first use and not at loading.
// HasFailed is asked first, so an effect that reports failure is not built again.
bool cDirectXShaderEffect::IsUsable() const
{
    if (!effect || effect->HasFailed())
    {
        return false;
    }
    if (!effect->IsBuilt())
    {
        std::string errors;
        if (!effect->Build(errors))
        {
            // The errors are text, not a format.
            LOGF(2, "%s", errors.c_str());
            return false;
        }
    }
    return true;
}

cDirectXShaderEffect::~cDirectXShaderEffect()
{
    // The lock is held across both the removal and the release, so a thread walking the list under
    // the same lock cannot meet an object that is half torn down.
    cScopedLock guard(gDeviceBlock.DeviceResourceList.Lock());
    gDeviceBlock.DeviceResourceList.Remove(this);
    effect.reset();
}

void cDirectXShaderEffect::PrepareDraw()
{
    if (!IsUsable())
    {
        return;
    }
    const std::pair<EffectParam*, const Matrix4*> matrices[] = {
        {&worldParam, &gDeviceBlock.WorldMatrix},
        {&viewParam, &gDeviceBlock.ViewMatrix},
        {&projectionParam, &gDeviceBlock.ProjectionMatrix},
        {&worldViewProjectionParam, &gDeviceBlock.WorldViewProjectionMatrix},
    };
    for (const auto& [param, matrix] : matrices)
    {
        if (param->handle != 0)
        {
            effect->SetMatrix(param->handle, ToDeviceMatrix(*matrix));
        }
    }
    int chosen = defaultTechnique;
    const bool lighting = cDirectXGraphics::IsAlive() && cDirectXGraphics::Instance()->lighting;
    if (lighting)
    {
        const int count = std::clamp(gDeviceBlock.EnabledLightCount, 0, kMaxLights);
        // Searches downwards for the richest technique that the effect has and the lights can
        // fill. With 3 lights enabled but no RenderLight3, i = 2 is tried next; if RenderLight2
        // exists, it is chosen and only the first two lights are uploaded. If nothing is found,
        // the default technique stays.
        for (int i = count; i >= 0; --i)
        {
            if (techniques[i] == 0)
            {
                continue;
            }
            chosen = techniques[i];
            if (i > 0)
            {
                if (lightPositionParam.handle != 0)
                {
                    effect->SetVectorArray(lightPositionParam.handle, gDeviceBlock.LightPositions,
                                           static_cast<size_t>(i));
                }
                if (lightColorParam.handle != 0)
                {
                    effect->SetVectorArray(lightColorParam.handle, gDeviceBlock.LightColors,
                                           static_cast<size_t>(i));
                }
            }
            break;
        }
    }
    // The technique is set only when it differs from the last one set here. A change made directly
    // on the effect would go unnoticed by this test.
    if (chosen != lastTechnique)
    {
        effect->SetTechnique(chosen);
        lastTechnique = chosen;
    }
}

bool cDirectXShaderEffect::NextPass()
{
    if (!IsUsable())
    {
        return false;
    }
    // A pass count of zero means that no round is running. The technique has to be settled by
    // PrepareDraw before Begin, which fills in the count.
    if (passCount == 0)
    {
        PrepareDraw();
        if (!effect->Begin(passCount))
        {
            passCount = 0;
            return false;
        }
        passIndex = 0;
    }
    // The round ends when the effect refuses the index. With two passes the calls answer true,
    // true, false, and the reset counters make a fourth call start a new round.
    if (!effect->Pass(passIndex))
    {
        effect->End();
        passCount = 0;
        passIndex = 0;
        return false;
    }
    ++passIndex;
    return true;
}

bool cDirectXShaderEffect::End()
{
    if (effect)
    {
        effect->End();
    }
    // Clearing the counters lets a caller leave a round early: the next NextPass prepares and
    // begins again instead of going on with the old pass index.
    passCount = 0;
    passIndex = 0;
    return true;
}

void cDirectXShaderEffect::SetTexture(uint32_t index, cDirectXTexture* texture)
{
    if (index >= static_cast<uint32_t>(kTextureCount) || !IsUsable())
    {
        return;
    }
    const EffectParam& param = textureParams[index];
    if (texture == nullptr)
    {
        // No texture binds the black one, not the previous draw's.
        if (param.handle != 0)
        {
            effect->SetTexture(param.handle, nullptr);
        }
        return;
    }
    if (param.handle != 0)
    {
        texture->SetToEffect(this, param.handle);
    }
    // The texture's own matrix travels with it, so the offset in the shader belongs to the texture
    // just bound.
    const EffectParam& matrix = textureMatrixParams[index];
    if (matrix.handle != 0)
    {
        effect->SetMatrix(matrix.handle, ToDeviceMatrix(texture->textureMatrix));
    }
}

void cDirectXShaderEffect::SetColor(float red, float green, float blue, float alpha)
{
    if (IsUsable() && colorParam.handle != 0)
    {
        const float color[4] = {red, green, blue, alpha};
        effect->SetVector(colorParam.handle, color);
    }
}

EffectParam cDirectXShaderEffect::GetParameter(const char* parameterName)
{
    EffectParam param;
    param.effect = GetEffect();
    // An unknown or null name gives handle 0, which the setters of EffectParam answer with false.
    param.handle =
        param.effect != nullptr && parameterName != nullptr ? effect->GetParameterByName(parameterName) : 0;
    return param;
}

uint32_t cDirectXShaderEffect::GetPassCount()
{
    // Counts the passes of the technique set at this moment; the answer can change once
    // PrepareDraw picks another for a different number of lights.
    return IsUsable() ? effect->GetPassCount(effect->GetCurrentTechnique()) : 0;
}

EffectParam cDirectXShaderEffect::GetPassAnnotation(uint32_t pass, const char* annotationName)
{
    EffectParam param;
    param.effect = GetEffect();
    if (param.effect != nullptr && annotationName != nullptr)
    {
        // With an annotation set, GetFloat reads from it and ignores the handle.
        param.annotation = effect->GetPassAnnotation(effect->GetCurrentTechnique(), pass, annotationName);
    }
    return param;
}

void cDirectXShaderEffect::OnLostDevice()
{
    if (effect)
    {
        effect->OnLostDevice();
    }
}

void cDirectXShaderEffect::OnResetDevice()
{
    // D3DX wants the reset call after a loss, although the renderer never made it.
    if (effect)
    {
        effect->OnResetDevice();
    }
}

// Hands the wrapped device texture to the effect, which is why cDirectXShaderEffect::SetTexture
// goes through the texture object. A null target, a target without an effect or handle 0 gives
// false and binds nothing.
bool cDirectXTexture::SetToEffect(cDirectXShaderEffect* target, int parameter) const
{
    if (target == nullptr || target->GetEffect() == nullptr || parameter == 0)
    {
        return false;
    }
    return target->GetEffect()->SetTexture(parameter, texture.Get());
}
