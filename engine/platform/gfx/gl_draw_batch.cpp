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
constexpr GLenum kMaxVertexUniformComponents = 0x8B4A;

} // namespace

void GlBackend::EnableBatching(bool on)
{
    FlushBatch();
    batching = false;
    if (!on)
    {
        return;
    }
    GLint components = 0;
    gl.GetIntegerv(kMaxVertexUniformComponents, &components);
    const GLint room = (components - kOtherVertexComponents) / 16;
    batchCapacity = static_cast<uint32_t>(std::clamp<GLint>(room, 0, kBatchDrawsMax));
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

bool GlBackend::QueueDraw(const DrawCall& draw)
{
    if (!Batchable(draw))
    {
        FlushBatch();
        return false;
    }
    if (!queue.Empty() &&
        !(queue.Joins(draw) && queue.HasRoom(draw, batchCapacity) && BatchProgramFor(draw.key) != nullptr))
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
    if (queue.Draws() == 1 && !queue.Detached())
    {
        batching = false;
        Draw(queue.First());
        batching = true;
    }
    else
    {
        DrawBatch();
    }
    queue.Clear();
    flushingBatch = false;
}

void GlBackend::DetachBatch()
{
    // Without a batch form the draw goes now, before its buffer changes.
    if (BatchProgramFor(queue.First().key) != nullptr)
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
    if (!BindTarget(s.renderTarget.Get(), s.depthStencil.Get()))
    {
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
    gl.Uniform2f(program->fixup, 1.0f / static_cast<float>(std::max(s.viewport.width, 1u)),
                 1.0f / static_cast<float>(std::max(s.viewport.height, 1u)));
    gl.Uniform1f(program->alphaRef,
                 static_cast<float>(s.renderStates[static_cast<uint32_t>(RS::AlphaRef)] & 0xFF));
    BindStageTextures(draw);
    ApplyState(s, draw.unblended);
    const std::vector<uint8_t>& vertices = queue.Vertices();
    const std::vector<float>& indices = queue.Indices();
    const GLsizeiptr vertexBytes = static_cast<GLsizeiptr>(vertices.size());
    const GLsizeiptr indexBytes = static_cast<GLsizeiptr>(indices.size() * sizeof(float));
    gl.BindBuffer(GL_ARRAY_BUFFER, batchBuffer);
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
