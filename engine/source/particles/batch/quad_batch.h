#pragma once

// Drawing of camera-facing particle quads, four finished vertices each, in
// one dynamic vertex buffer with the renderer's shared quad index buffer.
// That index buffer holds 16-bit indices, so one draw addresses at most
// kMaxBatchQuads quads: more are drawn in further batches through the same
// buffer instead of wrapping onto the first quads.

#include <cstdint>
#include <vector>

#include "engine/source/particles/emitter/emitter_particle.h"

class cVertexBuffer;
class cDirectXShaderEffect;
class cDirectXTexture;

constexpr uint32_t kMaxBatchQuads = 16384;
// Position, diffuse colour and one texture coordinate pair.
constexpr int32_t kParticleVertexFormat = 322;

// The texture on stage 0, or stage 0 unbound without one; stages 1 to 7
// unbound.
void BindParticleTexture(cDirectXTexture* texture);
// Stages 1 to 7 unbound; stage 0 is left to an effect.
void UnbindParticleStages();

// Each entry points at a quad's four vertices. Draws nothing without quads.
// Without an effect the texture goes to stage 0; with one, every batch runs
// the effect's pass loop with the texture as its texture 0 and the effect
// colour white. The depth test is off for the draws and then restored.
void DrawQuadBatches(cVertexBuffer& buffer, const std::vector<const EmitterVertex*>& quads,
                     cDirectXTexture* texture, cDirectXShaderEffect* effect);
