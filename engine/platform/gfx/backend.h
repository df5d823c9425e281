// What a back-end carries out: work the device has already resolved. The
// device holds every state and rule; back-ends only execute them.
#pragma once

#include "engine/platform/gfx/ff_shader.h"
#include "engine/platform/gfx/gfx_types.h"
#include "engine/platform/gfx/resources.h"
#include "engine/platform/gfx/vertex_layout.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace gfx
{

// The complete device state a draw sees.
struct StateBlock
{
    uint32_t renderStates[kRenderStateCount];
    uint32_t stageStates[kStageCount][kStageStateCount];
    uint32_t samplerStates[kSamplerCount][kSamplerStateCount];
    Matrix world[4];
    Matrix view, projection;
    Matrix texture[kStageCount];
    static constexpr uint32_t kLightSlots = 16;
    Light lights[kLightSlots];
    bool lightSet[kLightSlots];
    bool lightEnabled[kLightSlots];
    Material material;
    float clipPlanes[6][4];
    Viewport viewport;
    Ref<Texture> textures[kStageCount];
    Ref<VertexBuffer> stream;
    uint32_t streamOffset = 0, streamStride = 0;
    Ref<VertexLayout> layout;
    Ref<IndexBuffer> indices;
    Ref<Surface> renderTarget;
    Ref<Surface> depthStencil;
};

// A program the effect runtime hands the device: GLSL for both stages and
// the uniforms it reads, whose values the runtime owns and keeps current.
// The back-end uploads them at every draw, so values set after a pass began
// still reach that pass's draws.
struct ProgramUniform
{
    std::string name;
    uint32_t components = 4; // floats per element: 1, 2, 3, 4 or 16
    uint32_t count = 1;      // elements
    const float* values = nullptr;
    bool integer = false;
};

class UserProgram : public RefCounted
{
public:
    UserProgram();
    std::string label; // for logs: effect, technique, pass
    std::string vertexSource;
    std::string fragmentSource;
    std::vector<ProgramUniform> uniforms;
    // Sampler uniform -> texture unit; the unit's texture and sampler states
    // are the device's.
    std::vector<std::pair<std::string, uint32_t>> samplers;
    const uint64_t id; // unique per program
    // Expires with the program, so the back-end can drop its GL object.
    const std::shared_ptr<const bool> alive = std::make_shared<const bool>(true);
};

struct DrawCall
{
    Prim prim = Prim::TriangleList;
    bool indexed = false;
    uint32_t startVertex = 0; // non-indexed
    int32_t baseVertex = 0;   // indexed
    uint32_t minIndex = 0, numVertices = 0, startIndex = 0;
    uint32_t primCount = 0;
    uint32_t vertexCount = 0; // indices or vertices to issue
    FfKey key;
    const StateBlock* state = nullptr;
    uint64_t uniformSerial = 0;               // changes whenever a uniform input changes
    const UserProgram* userProgram = nullptr; // null: fixed-function emulation
    // The alpha test built into the effect program: 0 for the general one,
    // which reads the function from a uniform; else the compare function.
    uint8_t fxAlphaFunc = 0;
    // The blend state gives the source itself: draw without blending.
    bool unblended = false;
};

class Backend
{
public:
    virtual ~Backend() = default;

    // Creates or updates the object behind a resource from its CPU copy.
    virtual void Sync(Resource& resource) = 0;
    virtual void Destroy(const BackendObject& object) = 0;

    virtual void Clear(const StateBlock& state, uint32_t flags, uint32_t argb, float z, uint32_t stencil) = 0;
    virtual void ColorFill(Surface& surface, uint32_t argb) = 0;
    virtual void Draw(const DrawCall& draw) = 0;
    virtual void Present(Surface& backBuffer) = 0;
    // Pixels as 0xAARRGGBB, top row first.
    virtual Result ReadSurface(Surface& surface, std::vector<uint32_t>& argb) = 0;

    // A call, in canonical text; only the recording back-end keeps it.
    virtual bool WantsCalls() const { return false; }
    // A sink: the recording back-end moves the text into its log.
    virtual void Call(std::string /*text*/) {} // NOLINT(performance-unnecessary-value-param)
    virtual uint32_t ProgramsBuilt() const { return 0; }
    // Draws what a back-end holds back to draw together; at the end of a
    // scene and before the device resets or goes.
    virtual void Flush() {}
    // Draws that were drawn in one call with the one before them.
    virtual uint64_t DrawsJoined() const { return 0; }
    virtual uint64_t ClearsWhole() const { return 0; }
    // Builds an effect program now rather than at its first draw; false with
    // the compiler's and linker's log in `errors` when it does not build. A
    // back-end without shaders has nothing to build. `plainToo` builds the
    // variant most draws use as well (no clip plane, no alpha test).
    virtual bool BuildUserProgram(const UserProgram& /*program*/, bool /*plainToo*/, std::string& /*errors*/)
    {
        return true;
    }
};

} // namespace gfx
