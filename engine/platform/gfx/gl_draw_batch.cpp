// The GL side of draw batching (draw_batch.h): queueing, the batch
// programs and the one draw a queue becomes.
#include "engine/platform/gfx/gl_backend.h"

#include <algorithm>

namespace gfx
{

namespace
{

// Uniform components a batch program needs besides its arrays, with room.
constexpr GLint kOtherVertexComponents = 256;
// GL_MAX_VERTEX_UNIFORM_COMPONENTS, counted in single floats or ints, so one 4x4 matrix takes 16
// of them.
constexpr GLenum kMaxVertexUniformComponents = 0x8B4A;
// GL_MAX_FRAGMENT_UNIFORM_COMPONENTS, the same count for the fragment stage.
constexpr GLenum kMaxFragmentUniformComponents = 0x8B49;

} // namespace

void GlBackend::EnableBatching(bool on)
{
    // The flush comes before the flag is cleared because FlushBatch can itself set batching back
    // to true.
    FlushBatch();
    batching = false;
    if (!on)
    {
        return;
    }
    GLint components = 0, fragment = 0;
    gl.GetIntegerv(kMaxVertexUniformComponents, &components);
    gl.GetIntegerv(kMaxFragmentUniformComponents, &fragment);
    uniformComponents = std::min(components, fragment);
    // Each draw takes one world matrix of 16 components. A limit of 1024 gives (1024 - 256) / 16 =
    // 48 draws, before the clamp to kBatchDrawsMax. A limit below 256 makes this negative, and the
    // clamp to 0 keeps the unsigned cast from wrapping.
    const GLint room = (components - kOtherVertexComponents) / 16;
    batchCapacity = static_cast<uint32_t>(std::clamp<GLint>(room, 0, kBatchDrawsMax));
    // A batch of one draw saves nothing, so batching stays off.
    if (batchCapacity < 2)
    {
        return;
    }
    if (!batchBuffer)
    {
        gl.GenBuffers(1, &batchBuffer);
    }
    batching = true;
}

// Splits the effect's uniforms into those repeated for each draw and those stored once, then
// divides what is left of the budget. With 1024 components, 40 shared and 20 per draw, (1024 - 256
// - 40) / 20 gives 36 draws. EnableBatching must have set uniformComponents first.
uint32_t GlBackend::EffectBatchCapacity(const UserProgram& program) const
{
    GLint perDraw = 0, shared = 0;
    for (const ProgramUniform& u : program.uniforms)
    {
        (PerDrawUniform(u) ? perDraw : shared) += static_cast<GLint>(u.components * u.count);
    }
    // Nothing grows with the number of draws, and the division below would be by zero.
    if (perDraw == 0)
    {
        return kBatchDrawsMax;
    }
    const GLint room = (uniformComponents - kOtherVertexComponents - shared) / perDraw;
    return static_cast<uint32_t>(std::clamp<GLint>(room, 0, kBatchDrawsMax));
}

// True means the queue took the draw. False means the caller must draw it now; the queue has been
// flushed by then, so the draws keep their order.
bool GlBackend::QueueDraw(const DrawCall& draw)
{
    // An effect draw is drawn from the queue's copies of its values (its
    // effect may change them before the queue is drawn), so only through
    // a batch program.
    UserGlProgram* effectBatch =
        draw.userProgram != nullptr && Batchable(draw)
            ? UserProgramFor(*draw.userProgram, draw.key.clipCount, draw.fxAlphaFunc, true)
            : nullptr;
    if (!Batchable(draw) || (draw.userProgram != nullptr && effectBatch == nullptr))
    {
        FlushBatch();
        return false;
    }
    const uint32_t capacity = effectBatch != nullptr ? effectBatch->batchCapacity : batchCapacity;
    // The program lookup is last, so a fixed-function batch program is built only once a second
    // draw could really join. If that build failed, the queued draw is flushed and this one starts
    // a new queue.
    if (!queue.Empty() && !(queue.Joins(draw) && queue.HasRoom(draw, capacity) &&
                            (draw.userProgram != nullptr || BatchProgramFor(draw.key) != nullptr)))
    {
        FlushBatch();
    }
    if (!queue.Empty())
    {
        ++drawsJoined;
    }
    queue.Add(draw);
    return true;
}

void GlBackend::FlushBatch()
{
    // Drawing the queue may realize a texture, which asks for a flush.
    if (queue.Empty() || flushingBatch)
    {
        return;
    }
    flushingBatch = true;
    // A lone fixed-function draw whose buffers are unchanged needs no batch program or copied
    // vertices. Batching is off while Draw runs.
    if (queue.Draws() == 1 && !queue.Detached() && queue.First().userProgram == nullptr)
    {
        batching = false;
        Draw(queue.First());
        batching = true;
    }
    else
    {
        DrawBatch();
    }
    // Cleared only after drawing, because DrawBatch works on references into the queue.
    queue.Clear();
    flushingBatch = false;
}

// Needs a queue that is not empty, as it reads First(). A detached queue goes through DrawBatch
// even with one draw.
void GlBackend::DetachBatch()
{
    // Without a batch form the draw goes now, before its buffer changes.
    if (queue.First().userProgram != nullptr || BatchProgramFor(queue.First().key) != nullptr)
    {
        queue.Detach();
    }
    else
    {
        FlushBatch();
    }
}

void GlBackend::DrawBatch()
{
    const DrawCall& draw = queue.First();
    const StateBlock& s = *draw.state;
    // Without a target the queued draws are dropped, as FlushBatch clears the queue anyway.
    if (!BindTarget(s.renderTarget.Get(), s.depthStencil.Get()))
    {
        return;
    }
    if (draw.userProgram != nullptr)
    {
        if (PrepareUserProgram(draw, &queue))
        {
            DrawQueued(s, draw.unblended);
        }
        return;
    }
    // Built when the second draw joined.
    BatchProgram* program = BatchProgramFor(draw.key);
    if (!program)
    {
        return;
    }
    if (currentProgram != program->id)
    {
        gl.UseProgram(program->id);
        currentProgram = program->id;
    }
    const GLsizei n = static_cast<GLsizei>(queue.Draws());
    gl.UniformMatrix4fv(program->worlds, n, GL_FALSE, &queue.Worlds()[0].m[0][0]);
    // A location is -1 when the linked program has no such active uniform.
    if (program->factors >= 0)
    {
        gl.Uniform4fv(program->factors, n, queue.Factors().data());
    }
    gl.UniformMatrix4fv(program->view, 1, GL_FALSE, &s.view.m[0][0]);
    gl.UniformMatrix4fv(program->proj, 1, GL_FALSE, &s.projection.m[0][0]);
    if (program->texMatrix >= 0)
    {
        gl.UniformMatrix4fv(program->texMatrix, kStageCount, GL_FALSE, &s.texture[0].m[0][0]);
    }
    // The same values the draws one by one would have had.
    const ClipPlaneUniforms planes(s);
    gl.Uniform4fv(program->clipPlane, 6, &planes.planes[0][0]);
    // The max keeps an empty viewport from dividing by zero; a width of 800 gives 0.00125.
    gl.Uniform2f(program->fixup, 1.0f / static_cast<float>(std::max(s.viewport.width, 1u)),
                 1.0f / static_cast<float>(std::max(s.viewport.height, 1u)));
    gl.Uniform1f(program->alphaRef,
                 static_cast<float>(s.renderStates[static_cast<uint32_t>(RS::AlphaRef)] & 0xFF));
    BindStageTextures(draw);
    DrawQueued(s, draw.unblended);
}

// The queue's copied vertices, as one draw with the bound program.
void GlBackend::DrawQueued(const StateBlock& s, bool unblended)
{
    ApplyState(s, unblended);
    const std::vector<uint8_t>& vertices = queue.Vertices();
    const std::vector<float>& indices = queue.Indices();
    const GLsizeiptr vertexBytes = static_cast<GLsizeiptr>(vertices.size());
    const GLsizeiptr indexBytes = static_cast<GLsizeiptr>(indices.size() * sizeof(float));
    gl.BindBuffer(GL_ARRAY_BUFFER, batchBuffer);
    // Fresh storage each time lets the driver leave the old data to draws still reading it. The
    // vertices go first and the index floats start at vertexBytes.
    gl.BufferData(GL_ARRAY_BUFFER, vertexBytes + indexBytes, nullptr, GL_STREAM_DRAW);
    gl.BufferSubData(GL_ARRAY_BUFFER, 0, vertexBytes, vertices.data());
    gl.BufferSubData(GL_ARRAY_BUFFER, vertexBytes, indexBytes, indices.data());
    ApplyBatchAttributes(*s.layout, s.streamStride, static_cast<uintptr_t>(vertexBytes));
    gl.DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(queue.VertexCount()));
}

GlBackend::BatchProgram* GlBackend::BatchProgramFor(const FfKey& key)
{
    auto it = batchPrograms.find(key);
    if (it != batchPrograms.end())
    {
        return it->second.id ? &it->second : nullptr;
    }
    // The entry is made before the build, so a failed build leaves id 0 in the map and is not
    // tried again on each draw.
    BatchProgram& p = batchPrograms[key];
    FfSource source = GenerateFfShader(key);
    if (!MakeBatchVariant(source, batchCapacity))
    {
        return nullptr;
    }
    std::string errors;
    p.id = LinkGenerated(source, errors);
    if (!p.id)
    {
        Log(2, "gfx: batch program failed to build: %s", errors.c_str());
        return nullptr;
    }
    ++programsBuilt;
    auto loc = [&](const char* name) { return gl.GetUniformLocation(p.id, name); };
    p.worlds = loc("u_batchWorld");
    p.factors = loc("u_batchFactor");
    p.view = loc("u_view");
    p.proj = loc("u_proj");
    p.texMatrix = loc("u_texMatrix");
    p.clipPlane = loc("u_clipPlane");
    p.fixup = loc("u_fixup");
    p.alphaRef = loc("u_alphaRef");
    UseGenerated(p.id);
    return &p;
}

} // namespace gfx
