// The effect runtime over gfx::Device: a D3DX-like effect made from a glfx
// description. Parameters belong to the effect and are kept CPU-side; the
// programs of the passes read them at every draw (commit at draw), so values
// set after a pass began reach that pass's draws. Begin captures the device
// state the technique's passes change and End restores it. A pass drawn with
// a vertex layout that carries blend indices runs a program built with
// FX_SKINNED defined, so one effect skins what has bones and leaves the rest.
#pragma once

#include "engine/platform/gfx/device.h"
#include "engine/platform/gfx/effect/effect_format.h"

#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace gfx
{

class Effect
{
public:
    // Parses the text and builds the programs of every pass; null with
    // `errors` filled when it is no valid glfx or a program does not build.
    // Made on another thread than the device's, the programs build at the
    // first Begin instead (see Build).
    static std::unique_ptr<Effect> Create(Device* device, std::string_view text, const std::string& name,
                                          std::string& errors);
    ~Effect();
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    // Handles are 1-based indices; 0 is "none".
    int GetParameterByName(std::string_view name) const;
    int GetTechniqueByName(std::string_view name) const;
    int GetCurrentTechnique() const { return technique; }
    bool SetTechnique(int handle);
    uint32_t GetPassCount(int techniqueHandle) const;
    // The annotation of a pass of a technique; null when there is none.
    const EffectAnnotation* GetPassAnnotation(int techniqueHandle, uint32_t pass,
                                              std::string_view name) const;

    // Setters refuse (false) a null handle, a wrong type or too many values.
    bool SetFloats(int handle, const float* values, size_t count);
    bool SetMatrix(int handle, const Matrix& matrix);
    bool SetMatrixArray(int handle, const Matrix* matrices, size_t count);
    bool SetVector(int handle, const float vector[4]);
    bool SetVectorArray(int handle, const float (*vectors)[4], size_t count);
    // Null binds a 1x1 opaque black texture, never an earlier one.
    bool SetTexture(int handle, Texture* texture);
    const std::vector<float>* GetValue(int handle) const;
    Texture* GetTexture(int handle) const;

    // Builds the programs not built yet; false with the errors when one
    // does not build, after which the effect refuses to begin. Off the
    // device's thread nothing builds: true, and IsBuilt stays false.
    bool Build(std::string& errors);
    bool IsBuilt() const { return built; }
    bool HasFailed() const { return failed; }

    // Refuses when already begun, or when its programs do not build (the
    // errors are logged); answers the pass count.
    bool Begin(uint32_t& passes);
    // Applies pass `index` of the current technique; false past the last.
    bool Pass(uint32_t index);
    bool End();
    bool IsBegun() const { return begun; }

    void OnLostDevice() { lost = true; }
    void OnResetDevice() { lost = false; }

    const EffectDesc& Desc() const { return desc; }
    // The program of a pass (for tests and diagnostics); the skinned one of
    // an effect whose GLSL never names FX_SKINNED is null until a pass ran
    // with a skinned layout (the others are built with the effect).
    UserProgram* GetProgram(int techniqueHandle, uint32_t pass, bool skinned = false) const;
    // The texture unit of a texture param, or -1.
    int TextureUnit(int handle) const;

private:
    Effect() = default;
    void BuildPrograms();
    Ref<UserProgram> BuildProgram(size_t techniqueIndex, size_t passIndex, bool skinned);
    Texture* BlackTexture();
    void BindTextures();

    struct Value
    {
        std::vector<float> floats;
        Ref<Texture> texture;
        bool textureSet = false;
        int unit = -1;
    };
    struct Captured
    {
        std::vector<std::pair<RS, uint32_t>> renderStates;
        std::vector<std::tuple<uint32_t, SAMP, uint32_t>> samplerStates;
        std::vector<std::pair<uint32_t, Ref<Texture>>> textures;
        Ref<UserProgram> program;
    };

    Device* device = nullptr;
    std::string name;
    EffectDesc desc;
    std::vector<Value> values;
    // programs[technique][pass]
    std::vector<std::vector<Ref<UserProgram>>> programs;
    // The FX_SKINNED variants, made at the first pass that needs them.
    std::vector<std::vector<Ref<UserProgram>>> skinnedPrograms;
    Ref<Texture> black;
    int technique = 1;
    bool begun = false;
    bool inPass = false;
    bool lost = false;
    bool warnedLost = false;
    bool built = false;
    bool failed = false;
    uint32_t passCount = 0;
    Captured captured;
};

// The GLSL of one stage of a pass: version, stage and pass defines, the
// generated prelude (uniforms, inputs, output), the block as the user's main
// and the wrapper main (clip distances and the Direct3D clip-space fix-up).
// `skinned` adds FX_SKINNED to both stages.
std::string BuildEffectStageSource(const EffectDesc& desc, const EffectPassDesc& pass, bool vertex,
                                   bool skinned = false);

// Whether a layout carries blend indices, which is what skinned programs read.
bool IsSkinnedLayout(const VertexLayout* layout);

} // namespace gfx
