/*
 * Implements a Direct3D 9 style device: it checks arguments, keeps the pipeline state in one
 * StateBlock and hands resolved work to a back-end. Setters store values and, where shader
 * uniforms depend on them, mark the uniforms as changed. Draw validates the buffers, builds the
 * fixed-function key and passes the draw on, by way of the frame cache when caching is on. New
 * resources wait in the core's pending list until FlushPending runs on the owner thread. The
 * core's mutex is recursive, so locked methods can call one another. A lost device has to become
 * NotReset and then pass Reset to work again.
 */
#include "engine/platform/gfx/device.h"
#include "engine/platform/gfx/draw_trim.h"

#include "engine/platform/gfx/gl_backend.h"
#include "engine/platform/gfx/recording_backend.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace gfx
{

namespace
{

using Lock = std::lock_guard<std::recursive_mutex>;

uint32_t RsIndex(RS s)
{
    return static_cast<uint32_t>(s);
}

std::string FloatToText(float f)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(f));
    return text;
}

std::string Hex(uint32_t v)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%x", v);
    return text;
}

const char* RsName(uint32_t s)
{
    switch (static_cast<RS>(s))
    {
    case RS::ZEnable:
        return "ZEnable";
    case RS::ZWriteEnable:
        return "ZWriteEnable";
    case RS::AlphaTestEnable:
        return "AlphaTestEnable";
    case RS::SrcBlend:
        return "SrcBlend";
    case RS::DestBlend:
        return "DestBlend";
    case RS::CullMode:
        return "CullMode";
    case RS::ZFunc:
        return "ZFunc";
    case RS::AlphaRef:
        return "AlphaRef";
    case RS::AlphaFunc:
        return "AlphaFunc";
    case RS::AlphaBlendEnable:
        return "AlphaBlendEnable";
    case RS::TextureFactor:
        return "TextureFactor";
    case RS::Lighting:
        return "Lighting";
    case RS::Ambient:
        return "Ambient";
    case RS::ColorVertex:
        return "ColorVertex";
    case RS::NormalizeNormals:
        return "NormalizeNormals";
    case RS::DiffuseMaterialSource:
        return "DiffuseMaterialSource";
    case RS::ClipPlaneEnable:
        return "ClipPlaneEnable";
    case RS::ColorWriteEnable:
        return "ColorWriteEnable";
    case RS::BlendOp:
        return "BlendOp";
    case RS::SeparateAlphaBlendEnable:
        return "SeparateAlphaBlendEnable";
    case RS::SrcBlendAlpha:
        return "SrcBlendAlpha";
    case RS::DestBlendAlpha:
        return "DestBlendAlpha";
    case RS::BlendOpAlpha:
        return "BlendOpAlpha";
    case RS::VertexBlend:
        return "VertexBlend";
    case RS::IndexedVertexBlendEnable:
        return "IndexedVertexBlendEnable";
    default:
        return nullptr;
    }
}

std::string RsText(uint32_t s)
{
    const char* name = RsName(s);
    return name ? name : std::to_string(s);
}

// Indices or vertices that a draw of this many primitives reads: two triangles take 6 as a list
// but 4 as a strip or fan. Zero primitives give 0 for strips as well, not 1 or 2, and Draw relies
// on that to skip empty draws.
uint32_t VerticesFor(Prim prim, uint32_t count)
{
    switch (prim)
    {
    case Prim::PointList:
        return count;
    case Prim::LineList:
        return count * 2;
    case Prim::LineStrip:
        return count ? count + 1 : 0;
    case Prim::TriangleList:
        return count * 3;
    case Prim::TriangleStrip:
    case Prim::TriangleFan:
        return count ? count + 2 : 0;
    }
    return 0;
}

// States that callers never move off their default in this engine; a change is
// stored but has no effect, which is said once.
bool Unmodelled(RS s)
{
    switch (s)
    {
    case RS::FogEnable:
    case RS::StencilEnable:
    case RS::PointSpriteEnable:
    case RS::MultisampleAntialias:
    case RS::TwoSidedStencilMode:
    case RS::ScissorTestEnable:
    case RS::SrgbWriteEnable:
    case RS::VertexBlend:
    case RS::IndexedVertexBlendEnable:
    case RS::FillMode:
    case RS::ShadeMode:
        return true;
    default:
        return false;
    }
}

} // namespace

// Matches an ordered subsequence in one pass, not a contiguous run: calls A, B, C contain A, C but
// not C, A. The comparison is on exact text, and an empty expectation is met at once.
bool Recording::HasCallSequence(const std::vector<std::string>& expected) const
{
    size_t next = 0;
    for (const std::string& call : calls)
    {
        if (next < expected.size() && call == expected[next])
        {
            ++next;
        }
    }
    return next == expected.size();
}

std::string DescribeResult(Result result)
{
    return Hex(static_cast<uint32_t>(result));
}

// The constructing thread becomes the owner. Uploads, draws and Present are refused or skipped on
// other threads, so the device must be made on the thread that uses the GL context.
Device::Device(const DeviceDesc& d) : desc(d), core(std::make_shared<DeviceCore>())
{
    core->owner = std::this_thread::get_id();
    core->poison = d.poisonContents;
}

// The constructor cannot report failure, so the work that can fail is in Init. The result is
// cleared first and set only on success, so a failed call leaves it empty.
Result Device::Create(const DeviceDesc& desc, const PresentParams& params, Ref<Device>& out)
{
    out.Reset();
    Ref<Device> device(new Device(desc));
    Result r = device->Init(params);
    if (r != Result::Ok)
    {
        return r;
    }
    out = device;
    return Result::Ok;
}

Result Device::Init(const PresentParams& params)
{
    present = params;
    if (desc.backend == BackendKind::OpenGL)
    {
        if (!desc.context)
        {
            Log(2, "gfx: an OpenGL device needs a GL context");
            return Result::NotAvailable;
        }
        if (present.width == 0 || present.height == 0)
        {
            int w = 0, h = 0;
            desc.context->DrawableSize(w, h);
            present.width = static_cast<uint32_t>(std::max(w, 1));
            present.height = static_cast<uint32_t>(std::max(h, 1));
        }
        std::unique_ptr<GlBackend> gl = GlBackend::Create(*desc.context);
        if (!gl)
        {
            return Result::NotAvailable;
        }
        // Runs of whole programs compare with batching off: GFX_BATCH_DRAWS=0.
        const char* batch = std::getenv("GFX_BATCH_DRAWS");
        // Batching needs the description to ask for it and the variable not to be exactly 0; unset
        // or any other value leaves the description's choice.
        gl->EnableBatching(desc.batchDraws && !(batch != nullptr && std::strcmp(batch, "0") == 0));
        gl->TrimClears(desc.trimDraws);
        backend = std::move(gl);
        caching = desc.trimDraws && desc.cacheLeadingDraws;
    }
    else
    {
        if (present.width == 0 || present.height == 0)
        {
            // Each zero side is replaced on its own, so 0 by 720 becomes 640 by 720. The OpenGL
            // branch replaces both sides when either is zero.
            present.width = present.width ? present.width : 640;
            present.height = present.height ? present.height : 480;
        }
        auto rec = std::make_unique<RecordingBackend>(desc.recordCalls, desc.recordCallLog);
        recording = &rec->recording;
        backend = std::move(rec);
    }
    core->backend = backend.get();
    // Soak runs: lose the device every N frames, restorable after a delay.
    if (const char* every = std::getenv("GFX_LOSS_EVERY_N_FRAMES"))
    {
        lossEveryFrames = static_cast<uint32_t>(std::strtoul(every, nullptr, 10));
        const char* after = std::getenv("GFX_LOSS_RESTORE_AFTER_MS");
        lossRestoreMs = after ? static_cast<uint32_t>(std::strtoul(after, nullptr, 10)) : 500;
    }
    // The surfaces must exist first: SetDefaults binds them and takes ZEnable from whether there
    // is an automatic depth buffer. They are just queued here and reach the back-end at the next
    // FlushPending.
    CreateImplicitSurfaces();
    SetDefaults();
    frameCache.Start(backBuffer.Get());
    return Result::Ok;
}

// Cached and held-back work goes first because it still refers to bound resources. Then the device
// drops its own references, and FlushPending lets the back-end destroy what is in the graveyard.
// The back-end itself goes last, after the core's pointer to it is cleared, so surviving resources
// do not find it there.
Device::~Device()
{
    Lock lock(core->mutex);
    ForgetFrame();
    FlushDraws();
    ReleaseBindings();
    backBuffer.Reset();
    autoDepth.Reset();
    fvfLayouts.clear();
    FlushPending();
    // Objects that outlive the device keep their CPU copies only.
    for (Resource* r : core->live)
    {
        r->realized = false;
        r->object = BackendObject{};
    }
    core->pending.clear();
    core->backend = nullptr;
    backend.reset();
}

void Device::CreateImplicitSurfaces()
{
    SurfaceDesc bb;
    bb.format = present.backBufferFormat == Format::Unknown ? Format::X8R8G8B8 : present.backBufferFormat;
    bb.usage = kUsageRenderTarget;
    bb.pool = Pool::Default;
    bb.width = present.width;
    bb.height = present.height;
    backBuffer = Ref<Surface>(new Surface(core, ResourceKind::BackBuffer, bb));
    backBuffer->SetDebugName("back buffer");
    core->Queue(backBuffer.Get());
    autoDepth.Reset();
    if (present.autoDepthStencil)
    {
        SurfaceDesc ds;
        ds.format = present.autoDepthFormat == Format::Unknown ? Format::D24S8 : present.autoDepthFormat;
        ds.usage = kUsageDepthStencil;
        ds.pool = Pool::Default;
        ds.width = present.width;
        ds.height = present.height;
        autoDepth = Ref<Surface>(new Surface(core, ResourceKind::DepthStencil, ds));
        autoDepth->SetDebugName("automatic depth-stencil surface");
        core->Queue(autoDepth.Get());
    }
}

// Swaps a bound resource while keeping bindCount, the number of references held through the state.
// OutstandingDefaultPoolObjects subtracts that count, so a default-pool resource put in a slot
// without this function would block Reset. For a surface the count goes to its owner.
template <class T>
void Device::BindRef(Ref<T>& slot, T* value)
{
    if (slot.Get() == value)
    {
        return;
    }
    if (value)
    {
        Resource* owner = value;
        if constexpr (std::is_same_v<T, Surface>)
        {
            owner = value->Owner();
        }
        ++owner->bindCount;
    }
    // Must come before the assignment below, which may drop the last reference to the old
    // resource.
    if (slot)
    {
        Resource* owner = slot.Get();
        if constexpr (std::is_same_v<T, Surface>)
        {
            owner = slot->Owner();
        }
        --owner->bindCount;
    }
    slot = value;
}

void Device::ReleaseBindings()
{
    for (auto& t : state.textures)
    {
        BindRef<Texture>(t, nullptr);
    }
    BindRef<VertexBuffer>(state.stream, nullptr);
    BindRef<IndexBuffer>(state.indices, nullptr);
    BindRef<Surface>(state.renderTarget, nullptr);
    BindRef<Surface>(state.depthStencil, nullptr);
    state.layout.Reset();
}

// Puts the state at its defaults at creation and in each successful Reset. It reads autoDepth,
// backBuffer and the presentation size, so CreateImplicitSurfaces has to run before it.
void Device::SetDefaults()
{
    uint32_t* rs = state.renderStates;
    std::fill(rs, rs + kRenderStateCount, 0u);
    // States are raw 32-bit words, so float states go in as their bit pattern: 1.0f is stored as
    // 0x3F800000.
    auto set = [&](RS s, uint32_t v) { rs[RsIndex(s)] = v; };
    set(RS::ZEnable, autoDepth ? 1 : 0);
    set(RS::FillMode, 3);
    set(RS::ShadeMode, 2);
    set(RS::ZWriteEnable, 1);
    set(RS::LastPixel, 1);
    set(RS::SrcBlend, kBlendOne);
    set(RS::DestBlend, kBlendZero);
    set(RS::CullMode, kCullCcw);
    set(RS::ZFunc, kCmpLessEqual);
    set(RS::AlphaFunc, kCmpAlways);
    set(RS::FogEnd, FloatBits(1.0f));
    set(RS::FogDensity, FloatBits(1.0f));
    set(RS::StencilFail, 1);
    set(RS::StencilZFail, 1);
    set(RS::StencilPass, 1);
    set(RS::StencilFunc, kCmpAlways);
    set(RS::StencilMask, 0xFFFFFFFF);
    set(RS::StencilWriteMask, 0xFFFFFFFF);
    set(RS::TextureFactor, 0xFFFFFFFF);
    set(RS::Clipping, 1);
    set(RS::Lighting, 1);
    set(RS::ColorVertex, 1);
    set(RS::LocalViewer, 1);
    set(RS::DiffuseMaterialSource, kMcsColor1);
    set(RS::SpecularMaterialSource, kMcsColor2);
    set(RS::AmbientMaterialSource, kMcsMaterial);
    set(RS::EmissiveMaterialSource, kMcsMaterial);
    set(RS::PointSize, FloatBits(1.0f));
    set(RS::PointSizeMin, FloatBits(1.0f));
    set(RS::PointScaleA, FloatBits(1.0f));
    set(RS::MultisampleAntialias, 1);
    set(RS::MultisampleMask, 0xFFFFFFFF);
    set(RS::PointSizeMax, FloatBits(64.0f));
    set(RS::ColorWriteEnable, 0xF);
    set(RS::BlendOp, kBlendOpAdd);
    set(RS::PositionDegree, 3);
    set(RS::NormalDegree, 1);
    set(RS::MinTessellationLevel, FloatBits(1.0f));
    set(RS::MaxTessellationLevel, FloatBits(1.0f));
    set(RS::AdaptiveTessZ, FloatBits(1.0f));
    set(RS::CcwStencilFail, 1);
    set(RS::CcwStencilZFail, 1);
    set(RS::CcwStencilPass, 1);
    set(RS::CcwStencilFunc, kCmpAlways);
    set(RS::ColorWriteEnable1, 0xF);
    set(RS::ColorWriteEnable2, 0xF);
    set(RS::ColorWriteEnable3, 0xF);
    set(RS::BlendFactor, 0xFFFFFFFF);
    set(RS::SrcBlendAlpha, kBlendOne);
    set(RS::DestBlendAlpha, kBlendZero);
    set(RS::BlendOpAlpha, kBlendOpAdd);

    for (uint32_t s = 0; s < kStageCount; ++s)
    {
        uint32_t* ts = state.stageStates[s];
        std::fill(ts, ts + kStageStateCount, 0u);
        // Stage 0 modulates its texture with the current colour. Later stages are off, and the
        // first disabled stage ends the cascade.
        ts[static_cast<uint32_t>(TSS::ColorOp)] = s == 0 ? kTopModulate : kTopDisable;
        ts[static_cast<uint32_t>(TSS::ColorArg1)] = kTaTexture;
        ts[static_cast<uint32_t>(TSS::ColorArg2)] = kTaCurrent;
        ts[static_cast<uint32_t>(TSS::AlphaOp)] = s == 0 ? kTopSelectArg1 : kTopDisable;
        ts[static_cast<uint32_t>(TSS::AlphaArg1)] = kTaTexture;
        ts[static_cast<uint32_t>(TSS::AlphaArg2)] = kTaCurrent;
        ts[static_cast<uint32_t>(TSS::TexCoordIndex)] = s;
        ts[static_cast<uint32_t>(TSS::TextureTransformFlags)] = kTtffDisable;
        ts[static_cast<uint32_t>(TSS::ColorArg0)] = kTaCurrent;
        ts[static_cast<uint32_t>(TSS::AlphaArg0)] = kTaCurrent;
        ts[static_cast<uint32_t>(TSS::ResultArg)] = kTaCurrent;
    }
    for (uint32_t s = 0; s < kSamplerCount; ++s)
    {
        uint32_t* ss = state.samplerStates[s];
        std::fill(ss, ss + kSamplerStateCount, 0u);
        ss[static_cast<uint32_t>(SAMP::AddressU)] = kAddressWrap;
        ss[static_cast<uint32_t>(SAMP::AddressV)] = kAddressWrap;
        ss[static_cast<uint32_t>(SAMP::AddressW)] = kAddressWrap;
        ss[static_cast<uint32_t>(SAMP::MagFilter)] = kFilterPoint;
        ss[static_cast<uint32_t>(SAMP::MinFilter)] = kFilterPoint;
        ss[static_cast<uint32_t>(SAMP::MipFilter)] = kFilterNone;
        ss[static_cast<uint32_t>(SAMP::MaxAnisotropy)] = 1;
    }
    for (Matrix& m : state.world)
    {
        m = Matrix::Identity();
    }
    state.view = state.projection = Matrix::Identity();
    for (Matrix& m : state.texture)
    {
        m = Matrix::Identity();
    }
    for (uint32_t i = 0; i < StateBlock::kLightSlots; ++i)
    {
        state.lights[i] = Light{};
        state.lightSet[i] = false;
        state.lightEnabled[i] = false;
    }
    state.material = Material{};
    std::fill(&state.clipPlanes[0][0], &state.clipPlanes[0][0] + 24, 0.0f);
    // Goes through ReleaseBindings so that the bind counts drop along with the references; the two
    // targets are bound again just below.
    ReleaseBindings();
    state.streamOffset = state.streamStride = 0;
    BindRef<Surface>(state.renderTarget, backBuffer.Get());
    BindRef<Surface>(state.depthStencil, autoDepth.Get());
    state.viewport = Viewport{0, 0, present.width, present.height, 0.0f, 1.0f};
    TouchUniforms();
}

// Setters call this before they check their arguments, so a refused call is recorded as well.
void Device::Call(const std::string& text)
{
    if (backend && backend->WantsCalls())
    {
        backend->Call(text);
    }
}

// Polling this moves an injected loss on: with GFX_LOSS_EVERY_N_FRAMES in use, a lost device
// becomes NotReset once the restore delay has passed since lostAt. Otherwise a loss lasts until
// OnWindowFocus or SimulateRestore changes it.
Result Device::TestCooperativeLevel()
{
    Lock lock(core->mutex);
    if (lossEveryFrames && lossState == DeviceState::Lost &&
        std::chrono::steady_clock::now() - lostAt >= std::chrono::milliseconds(lossRestoreMs))
    {
        lossState = DeviceState::NotReset;
    }
    switch (lossState)
    {
    case DeviceState::Lost:
        return Result::DeviceLost;
    case DeviceState::NotReset:
        return Result::DeviceNotReset;
    default:
        return Result::Ok;
    }
}

DeviceState Device::GetState() const
{
    Lock lock(core->mutex);
    return lossState;
}

// Names the default-pool resources that somebody outside the device still holds. It takes the
// bindings off the reference count and, for the two implicit surfaces, the device's own member. A
// bound back buffer nobody else holds has 2 - 1 - 1 = 0 and is left out; a texture bound and held
// by one caller has 2 - 1 = 1 and is reported.
std::vector<std::string> Device::OutstandingDefaultPoolObjects() const
{
    Lock lock(core->mutex);
    std::vector<std::string> names;
    for (Resource* r : core->live)
    {
        if (r->GetPool() != Pool::Default)
        {
            continue;
        }
        int32_t own = (r == backBuffer.Get() || r == autoDepth.Get()) ? 1 : 0;
        if (r->RefCount() - r->bindCount - own <= 0)
        {
            continue;
        }
        std::string name = r->debugName;
        if (name.empty())
        {
            // Indexed by the numeric value of Kind(), so a new resource kind needs its name at the
            // matching position.
            static const char* kinds[] = {"vertex buffer", "index buffer", "texture", "back buffer",
                                          "depth-stencil surface"};
            name = std::string(kinds[static_cast<int>(r->Kind())]) + " #" + std::to_string(r->serial);
        }
        names.push_back(name);
    }
    return names;
}

// Fails while the device is lost or a default-pool resource is held outside, leaving the surfaces
// and bindings in place. Otherwise it replaces the implicit surfaces and restores the default
// state, so callers must bind and set their own state again afterwards.
Result Device::Reset(const PresentParams& params)
{
    Lock lock(core->mutex);
    Call("Reset(" + std::to_string(params.width) + "," + std::to_string(params.height) + ")");
    // What the cache holds keeps the old surfaces alive.
    ForgetFrame();
    if (lossState == DeviceState::Lost)
    {
        return Result::DeviceLost;
    }
    // Draws held back keep what they draw with alive.
    FlushDraws();
    std::vector<std::string> blockers = OutstandingDefaultPoolObjects();
    if (!blockers.empty())
    {
        std::string list;
        for (const std::string& b : blockers)
        {
            list += (list.empty() ? "" : ", ") + b;
        }
        Log(2, "gfx: Reset refused, default-pool objects still alive: %s", list.c_str());
        // A refused reset leaves the device NotReset even if it was operational before, so the
        // caller has to release the named objects and call Reset again.
        lossState = DeviceState::NotReset;
        return Result::InvalidCall;
    }
    // Injected failures are used up one per attempt that passes the checks above: with a count of
    // 2 the third such Reset goes through.
    if (resetFailures > 0)
    {
        --resetFailures;
        lossState = DeviceState::NotReset;
        return Result::NotAvailable;
    }
    ReleaseBindings();
    present = params;
    if ((present.width == 0 || present.height == 0) && desc.context)
    {
        int w = 0, h = 0;
        desc.context->DrawableSize(w, h);
        present.width = static_cast<uint32_t>(std::max(w, 1));
        present.height = static_cast<uint32_t>(std::max(h, 1));
    }
    present.width = std::max(present.width, 1u);
    present.height = std::max(present.height, 1u);
    // ReleaseBindings has already dropped the state's references and the check above found no
    // outside holders, so the old surfaces can go before the new ones are made.
    backBuffer.Reset();
    autoDepth.Reset();
    CreateImplicitSurfaces();
    SetDefaults();
    inScene = false;
    ++core->resetCount;
    lossState = DeviceState::Operational;
    frameCache.Start(backBuffer.Get());
    // Gives the back-end the new surfaces before the first draw. On another thread this does
    // nothing and they stay queued.
    FlushPending();
    return Result::Ok;
}

Caps Device::GetDeviceCaps() const
{
    return desc.caps;
}

// The result has 32 bits. A bare cast would wrap, turning 4 GiB into 0, so larger totals are
// capped at 0xFFF00000, 1 MiB below 4 GiB.
uint32_t Device::GetAvailableTextureMem() const
{
    return static_cast<uint32_t>(std::min<uint64_t>(desc.caps.textureMemory, 0xFFF00000u));
}

// Acts only under the policy that ties loss to full-screen focus. Losing focus takes an
// operational device to Lost; gaining it moves Lost to NotReset, not straight to operational,
// because the caller still has to call Reset.
void Device::OnWindowFocus(bool focused, bool fullScreen)
{
    Lock lock(core->mutex);
    if (desc.loss != LossPolicy::OnFullScreenFocusLoss)
    {
        return;
    }
    if (!focused && fullScreen && lossState == DeviceState::Operational)
    {
        lossState = DeviceState::Lost;
        ForgetFrame();
    }
    else if (focused && lossState == DeviceState::Lost)
    {
        // Synchronously, so the first check after activation can reset.
        lossState = DeviceState::NotReset;
    }
}

void Device::SimulateLoss()
{
    Lock lock(core->mutex);
    lossState = DeviceState::Lost;
    ForgetFrame();
}

// Makes the frame cache drop what it holds. The cache works through the back-end, so on a thread
// other than the owner's this does nothing.
void Device::ForgetFrame()
{
    if (caching && backend && core->OnOwnerThread())
    {
        frameCache.Forget(*backend);
    }
}

void Device::SimulateRestore()
{
    Lock lock(core->mutex);
    if (lossState == DeviceState::Lost)
    {
        lossState = DeviceState::NotReset;
    }
}

void Device::InjectResetFailures(int count)
{
    Lock lock(core->mutex);
    resetFailures = std::max(count, 0);
}

const Recording* Device::GetRecording() const
{
    return recording;
}

Recording* Device::GetRecording()
{
    return recording;
}

GfxStats Device::GetStats() const
{
    Lock lock(core->mutex);
    GfxStats s = stats;
    s.programsBuilt = backend ? backend->ProgramsBuilt() : 0;
    s.joined = backend ? backend->DrawsJoined() : 0;
    s.clearsWhole = backend ? backend->ClearsWhole() : 0;
    s.cached = frameCache.CachedDraws();
    s.picturesKept = frameCache.PicturesKept();
    return s;
}

// Off the owner thread this does nothing, so held-back draws wait for a flush on the owner thread.
void Device::FlushDraws()
{
    Lock lock(core->mutex);
    if (backend && core->OnOwnerThread())
    {
        backend->Flush();
    }
}

// Brings the back-end up to date before it is used: destroys the objects in the graveyard, then
// syncs queued resources from their CPU copies. Other threads than the owner's return at once, so
// what they create is uploaded by a later flush.
void Device::FlushPending()
{
    Lock lock(core->mutex);
    if (!backend || !core->OnOwnerThread())
    {
        return;
    }
    // The cache has to see the list before a destroy or sync changes what its kept work depends
    // on.
    if (caching && !core->pending.empty())
    {
        frameCache.BeforeUploads(*backend, core->pending);
    }
    for (const BackendObject& o : core->graveyard)
    {
        backend->Destroy(o);
    }
    core->graveyard.clear();
    std::vector<Resource*> keep;
    for (Resource* r : core->pending)
    {
        // A busy resource is put off to a later flush instead of being uploaded half written; it
        // stays in the queue while the others leave it.
        if (r->Busy())
        {
            keep.push_back(r); // still being written by its owner
            continue;
        }
        r->queued = false;
        backend->Sync(*r);
        ++stats.uploads;
    }
    core->pending.swap(keep);
    for (Resource* r : core->pending)
    {
        r->queued = true;
    }
}

// Scenes do not nest: a second BeginScene before EndScene fails and leaves the first one open.
Result Device::BeginScene()
{
    Lock lock(core->mutex);
    Call("BeginScene()");
    if (inScene)
    {
        return Result::InvalidCall;
    }
    inScene = true;
    FlushPending();
    return Result::Ok;
}

Result Device::EndScene()
{
    Lock lock(core->mutex);
    Call("EndScene()");
    if (!inScene)
    {
        return Result::InvalidCall;
    }
    inScene = false;
    FlushDraws();
    return Result::Ok;
}

// Uploads, then ends the cache's frame, then shows the back buffer. The cache must finish first
// because the back-end shows whatever the back buffer holds at that point.
Result Device::Present()
{
    Lock lock(core->mutex);
    Call("Present()");
    if (!OwnerOnly("Present"))
    {
        return Result::InvalidCall;
    }
    if (Lost())
    {
        ForgetFrame();
        return Result::DeviceLost;
    }
    FlushPending();
    if (caching)
    {
        frameCache.EndFrame(*backend, backBuffer.Get());
    }
    backend->Present(*backBuffer);
    ++stats.frames;
    // With a period of 100 the loss comes after frames 100, 200 and so on. This Present still
    // returns Ok, and the caller learns of the loss from a later call.
    if (lossEveryFrames && stats.frames % lossEveryFrames == 0)
    {
        lossState = DeviceState::Lost;
        lostAt = std::chrono::steady_clock::now();
        ForgetFrame();
    }
    if (recording)
    {
        ++recording->frame;
    }
    return Result::Ok;
}

bool Device::OwnerOnly(const char* what) const
{
    if (core->OnOwnerThread())
    {
        return true;
    }
    Log(2, "gfx: %s called from a thread that does not own the device", what);
    return false;
}

// Asking for depth or stencil without a bound depth buffer fails as a whole, colour included. On a
// lost device it reports Ok and does nothing, so a frame can run on and meet the loss at Present.
Result Device::Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil)
{
    Lock lock(core->mutex);
    Call("Clear(" + std::to_string(flags) + "," + Hex(argb) + "," + FloatToText(z) + "," +
         std::to_string(stencil) + ")");
    if (((flags & (kClearZ | kClearStencil)) && !state.depthStencil) || !OwnerOnly("Clear"))
    {
        return Result::InvalidCall;
    }
    if (Lost())
    {
        return Result::Ok;
    }
    FlushPending();
    z = std::clamp(z, 0.0f, 1.0f);
    // The cache is asked first; false means it left the clear to the back-end.
    if (!caching || !frameCache.Clear(*backend, state, flags, argb, z, stencil))
    {
        backend->Clear(state, flags, argb, z, stencil);
    }
    return Result::Ok;
}

Result Device::SetRenderState(RS s, uint32_t value)
{
    Lock lock(core->mutex);
    uint32_t i = RsIndex(s);
    Call("SetRenderState(" + RsText(i) + "," + std::to_string(value) + ")");
    if (i >= kRenderStateCount)
    {
        return Result::InvalidCall;
    }
    if (Unmodelled(s) && state.renderStates[i] != value)
    {
        // Shared by all devices in the process. The exchange lets one caller per state see false,
        // so the message appears once for each state.
        static std::atomic<bool> said[kRenderStateCount];
        if (!said[i].exchange(true))
        {
            Log(1, "gfx: render state %u is stored but has no effect", i);
        }
    }
    // The clip planes the shaders see follow the enable mask.
    if (s == RS::TextureFactor || s == RS::Ambient || s == RS::AlphaRef || s == RS::ClipPlaneEnable ||
        s == RS::Clipping)
    {
        // The listed states reach the shaders as uniforms, so the serial has to change or a later
        // draw could reuse old values. Another state read through a uniform must be added to this
        // list.
        TouchUniforms();
    }
    state.renderStates[i] = value;
    return Result::Ok;
}

uint32_t Device::GetRenderState(RS s) const
{
    Lock lock(core->mutex);
    uint32_t i = RsIndex(s);
    return i < kRenderStateCount ? state.renderStates[i] : 0;
}

// Needs no TouchUniforms for the key's sake: Draw reads the stage states afresh into the key each
// time.
Result Device::SetTextureStageState(uint32_t stage, TSS s, uint32_t value)
{
    Lock lock(core->mutex);
    auto i = static_cast<uint32_t>(s);
    Call("SetTextureStageState(" + std::to_string(stage) + "," + std::to_string(i) + "," +
         std::to_string(value) + ")");
    if (stage >= kStageCount || i >= kStageStateCount)
    {
        return Result::InvalidCall;
    }
    state.stageStates[stage][i] = value;
    return Result::Ok;
}

uint32_t Device::GetTextureStageState(uint32_t stage, TSS s) const
{
    Lock lock(core->mutex);
    auto i = static_cast<uint32_t>(s);
    return stage < kStageCount && i < kStageStateCount ? state.stageStates[stage][i] : 0;
}

// Sampler states are not among the key's inputs; they reach the back-end through the state pointer
// in the draw.
Result Device::SetSamplerState(uint32_t sampler, SAMP s, uint32_t value)
{
    Lock lock(core->mutex);
    auto i = static_cast<uint32_t>(s);
    Call("SetSamplerState(" + std::to_string(sampler) + "," + std::to_string(i) + "," +
         std::to_string(value) + ")");
    if (sampler >= kSamplerCount || i >= kSamplerStateCount)
    {
        return Result::InvalidCall;
    }
    state.samplerStates[sampler][i] = value;
    return Result::Ok;
}

uint32_t Device::GetSamplerState(uint32_t sampler, SAMP s) const
{
    Lock lock(core->mutex);
    auto i = static_cast<uint32_t>(s);
    return sampler < kSamplerCount && i < kSamplerStateCount ? state.samplerStates[sampler][i] : 0;
}

namespace
{

// Maps a transform number to its matrix: 16 and up are the texture matrices, one per stage, and
// 256 to 259 are the world matrices. Number 17 gives texture[1] and 257 gives world[1]; null means
// no slot is kept.
Matrix* TransformSlot(StateBlock& state, TS slot)
{
    auto s = static_cast<uint32_t>(slot);
    if (slot == TS::View)
    {
        return &state.view;
    }
    if (slot == TS::Projection)
    {
        return &state.projection;
    }
    if (s >= 16 && s < 16 + kStageCount)
    {
        return &state.texture[s - 16];
    }
    if (s >= 256 && s < 260)
    {
        return &state.world[s - 256];
    }
    return nullptr;
}

} // namespace

Result Device::SetTransform(TS slot, const Matrix& matrix)
{
    Lock lock(core->mutex);
    Call("SetTransform(" + std::to_string(static_cast<uint32_t>(slot)) + ")");
    Matrix* m = TransformSlot(state, slot);
    if (!m)
    {
        // Further blend matrices exist in Direct3D but blending is not modelled.
        return static_cast<uint32_t>(slot) >= 256 ? Result::Ok : Result::InvalidCall;
    }
    *m = matrix;
    TouchUniforms();
    return Result::Ok;
}

Matrix Device::GetTransform(TS slot) const
{
    Lock lock(core->mutex);
    Matrix* m = TransformSlot(const_cast<StateBlock&>(state), slot);
    return m ? *m : Matrix::Identity();
}

// The rectangle must lie wholly inside the bound render target. The sums use 64 bits so that a
// huge x plus width cannot wrap to a small number, and the depth range is tested as a negated
// conjunction so that NaN fails it.
Result Device::SetViewport(const Viewport& v)
{
    Lock lock(core->mutex);
    Call("SetViewport(" + std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.width) +
         "," + std::to_string(v.height) + ")");
    SurfaceDesc target = state.renderTarget ? state.renderTarget->GetDesc() : SurfaceDesc{};
    if (v.width == 0 || v.height == 0 || uint64_t(v.x) + v.width > target.width ||
        uint64_t(v.y) + v.height > target.height || !(v.minZ >= 0.0f && v.maxZ <= 1.0f && v.minZ <= v.maxZ))
    {
        return Result::InvalidCall;
    }
    state.viewport = v;
    TouchUniforms();
    return Result::Ok;
}

Viewport Device::GetViewport() const
{
    Lock lock(core->mutex);
    return state.viewport;
}

Result Device::SetClipPlane(uint32_t index, const float plane[4])
{
    Lock lock(core->mutex);
    Call("SetClipPlane(" + std::to_string(index) + ")");
    if (index >= 6 || !plane)
    {
        return Result::InvalidCall;
    }
    std::copy(plane, plane + 4, state.clipPlanes[index]);
    TouchUniforms();
    return Result::Ok;
}

// Setting a light does not enable it; LightEnable does that. lightSet marks the slot as filled, so
// GetLight can refuse one that was never set.
Result Device::SetLight(uint32_t index, const Light& light)
{
    Lock lock(core->mutex);
    Call("SetLight(" + std::to_string(index) + ")");
    if (index >= StateBlock::kLightSlots)
    {
        Log(1, "gfx: light index %u beyond the %u slots the layer keeps", index, StateBlock::kLightSlots);
        return Result::InvalidCall;
    }
    if (light.type < LightType::Point || light.type > LightType::Directional)
    {
        return Result::InvalidCall;
    }
    state.lights[index] = light;
    state.lightSet[index] = true;
    TouchUniforms();
    return Result::Ok;
}

Result Device::GetLight(uint32_t index, Light& light) const
{
    Lock lock(core->mutex);
    if (index >= StateBlock::kLightSlots || !state.lightSet[index])
    {
        return Result::InvalidCall;
    }
    light = state.lights[index];
    return Result::Ok;
}

Result Device::LightEnable(uint32_t index, bool enable)
{
    Lock lock(core->mutex);
    Call("LightEnable(" + std::to_string(index) + "," + std::to_string(enable ? 1 : 0) + ")");
    if (index >= StateBlock::kLightSlots)
    {
        return Result::InvalidCall;
    }
    // Runs when enable is false too, so GetLight succeeds on the slot afterwards.
    if (!state.lightSet[index])
    {
        // Enabling a light never set gives Direct3D's default light.
        Light l;
        l.type = LightType::Directional;
        l.diffuse = {1, 1, 1, 0};
        l.direction = {0, 0, 1};
        state.lights[index] = l;
        state.lightSet[index] = true;
    }
    state.lightEnabled[index] = enable;
    TouchUniforms();
    return Result::Ok;
}

bool Device::GetLightEnable(uint32_t index) const
{
    Lock lock(core->mutex);
    return index < StateBlock::kLightSlots && state.lightEnabled[index];
}

Result Device::SetMaterial(const Material& material)
{
    Lock lock(core->mutex);
    Call("SetMaterial()");
    state.material = material;
    TouchUniforms();
    return Result::Ok;
}

Material Device::GetMaterial() const
{
    Lock lock(core->mutex);
    return state.material;
}

Result Device::SetTexture(uint32_t stage, Texture* texture)
{
    Lock lock(core->mutex);
    Call("SetTexture(" + std::to_string(stage) + "," +
         (texture ? "#" + std::to_string(texture->serial) : "null") + ")");
    if (stage >= kStageCount)
    {
        return Result::InvalidCall;
    }
    BindRef<Texture>(state.textures[stage], texture);
    return Result::Ok;
}

Texture* Device::GetTexture(uint32_t stage) const
{
    Lock lock(core->mutex);
    return stage < kStageCount ? state.textures[stage].Get() : nullptr;
}

// The program stays in use for later draws until it is replaced; null returns to fixed-function
// emulation.
Result Device::SetUserProgram(UserProgram* program)
{
    Lock lock(core->mutex);
    Call("SetUserProgram(" + (program ? program->label : std::string("null")) + ")");
    userProgram = program;
    return Result::Ok;
}

// Gives InvalidData, with the log in errors, when the program does not build, and NotAvailable off
// the owner thread. The plain variant is built too when trimming is on, because Draw then picks a
// variant by alpha function.
Result Device::BuildUserProgram(const UserProgram& program, std::string& errors)
{
    Lock lock(core->mutex);
    if (!backend)
    {
        return Result::Ok;
    }
    if (!core->OnOwnerThread())
    {
        return Result::NotAvailable;
    }
    return backend->BuildUserProgram(program, desc.trimDraws, errors) ? Result::Ok : Result::InvalidData;
}

// Takes the next number from a counter shared by the process. The atomic keeps ids distinct when
// programs are made on several threads.
UserProgram::UserProgram()
    : id(
          []
          {
              static std::atomic<uint64_t> next{1};
              return next.fetch_add(1);
          }())
{
}

// Can be called on any thread: the buffer is queued and the owner thread uploads it at a later
// flush. Sizes from 1 byte to 1 GiB pass. The result is cleared before the checks, so a refused
// call leaves it empty.
Result Device::CreateVertexBuffer(uint32_t bytes, uint32_t usage, uint32_t fvf, Pool pool,
                                  Ref<VertexBuffer>& out)
{
    Lock lock(core->mutex);
    Call("CreateVertexBuffer(" + std::to_string(bytes) + "," + std::to_string(usage) + "," +
         std::to_string(fvf) + ")");
    out.Reset();
    if (bytes == 0 || pool == Pool::Scratch || bytes > (1u << 30))
    {
        return Result::InvalidCall;
    }
    BufferDesc d;
    d.format = Format::Unknown;
    d.usage = usage;
    d.pool = pool;
    d.size = bytes;
    d.fvf = fvf;
    out = Ref<VertexBuffer>(new VertexBuffer(core, d));
    core->Queue(out.Get());
    return Result::Ok;
}

Result Device::CreateIndexBuffer(uint32_t bytes, uint32_t usage, Format format, Pool pool,
                                 Ref<IndexBuffer>& out)
{
    Lock lock(core->mutex);
    Call("CreateIndexBuffer(" + std::to_string(bytes) + "," + std::to_string(usage) + ")");
    out.Reset();
    if (bytes == 0 || format != Format::Index16 || pool == Pool::Scratch || bytes > (1u << 30))
    {
        // Only 16-bit indices are used and modelled.
        return Result::InvalidCall;
    }
    BufferDesc d;
    d.format = format;
    d.usage = usage;
    d.pool = pool;
    d.size = bytes;
    out = Ref<IndexBuffer>(new IndexBuffer(core, d));
    core->Queue(out.Get());
    return Result::Ok;
}

Result Device::CreateVertexDeclaration(const VertexElement* elements, Ref<VertexLayout>& out)
{
    Call("CreateVertexDeclaration()");
    out = VertexLayout::FromElements(elements);
    return out ? Result::Ok : Result::InvalidCall;
}

// Keeps one layout per FVF code until the device goes, so the same code gives the same object
// again. A code that yields no layout leaves the slot empty and is tried again next time.
Ref<VertexLayout> Device::FvfLayout(uint32_t fvf)
{
    Lock lock(core->mutex);
    Ref<VertexLayout>& slot = fvfLayouts[fvf];
    if (!slot)
    {
        slot = VertexLayout::FromFvf(fvf);
    }
    return slot;
}

// Offset and stride are stored unchecked. Draw tests them against the buffer and the layout, which
// may both change before then.
Result Device::SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offset, uint32_t stride)
{
    Lock lock(core->mutex);
    Call("SetStreamSource(" + std::to_string(stream) + "," +
         (buffer ? "#" + std::to_string(buffer->serial) : "null") + "," + std::to_string(offset) + "," +
         std::to_string(stride) + ")");
    if (stream != 0)
    {
        return Result::InvalidCall; // a single stream is modelled
    }
    BindRef<VertexBuffer>(state.stream, buffer);
    state.streamOffset = offset;
    state.streamStride = stride;
    return Result::Ok;
}

// FVF codes and vertex declarations share one layout slot, so whichever is set last wins; code 0
// clears it.
Result Device::SetFVF(uint32_t fvf)
{
    Lock lock(core->mutex);
    Call("SetFVF(" + std::to_string(fvf) + ")");
    state.layout = fvf ? FvfLayout(fvf) : Ref<VertexLayout>();
    return Result::Ok;
}

Result Device::SetVertexDeclaration(VertexLayout* layout)
{
    Lock lock(core->mutex);
    Call("SetVertexDeclaration()");
    state.layout = layout;
    return Result::Ok;
}

Result Device::SetIndices(IndexBuffer* buffer)
{
    Lock lock(core->mutex);
    Call(std::string("SetIndices(") + (buffer ? "#" + std::to_string(buffer->serial) : "null") + ")");
    BindRef<IndexBuffer>(state.indices, buffer);
    return Result::Ok;
}

Result Device::DrawPrimitive(Prim prim, uint32_t startVertex, uint32_t primCount)
{
    Lock lock(core->mutex);
    Call("DrawPrimitive(" + std::to_string(static_cast<uint32_t>(prim)) + "," + std::to_string(startVertex) +
         "," + std::to_string(primCount) + ")");
    DrawCall draw;
    draw.prim = prim;
    draw.indexed = false;
    draw.startVertex = startVertex;
    draw.primCount = primCount;
    return Draw(draw);
}

// minIndex and numVertices are passed on, but Draw does not rely on them: it finds the real range
// by reading the indices.
Result Device::DrawIndexedPrimitive(Prim prim, int32_t baseVertex, uint32_t minIndex, uint32_t numVertices,
                                    uint32_t startIndex, uint32_t primCount)
{
    Lock lock(core->mutex);
    Call("DrawIndexedPrimitive(" + std::to_string(static_cast<uint32_t>(prim)) + "," +
         std::to_string(baseVertex) + "," + std::to_string(minIndex) + "," + std::to_string(numVertices) +
         "," + std::to_string(startIndex) + "," + std::to_string(primCount) + ")");
    DrawCall draw;
    draw.prim = prim;
    draw.indexed = true;
    draw.baseVertex = baseVertex;
    draw.minIndex = minIndex;
    draw.numVertices = numVertices;
    draw.startIndex = startIndex;
    draw.primCount = primCount;
    return Draw(draw);
}

// Shared end of both draw calls, which hold the lock. It rejects a draw that lacks something or
// reads outside its buffers, flushes uploads, builds the shader key, trims blending where allowed,
// then gives the draw to the cache or the back-end. A lost device or an empty draw reports Ok
// without drawing.
Result Device::Draw(DrawCall& draw)
{
    if (!OwnerOnly("a draw"))
    {
        return Result::InvalidCall;
    }
    if (Lost())
    {
        return Result::Ok;
    }
    draw.vertexCount = VerticesFor(draw.prim, draw.primCount);
    if (draw.vertexCount == 0)
    {
        return Result::Ok;
    }
    if (!state.stream || !state.layout || state.streamStride == 0 || (draw.indexed && !state.indices))
    {
        Log(2, "gfx: draw without %s",
            !state.stream
                ? "a vertex buffer"
                : (!state.layout ? "a vertex layout" : (draw.indexed ? "an index buffer" : "a stride")));
        return Result::InvalidCall;
    }
    // A locked buffer may be half written, and the index and vertex scans below read its CPU copy.
    if (state.stream->locked() || (draw.indexed && state.indices->locked()))
    {
        Log(2, "gfx: draw from a locked buffer");
        return Result::InvalidCall;
    }
    // Every vertex the draw reads must lie inside the buffer: the GPU would
    // read out of bounds otherwise.
    uint64_t vbSize = state.stream->GetDesc().size;
    uint64_t lowest = 0;
    uint64_t highest = 0;
    if (draw.indexed)
    {
        uint64_t ibSize = state.indices->GetDesc().size;
        // Two bytes per index. The sum is done in 64 bits, so a start near the 32-bit limit cannot
        // wrap and pass.
        if ((uint64_t(draw.startIndex) + draw.vertexCount) * 2 > ibSize)
        {
            Log(2, "gfx: draw reads indices %u..%u beyond the buffer", draw.startIndex,
                draw.startIndex + draw.vertexCount);
            return Result::InvalidCall;
        }
        // The check above keeps startIndex * 2 within the buffer, which CreateIndexBuffer limits
        // to 1 GiB, so this 32-bit product cannot wrap.
        const auto* indices = reinterpret_cast<const uint8_t*>(state.indices->Data()) + draw.startIndex * 2;
        uint32_t maxIndex = 0;
        uint32_t minIndex = 0xFFFF;
        for (uint32_t i = 0; i < draw.vertexCount; ++i)
        {
            // Index bytes are little-endian: 0x34 followed by 0x12 is 0x1234.
            const uint32_t index = indices[2 * i] | (indices[2 * i + 1] << 8);
            maxIndex = std::max(maxIndex, index);
            minIndex = std::min(minIndex, index);
        }
        int64_t top = int64_t(draw.baseVertex) + maxIndex;
        // A negative base vertex is legal while every fetched index stays >= 0.
        if (int64_t(draw.baseVertex) + minIndex < 0)
        {
            return Result::InvalidCall;
        }
        // With base vertex -4 and indices 4 to 7 the draw reads vertices 0 to 3.
        lowest = static_cast<uint64_t>(int64_t(draw.baseVertex) + minIndex);
        highest = static_cast<uint64_t>(std::max<int64_t>(top, 0));
    }
    else
    {
        lowest = draw.startVertex;
        // Start 10 with 6 vertices reads 10 to 15. The count is at least 1 here, since empty draws
        // returned above.
        highest = uint64_t(draw.startVertex) + draw.vertexCount - 1;
    }
    uint32_t need = state.layout->Stride();
    // The last vertex needs its own bytes, not a full stride: with offset 0, stride 32, a 24-byte
    // layout and highest vertex 3, the buffer must hold 3 * 32 + 24 = 120 bytes. A layout wider
    // than the stride is refused.
    if (state.streamOffset + highest * state.streamStride + std::max(need, 1u) > vbSize ||
        need > state.streamStride)
    {
        Log(2, "gfx: draw reads vertex %" PRIu64 " beyond the buffer (stride %u, %" PRIu64 " bytes)", highest,
            state.streamStride, vbSize);
        return Result::InvalidCall;
    }
    if (!state.renderTarget)
    {
        return Result::InvalidCall;
    }
    // Comes after validation, so a refused draw uploads nothing, and before the cache or back-end
    // sees the draw and needs current contents.
    FlushPending();

    FfInputs in{};
    in.renderStates = state.renderStates;
    in.stageStates = state.stageStates;
    for (uint32_t s = 0; s < kStageCount; ++s)
    {
        in.textureBound[s] = state.textures[s].Get() != nullptr;
    }
    const VertexLayout& layout = *state.layout;
    in.hasNormal = layout.Has(kLocNormal);
    in.hasDiffuse = layout.Has(kLocColor0);
    in.hasSpecular = layout.Has(kLocColor1);
    for (uint32_t t = 0; t < 8; ++t)
    {
        in.texCoordDim[t] = static_cast<uint8_t>(layout.TexCoordDimension(t));
    }
    in.lightCount = 0;
    // Enabled lights are packed in slot order up to 8: with slots 2 and 5 on, their types land at
    // positions 0 and 1. Enabled lights after the eighth are left out of the key.
    for (uint32_t i = 0; i < StateBlock::kLightSlots && in.lightCount < 8; ++i)
    {
        if (state.lightEnabled[i])
        {
            in.lightTypes[in.lightCount++] = static_cast<uint8_t>(state.lights[i].type);
        }
    }
    in.allClipPlanes = !desc.trimDraws;
    draw.key = BuildFfKey(in);
    // Points at the live state, not a copy, so whoever keeps a draw beyond this call has to copy
    // what it needs.
    draw.state = &state;
    draw.uniformSerial = uniformSerial;
    draw.userProgram = userProgram.Get();
    if (draw.userProgram != nullptr && desc.trimDraws)
    {
        // A test that keeps everything leaves no discard in the program:
        // on llvmpipe a discard that a uniform decides makes each draw
        // whose values differ from the last one's cost a tenth of a
        // millisecond or more.
        draw.fxAlphaFunc = draw.key.alphaFunc;
    }
    // The recording device keeps every draw its caller made.
    if (draw.userProgram == nullptr && desc.trimDraws && desc.backend == BackendKind::OpenGL &&
        state.renderStates[static_cast<uint32_t>(RS::AlphaBlendEnable)] != 0)
    {
        bool drop = false;
        // The casts lose nothing: the check above keeps highest below the buffer's size, which is
        // at most 1 GiB.
        TrimBlending(draw, static_cast<uint32_t>(lowest), static_cast<uint32_t>(highest), drop);
        if (drop)
        {
            // A dropped draw is counted here and not in draws, and reaches neither the cache nor
            // the back-end.
            ++stats.dropped;
            return Result::Ok;
        }
        stats.unblended += draw.unblended ? 1 : 0;
    }
    if (!caching || !frameCache.Draw(*backend, draw, userProgram.Get()))
    {
        backend->Draw(draw);
    }
    ++stats.draws;
    return Result::Ok;
}

// Tells whether sampling this texture gives one known alpha throughout. Other is the cautious
// answer, used for mixed, unreadable, busy or GPU-drawn contents.
uint8_t Device::TextureAlpha(Texture& texture, uint32_t stage)
{
    const SurfaceDesc d = texture.GetLevelDesc(0);
    AlphaClass alpha = AlphaClass::Other;
    switch (d.format)
    {
    case Format::X8R8G8B8:
    case Format::R8G8B8:
    case Format::R5G6B5:
    case Format::X1R5G5B5:
    case Format::V8U8:
        alpha = AlphaClass::One; // formats without alpha read 1
        break;
    default:
        if (texture.IsRenderTarget() || texture.Busy())
        {
            break; // drawn by the GPU, or being written
        }
        // The scan may read every texel of level 0, so its result is kept on the texture and
        // reused while alphaKnown stays set. Code that changes the texels has to clear that flag,
        // or draws would be trimmed by old contents.
        if (!texture.alphaKnown)
        {
            std::vector<uint32_t> argb;
            AlphaClass seen = AlphaClass::Other;
            if (texture.ReadLevel0Argb(argb) && !argb.empty())
            {
                // The first texel sets the class and one that differs settles it as Other: alphas
                // 255, 255, 0 stop at the third texel.
                seen = AlphaClassOfByte(argb[0] >> 24);
                for (uint32_t texel : argb)
                {
                    if (AlphaClassOfByte(texel >> 24) != seen)
                    {
                        seen = AlphaClass::Other;
                        break;
                    }
                }
            }
            texture.alphaClass = static_cast<uint8_t>(seen);
            texture.alphaKnown = true;
        }
        alpha = static_cast<AlphaClass>(texture.alphaClass);
        break;
    }
    // A border outside the texture brings its own alpha in.
    const uint32_t* ss = state.samplerStates[stage];
    if (ss[static_cast<uint32_t>(SAMP::AddressU)] == kAddressBorder ||
        ss[static_cast<uint32_t>(SAMP::AddressV)] == kAddressBorder)
    {
        // An opaque texture with a transparent border does not sample as opaque everywhere, so the
        // border's class is merged in.
        alpha = MergeAlpha(alpha, AlphaClassOfByte(ss[static_cast<uint32_t>(SAMP::BorderColor)] >> 24));
    }
    return static_cast<uint8_t>(alpha);
}

// Looks for two cases in a blended fixed-function draw: the result is just the source, so blending
// can be turned off, or just the destination, so the draw may be dropped. It classes the alpha of
// each input, lets FfOutputAlpha combine them and asks BlendOutcomeFor. Draw must have checked the
// vertex range first, because the vertices are read directly here.
void Device::TrimBlending(DrawCall& draw, uint32_t firstVertex, uint32_t lastVertex, bool& drop)
{
    const FfKey& key = draw.key;
    const uint32_t* rs = state.renderStates;
    FfAlphaInputs in;
    in.tfactor = AlphaClassOfByte(rs[static_cast<uint32_t>(RS::TextureFactor)] >> 24);
    for (uint32_t s = 0; s < key.stageCount; ++s)
    {
        if (key.stages[s].textured)
        {
            in.texture[s] = static_cast<AlphaClass>(TextureAlpha(*state.textures[s], s));
        }
    }
    // The vertex colours' alpha over the vertices the draw reads.
    auto vertexAlpha = [&]() -> AlphaClass
    {
        const VertexAttribute* colour = nullptr;
        for (const VertexAttribute& a : state.layout->Attributes())
        {
            if (a.location == kLocColor0)
            {
                colour = &a;
            }
        }
        // The byte read below is the alpha only in a packed D3DCOLOR, so other types count as
        // unknown.
        if (colour == nullptr || colour->type != kDeclD3dColor)
        {
            return AlphaClass::Other;
        }
        // A packed ARGB colour lies in memory as B, G, R, A, so alpha is its byte 3. With stride
        // 24 and the colour at offset 12, vertex 2 has its alpha 2 * 24 + 12 + 3 = 63 bytes past
        // the stream offset.
        const uint8_t* base = state.stream->Data() + state.streamOffset + colour->offset + 3;
        const AlphaClass seen = AlphaClassOfByte(base[size_t(firstVertex) * state.streamStride]);
        // Covers the whole range from lowest to highest vertex, including ones no index names;
        // that can only make the answer more cautious.
        for (uint32_t v = firstVertex + 1; v <= lastVertex && seen != AlphaClass::Other; ++v)
        {
            if (AlphaClassOfByte(base[size_t(v) * state.streamStride]) != seen)
            {
                return AlphaClass::Other;
            }
        }
        return seen;
    };
    // Unlit vertices without a colour count as opaque. With lighting, the alpha comes from the
    // vertex colour or the material according to the diffuse source; another source leaves the
    // field at its initial value.
    if (!key.lighting)
    {
        in.diffuse = key.hasDiffuse ? vertexAlpha() : AlphaClass::One;
    }
    else if (key.diffuseSource == kMcsColor1)
    {
        in.diffuse = vertexAlpha();
    }
    else if (key.diffuseSource == kMcsMaterial)
    {
        in.diffuse = AlphaClassOf(state.material.diffuse.a);
    }
    const AlphaClass alpha = FfOutputAlpha(key, in);
    const BlendOutcome outcome = BlendOutcomeFor(rs, alpha);
    if (outcome == BlendOutcome::Source)
    {
        draw.unblended = true;
        return;
    }
    // With the stencil state on, the draw is kept even if it changes no colour.
    if (outcome != BlendOutcome::Destination || rs[static_cast<uint32_t>(RS::StencilEnable)] != 0)
    {
        return;
    }
    // Nothing shows, but depth writes would still land unless the alpha
    // test throws the fragments away.
    const bool writesDepth = state.depthStencil && rs[static_cast<uint32_t>(RS::ZEnable)] != 0 &&
                             rs[static_cast<uint32_t>(RS::ZWriteEnable)] != 0;
    // The test sees the source's own alpha: 0, or 255 when a blend such as
    // ZERO/ONE keeps the destination even for an opaque source.
    const uint32_t ref = rs[static_cast<uint32_t>(RS::AlphaRef)] & 0xFF;
    const uint32_t a = alpha == AlphaClass::One ? 255 : 0;
    bool testPasses = true;
    // A fully transparent draw with Greater and a reference of 0 gives 0 > 0, which fails, so it
    // can be dropped even with depth writes on. Always falls to the default branch and passes.
    switch (key.alphaFunc)
    {
    case kCmpNever:
        testPasses = false;
        break;
    case kCmpLess:
        testPasses = a < ref;
        break;
    case kCmpEqual:
        testPasses = a == ref;
        break;
    case kCmpLessEqual:
        testPasses = a <= ref;
        break;
    case kCmpGreater:
        testPasses = a > ref;
        break;
    case kCmpNotEqual:
        testPasses = a != ref;
        break;
    case kCmpGreaterEqual:
        testPasses = a >= ref;
        break;
    default:
        break;
    }
    drop = !writesDepth || !testPasses;
}

// Checks the size against the caps, refuses depth, index and unknown formats, and allows a render
// target only in the default pool with one of two 32-bit colour formats. A refused call leaves the
// result empty.
Result Device::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format,
                             Pool pool, Ref<Texture>& out)
{
    Lock lock(core->mutex);
    Call("CreateTexture(" + std::to_string(width) + "," + std::to_string(height) + "," +
         std::to_string(levels) + "," + std::to_string(usage) + "," + FormatName(format) + "," +
         PoolName(pool) + ")");
    out.Reset();
    if (width == 0 || height == 0 || width > desc.caps.maxTextureWidth || height > desc.caps.maxTextureHeight)
    {
        return Result::InvalidCall;
    }
    if (format == Format::Unknown || format == Format::D24S8 || format == Format::Index16)
    {
        return Result::InvalidCall;
    }
    bool renderTarget = (usage & kUsageRenderTarget) != 0;
    if (renderTarget && (pool != Pool::Default || (format != Format::A8R8G8B8 && format != Format::X8R8G8B8)))
    {
        return Result::InvalidCall;
    }
    if (levels > 1)
    {
        static std::atomic<bool> said{false};
        if (!said.exchange(true))
        {
            Log(1, "gfx: only level 0 of textures is made (%u levels asked)", levels);
        }
    }
    SurfaceDesc d;
    d.format = format;
    // Other usage bits are dropped here and do not show in the texture's description.
    d.usage = usage & (kUsageRenderTarget | kUsageDynamic);
    d.pool = pool;
    d.width = width;
    d.height = height;
    out = Ref<Texture>(new Texture(core, d));
    core->Queue(out.Get());
    return Result::Ok;
}

// The surface goes in the default pool, so a caller that still holds it makes Reset fail.
Result Device::CreateDepthStencilSurface(uint32_t width, uint32_t height, Format format, bool /*discard*/,
                                         Ref<Surface>& out)
{
    Lock lock(core->mutex);
    Call("CreateDepthStencilSurface(" + std::to_string(width) + "," + std::to_string(height) + ")");
    out.Reset();
    if (width == 0 || height == 0 || format != Format::D24S8)
    {
        return Result::InvalidCall;
    }
    SurfaceDesc d;
    d.format = format;
    d.usage = kUsageDepthStencil;
    d.pool = Pool::Default;
    d.width = width;
    d.height = height;
    out = Ref<Surface>(new Surface(core, ResourceKind::DepthStencil, d));
    core->Queue(out.Get());
    return Result::Ok;
}

// The returned reference counts as an outside holder. Kept across Reset, one on the bound back
// buffer leaves 3 - 1 - 1 = 1, and the reset is refused.
Ref<Surface> Device::GetRenderTarget(uint32_t index)
{
    Lock lock(core->mutex);
    return index == 0 ? state.renderTarget : Ref<Surface>();
}

Ref<Surface> Device::GetDepthStencilSurface()
{
    Lock lock(core->mutex);
    return state.depthStencil;
}

// Only index 0 is accepted, and null is refused, so the target cannot be unbound here. The
// viewport is overwritten, so a smaller one must be set after this call.
Result Device::SetRenderTarget(uint32_t index, Surface* surface)
{
    Lock lock(core->mutex);
    Call("SetRenderTarget(" + std::to_string(index) + "," +
         (surface ? "#" + std::to_string(surface->Owner()->serial) : "null") + ")");
    if (index != 0 || !surface || !(surface->GetDesc().usage & kUsageRenderTarget))
    {
        return Result::InvalidCall;
    }
    BindRef<Surface>(state.renderTarget, surface);
    // A new render target brings a viewport over the whole of it.
    SurfaceDesc d = surface->GetDesc();
    state.viewport = Viewport{0, 0, d.width, d.height, 0.0f, 1.0f};
    TouchUniforms();
    return Result::Ok;
}

// Null unbinds the depth buffer, after which Clear with depth or stencil flags fails.
Result Device::SetDepthStencilSurface(Surface* surface)
{
    Lock lock(core->mutex);
    Call(std::string("SetDepthStencilSurface(") + (surface ? "#" + std::to_string(surface->serial) : "null") +
         ")");
    if (surface && surface->Kind() != ResourceKind::DepthStencil)
    {
        return Result::InvalidCall;
    }
    BindRef<Surface>(state.depthStencil, surface);
    return Result::Ok;
}

// This fill goes straight to the back-end, past the frame cache. When it hits the back buffer, the
// cache's run has to end first, so that the fill lands after the work before it.
Result Device::ColorFill(Surface* surface, uint32_t argb)
{
    Lock lock(core->mutex);
    Call("ColorFill(" + Hex(argb) + ")");
    if (!surface || !(surface->GetDesc().usage & kUsageRenderTarget) || !OwnerOnly("ColorFill"))
    {
        return Result::InvalidCall;
    }
    if (Lost())
    {
        return Result::Ok;
    }
    FlushPending();
    if (caching && surface->Owner() == backBuffer.Get())
    {
        frameCache.EndRun(*backend);
    }
    backend->ColorFill(*surface, argb);
    return Result::Ok;
}

// The pixels must include what has been drawn so far, so uploads are flushed and the cache's run
// is ended before the read, whichever surface is asked for. The output is emptied first, so a
// refused call leaves no old pixels in it.
Result Device::ReadSurface(Surface* surface, std::vector<uint32_t>& argb)
{
    Lock lock(core->mutex);
    argb.clear();
    if (!surface || surface->Kind() == ResourceKind::DepthStencil || !OwnerOnly("ReadSurface"))
    {
        return Result::InvalidCall;
    }
    FlushPending();
    if (caching)
    {
        frameCache.EndRun(*backend);
    }
    return backend->ReadSurface(*surface, argb);
}

} // namespace gfx
