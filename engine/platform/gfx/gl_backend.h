// The OpenGL 3.3 core back-end. Every render target, the back buffer
// included, is stored top row first; Present blits it to the window flipped.
#pragma once

#include "engine/platform/gfx/backend.h"
#include "engine/platform/gfx/device.h"
#include "engine/platform/gfx/draw_batch.h"
#include "engine/platform/gfx/ff_shader.h"
#include "engine/platform/gfx/gl_functions.h"

#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace gfx
{

// The planes the shaders see. Mesa cuts by every written clip distance, even
// one whose GL_CLIP_DISTANCEi is off, so a plane that is not in use goes up
// as zero, which keeps everything.
struct ClipPlaneUniforms
{
    explicit ClipPlaneUniforms(const StateBlock& s)
    {
        const uint32_t* rs = s.renderStates;
        const uint32_t mask =
            rs[static_cast<uint32_t>(RS::Clipping)] != 0 ? rs[static_cast<uint32_t>(RS::ClipPlaneEnable)] : 0;
        for (uint32_t i = 0; i < 6; ++i)
        {
            for (uint32_t k = 0; k < 4; ++k)
            {
                planes[i][k] = (mask & (1u << i)) != 0 ? s.clipPlanes[i][k] : 0.0f;
            }
        }
    }
    float planes[6][4];
};

class GlBackend : public Backend
{
public:
    // Null (with a log line) when the context cannot give GL 3.3 core.
    static std::unique_ptr<GlBackend> Create(GlContext& context);
    ~GlBackend() override;

    void Sync(Resource& resource) override;
    void Destroy(const BackendObject& object) override;
    void Clear(const StateBlock& state, uint32_t flags, uint32_t argb, float z, uint32_t stencil) override;
    void ColorFill(Surface& surface, uint32_t argb) override;
    void Draw(const DrawCall& draw) override;
    void Present(Surface& backBuffer) override;
    Result ReadSurface(Surface& surface, std::vector<uint32_t>& argb) override;
    uint32_t ProgramsBuilt() const override { return programsBuilt; }
    bool BuildUserProgram(const UserProgram& program, bool plainToo, std::string& errors) override;
    void Flush() override { FlushBatch(); }
    uint64_t DrawsJoined() const override { return drawsJoined; }
    uint64_t ClearsWhole() const override { return clearsWhole; }
    // Consecutive draws that differ only in world matrix and texture factor
    // become one GL draw (gl_draw_batch.cpp).
    void EnableBatching(bool on);
    bool KeepPicture(Surface& color, Surface* depth) override;
    void RestorePicture(Surface& color, Surface* depth, int stencilCleared) override;
    void DropPicture() override { picture.valid = false; }
    void DrawAlone(const DrawCall& draw) override;
    // A depth clear also clears a stencil that holds one value everywhere,
    // to that value: the driver then writes the buffer without reading it.
    void TrimClears(bool on) { trimClears = on; }

    const GlFunctions& Gl() const { return gl; }

private:
    struct Program
    {
        GLuint id = 0;
        uint64_t serial = 0; // uniform inputs last uploaded
        GLint world = -1, view = -1, proj = -1, normalMatrix = -1, texMatrix = -1, clipPlane = -1, fixup = -1;
        GLint tfactor = -1, ambient = -1, alphaRef = -1;
        GLint matDiffuse = -1, matAmbient = -1, matSpecular = -1, matEmissive = -1, matPower = -1;
        GLint lightDiffuse = -1, lightSpecular = -1, lightAmbient = -1, lightPosition = -1,
              lightDirection = -1;
        GLint lightAtten = -1, lightSpot = -1;
    };
    struct SamplerKey
    {
        uint32_t addressU = 0, addressV = 0, mag = 0, min = 0, anisotropy = 0, border = 0;
        bool operator==(const SamplerKey& o) const
        {
            return addressU == o.addressU && addressV == o.addressV && mag == o.mag && min == o.min &&
                   anisotropy == o.anisotropy && border == o.border;
        }
    };

    // A linked effect program and its uniform locations, in the order of
    // the UserProgram's uniforms.
    struct UserGlProgram
    {
        GLuint id = 0;
        std::vector<GLint> locations;
        GLint clipPlane = -1, fixup = -1, alphaFunc = -1, alphaRef = -1;
        std::weak_ptr<const bool> alive;
        std::string errors; // why it did not build
        bool reported = false;
        uint32_t batchCapacity = 0; // a batch variant's draws
    };

    // A generated program's batch variant (draw_batch.h).
    struct BatchProgram
    {
        GLuint id = 0;
        GLint worlds = -1, factors = -1, view = -1, proj = -1, texMatrix = -1, clipPlane = -1, fixup = -1;
        GLint alphaRef = -1;
    };

    explicit GlBackend(GlContext& context);
    // True when the draw was queued; else the queue is drawn and the draw
    // is for the caller to make.
    bool QueueDraw(const DrawCall& draw);
    void FlushBatch();
    void DetachBatch();
    void DrawBatch();
    void DrawQueued(const StateBlock& state, bool unblended);
    BatchProgram* BatchProgramFor(const FfKey& key);
    void BindStageTextures(const DrawCall& draw);
    void ApplyBatchAttributes(const VertexLayout& layout, uint32_t stride, uintptr_t indexOffset);
    // The program built for a draw's variant: the clip planes it writes and
    // its alpha test (0: the general form, read from uniforms).
    UserGlProgram* UserProgramFor(const UserProgram& program, uint8_t clipCount = kClipPlaneCount,
                                  uint8_t alphaFunc = 0, bool batched = false);
    // Binds an effect pass program and uploads its values: the effect's, or
    // a queued batch's.
    bool PrepareUserProgram(const DrawCall& draw, const DrawQueue* batch);
    // Draws an effect batch program has room for.
    uint32_t EffectBatchCapacity(const UserProgram& program) const;
    void DrawUserProgram(const DrawCall& draw);
    void BindTextureUnit(uint32_t unit, Texture& texture, const uint32_t* samplerStates);
    void IssueDraw(const DrawCall& draw);
    bool Init();
    GLuint FramebufferFor(Surface* color, Surface* depth);
    // The back buffer of a format without alpha: its stored alpha stays 1.
    static bool OpaqueTarget(const Surface* surface);
    bool BindTarget(Surface* color, Surface* depth);
    Program* ProgramFor(const FfKey& key);
    // Compiles and links a generated program; 0 with the logs in `errors`.
    GLuint LinkGenerated(const FfSource& source, std::string& errors);
    // Makes a generated program current with its samplers on their units.
    void UseGenerated(GLuint id);
    void UploadUniforms(Program& program, const DrawCall& draw);
    void ApplyState(const StateBlock& state, bool unblended);
    void ApplyAttributes(const StateBlock& state);
    void ApplySampler(uint32_t unit, const uint32_t* samplerStates);
    GLuint ColorName(Surface* surface);
    // The depth surface a framebuffer of these two gets, or null.
    static Surface* AttachedDepth(Surface* color, Surface* depth);
    void NoteStencilClear(const Surface& depth, const Viewport& viewport, uint32_t value);
    void Forget(GLuint name, bool renderbuffer);
    // Copies colour and the given depth buffers between the bound read and
    // draw framebuffers, whatever the masks and scissor say.
    void CopyPicture(GLuint from, GLuint to, GLbitfield buffers);

    GlContext& context;
    GlFunctions gl;
    GLuint vao = 0;
    GLuint samplers[kStageCount] = {};
    SamplerKey samplerKeys[kStageCount];
    bool samplerValid[kStageCount] = {};
    bool anisotropic = false;
    bool s3tc = false;
    std::map<std::pair<GLuint, GLuint>, GLuint> framebuffers;
    std::unordered_map<FfKey, Program, FfKeyHash> programs;
    uint32_t programsBuilt = 0;
    // By program id and variant.
    std::unordered_map<uint64_t, UserGlProgram> userPrograms;

    // What was applied last, so unchanged state costs nothing.
    GLuint boundFramebuffer = 0xFFFFFFFF;
    GLuint currentProgram = 0;
    GLuint boundTextures[kStageCount] = {};
    bool stateValid = false;
    bool appliedUnblended = false;
    bool appliedOpaqueTarget = false;
    uint32_t applied[kRenderStateCount] = {};
    Viewport appliedViewport{};
    bool viewportValid = false;
    GLuint attribBuffer = 0;
    Ref<VertexLayout> attribLayout;
    uint32_t attribOffset = 0, attribStride = 0;
    uint32_t attribEnabled = 0;
    GLuint boundElements = 0;

    bool batching = false;
    bool flushingBatch = false;
    uint32_t batchCapacity = 0;  // draws a batch program has room for
    GLint uniformComponents = 0; // the fewer of the two stages' uniform floats
    DrawQueue queue;
    GLuint batchBuffer = 0;
    std::unordered_map<FfKey, BatchProgram, FfKeyHash> batchPrograms;
    uint64_t drawsJoined = 0;

    bool trimClears = false;
    // Depth surfaces (by renderbuffer) whose stencil holds one value
    // everywhere, and the value. Only clears write stencil: no draw turns
    // the stencil test on, so no draw changes it.
    std::unordered_map<GLuint, uint8_t> evenStencil;
    uint64_t clearsWhole = 0;

    // The kept picture: a colour texture stored as the back buffer is, so
    // the copies are plain copies, and a depth and stencil buffer.
    struct Picture
    {
        GLuint color = 0, depth = 0, framebuffer = 0;
        uint32_t width = 0, height = 0;
        bool hasDepth = false;
        bool valid = false;
        int stencil = -1; // the value its stencil holds everywhere, or -1
    } picture;
};

} // namespace gfx
