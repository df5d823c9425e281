// gfx::Device: a Direct3D-9-shaped device. It holds the whole state with the
// Direct3D 9 defaults, the implicit behaviours callers rely on, the resource
// registry with pool accounting and the lost/reset state machine. A back-end
// (OpenGL 3.3 core, or a recording one without GPU) carries out the work.
#pragma once

#include "engine/platform/gfx/backend.h"
#include "engine/platform/gfx/frame_cache.h"
#include "engine/platform/gfx/gfx_types.h"
#include "engine/platform/gfx/ref.h"
#include "engine/platform/gfx/resources.h"
#include "engine/platform/gfx/vertex_layout.h"

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gfx
{

// The GL context the device draws with; the window layer owns it.
class GlContext
{
public:
    virtual ~GlContext() = default;
    virtual bool MakeCurrent() = 0;
    virtual void SwapBuffers() = 0;
    virtual void DrawableSize(int& width, int& height) const = 0;
    virtual void* GetProcAddress(const char* name) = 0;
};

enum class BackendKind : uint8_t
{
    OpenGL,
    Recording,
};

struct DeviceDesc
{
    BackendKind backend = BackendKind::Recording;
    GlContext* context = nullptr; // OpenGL only; must outlive the device
    LossPolicy loss = LossPolicy::OnFullScreenFocusLoss;
    // Fresh default-pool contents are made visible: buffers zero, render
    // targets magenta, so an owner that forgets to refill shows it.
    bool poisonContents = false;
    bool recordCalls = true; // recording back-end only: the draws and the call log
    // Off: the draws only. The call log grows by a line for each state
    // change and is never trimmed, which a long run pays for.
    bool recordCallLog = true;
    // Work that cannot change a pixel is left out: programs carry only the
    // clip planes and alpha test in use, opaque draws go unblended,
    // draws that leave the target as it is are dropped and depth clears
    // take along a stencil they leave as it is. Off, every draw
    // runs as its states say (the benchmarks' comparison).
    bool trimDraws = true;
    // With trimDraws, on the OpenGL back-end: a frame's leading draws that
    // are the same as the last frame's are put on the back buffer as the
    // picture they drew then (frame_cache.h). Off, they are drawn again
    // (the benchmarks' comparison of what the cache costs).
    bool cacheLeadingDraws = true;
    // Consecutive unlit fixed-function draws that differ only in their world
    // matrix and texture factor go to GL as one draw, with the same pixels.
    // Off, each draw is its own GL draw (the benchmarks' comparison).
    bool batchDraws = true;
    Caps caps;
};

struct GfxStats
{
    uint64_t draws = 0;
    uint64_t programsBuilt = 0;
    uint64_t uploads = 0;
    uint64_t frames = 0;
    uint64_t unblended = 0; // blended by their states, drawn without: the result is the source
    uint64_t dropped = 0;   // left out: they would leave the target as it is
    uint64_t joined = 0;    // drawn in one GL draw with the draw before them
    // Depth clears that also cleared a stencil of one value to that value.
    uint64_t clearsWhole = 0;
    // Draws that went on the target as part of a kept picture, and the
    // pictures taken.
    uint64_t cached = 0;
    uint64_t picturesKept = 0;
};

// One resolved draw as the recording back-end keeps it.
struct RecordedDraw
{
    Prim prim;
    bool indexed;
    uint32_t startVertex, minIndex, numVertices, startIndex, primCount;
    int32_t baseVertex;
    const VertexBuffer* stream;
    const IndexBuffer* indices;
    const VertexLayout* layout;
    const Texture* textures[kStageCount];
    const Surface* renderTarget;
    const Surface* depthStencil;
    Viewport viewport;
    uint32_t renderStates[kRenderStateCount];
    uint32_t stageStates[kStageCount][kStageStateCount];
    uint32_t samplerStates[kStageCount][kSamplerStateCount];
    Matrix world, view, projection;
    Matrix texture[kStageCount];
    float clipPlanes[6][4];
    FfKey key;
    uint64_t frame;
};

struct Recording
{
    std::vector<std::string> calls;
    std::vector<RecordedDraw> draws;
    uint64_t frame = 0;

    // True when `expected` appears in the call log in this order (gaps allowed).
    bool HasCallSequence(const std::vector<std::string>& expected) const;
    void Clear()
    {
        calls.clear();
        draws.clear();
    }
};

class Device : public RefCounted
{
public:
    static Result Create(const DeviceDesc& desc, const PresentParams& params, Ref<Device>& out);
    ~Device() override;

    // lifecycle
    Result TestCooperativeLevel();
    Result Reset(const PresentParams& params);
    Caps GetDeviceCaps() const;
    uint32_t GetAvailableTextureMem() const;
    // Fed from the window's focus events.
    void OnWindowFocus(bool focused, bool fullScreen);
    DeviceState GetState() const;

    // frame
    Result BeginScene();
    Result EndScene();
    Result Present();
    Result Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil);

    // state
    Result SetRenderState(RS state, uint32_t value);
    uint32_t GetRenderState(RS state) const;
    Result SetTextureStageState(uint32_t stage, TSS state, uint32_t value);
    uint32_t GetTextureStageState(uint32_t stage, TSS state) const;
    Result SetSamplerState(uint32_t sampler, SAMP state, uint32_t value);
    uint32_t GetSamplerState(uint32_t sampler, SAMP state) const;
    Result SetTransform(TS slot, const Matrix& matrix);
    Matrix GetTransform(TS slot) const;
    Result SetViewport(const Viewport& viewport);
    Viewport GetViewport() const;
    Result SetClipPlane(uint32_t index, const float plane[4]);
    Result SetLight(uint32_t index, const Light& light);
    Result GetLight(uint32_t index, Light& light) const;
    Result LightEnable(uint32_t index, bool enable);
    bool GetLightEnable(uint32_t index) const;
    Result SetMaterial(const Material& material);
    Material GetMaterial() const;
    Result SetTexture(uint32_t stage, Texture* texture);
    Texture* GetTexture(uint32_t stage) const;
    // Not of Direct3D: the effect runtime's program for the draws that
    // follow; null returns to fixed-function emulation.
    Result SetUserProgram(UserProgram* program);
    UserProgram* GetUserProgram() const { return userProgram.Get(); }
    // Not of Direct3D: builds a program now instead of at its first draw.
    // InvalidData with the compiler's log in `errors` when it does not
    // build; NotAvailable off the device's thread, where nothing can be
    // built (the program then builds at its first draw).
    Result BuildUserProgram(const UserProgram& program, std::string& errors);

    // geometry
    Result CreateVertexBuffer(uint32_t bytes, uint32_t usage, uint32_t fvf, Pool pool,
                              Ref<VertexBuffer>& out);
    Result CreateIndexBuffer(uint32_t bytes, uint32_t usage, Format format, Pool pool, Ref<IndexBuffer>& out);
    Result CreateVertexDeclaration(const VertexElement* elements, Ref<VertexLayout>& out);
    Ref<VertexLayout> FvfLayout(uint32_t fvf);
    Result SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offset, uint32_t stride);
    Result SetFVF(uint32_t fvf);
    Result SetVertexDeclaration(VertexLayout* layout);
    Result SetIndices(IndexBuffer* buffer);
    Result DrawPrimitive(Prim prim, uint32_t startVertex, uint32_t primCount);
    Result DrawIndexedPrimitive(Prim prim, int32_t baseVertex, uint32_t minIndex, uint32_t numVertices,
                                uint32_t startIndex, uint32_t primCount);

    // textures and surfaces
    Result CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format,
                         Pool pool, Ref<Texture>& out);
    Result CreateDepthStencilSurface(uint32_t width, uint32_t height, Format format, bool discard,
                                     Ref<Surface>& out);
    Ref<Surface> GetRenderTarget(uint32_t index);
    Ref<Surface> GetDepthStencilSurface();
    Result SetRenderTarget(uint32_t index, Surface* surface);
    Result SetDepthStencilSurface(Surface* surface);
    Result ColorFill(Surface* surface, uint32_t argb);

    // not of Direct3D: tests and diagnostics
    Result ReadSurface(Surface* surface, std::vector<uint32_t>& argbTopDown);
    void SimulateLoss();
    void SimulateRestore();
    void InjectResetFailures(int count);
    const Recording* GetRecording() const;
    Recording* GetRecording();
    GfxStats GetStats() const;
    std::vector<std::string> OutstandingDefaultPoolObjects() const;
    // Runs the GL work other threads queued; called at BeginScene and draws.
    void FlushPending();
    // Draws what the back-end holds back to draw together.
    void FlushDraws();
    BackendKind GetBackendKind() const { return desc.backend; }
    const StateBlock& State() const { return state; }

private:
    explicit Device(const DeviceDesc& desc);
    Result Init(const PresentParams& params);
    void SetDefaults();
    void CreateImplicitSurfaces();
    template <class T>
    void BindRef(Ref<T>& slot, T* value);
    void ReleaseBindings();
    Result Draw(DrawCall& draw);
    // Whether a fixed-function draw's blending can be left out (the draw
    // gives its source) or the whole draw (it gives the destination).
    void TrimBlending(DrawCall& draw, uint32_t firstVertex, uint32_t lastVertex, bool& drop);
    uint8_t TextureAlpha(Texture& texture, uint32_t stage);
    bool Lost() const { return lossState != DeviceState::Operational; }
    void Call(const std::string& text);
    bool OwnerOnly(const char* what) const;
    void TouchUniforms() { ++uniformSerial; }
    bool Caching() const { return caching; }
    void ForgetFrame();

    DeviceDesc desc;
    std::shared_ptr<DeviceCore> core;
    std::unique_ptr<Backend> backend;
    PresentParams present;
    StateBlock state;
    Ref<Surface> backBuffer;
    Ref<Surface> autoDepth;
    Ref<UserProgram> userProgram;
    std::map<uint32_t, Ref<VertexLayout>> fvfLayouts;
    DeviceState lossState = DeviceState::Operational;
    int resetFailures = 0;
    bool inScene = false;
    GfxStats stats;
    uint64_t uniformSerial = 1;
    bool caching = false;
    FrameCache frameCache;
    Recording* recording = nullptr;
    uint32_t lossEveryFrames = 0, lossRestoreMs = 0;
    std::chrono::steady_clock::time_point lostAt;

    friend struct DeviceTestAccess;
};

// Argument for draws of Recording::HasCallSequence and logs.
std::string DescribeResult(Result result);

} // namespace gfx
