#pragma once

// Writes model files, and builds the small models the game's data set and
// the tests use.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/source/directx/model/model_file.h"

// The file bytes of a model. Writes the vertex bytes as they are; the
// declaration only when fvf is kModelDeclarationFvf.
std::vector<uint8_t> WriteModelFile(const ModelFileData& model);

// Vertex of the models built here: FVF 0x112 (position, normal, one set of
// texture coordinates).
struct ModelToolVertex
{
    Vector3 position;
    Vector3 normal;
    float u = 0.0f;
    float v = 0.0f;
};
constexpr int32_t kModelToolFvf = 0x112;

// Sets the vertex bytes, count and stride from vertices of that layout.
void SetToolVertices(ModelFileData& model, const std::vector<ModelToolVertex>& vertices);
std::vector<ModelToolVertex> GetToolVertices(const ModelFileData& model);

// A unit quad in the XY plane facing -Z, one sub-mesh with the texture.
ModelFileData MakeQuadModel(const std::string& textureName);
// A mouse-cursor arrow about 16 x 28 units with its tip at the origin and
// its body towards -Y (the hot spot is the tip), one sub-mesh.
ModelFileData MakeCursorModel(const std::string& textureName);
// The demolish cursor: a 32 x 32 cross from the origin towards +x and -y,
// so that a hot spot of (-16, 16) puts its centre on the point.
ModelFileData MakeDemolishCursorModel(const std::string& textureName);
// A box of the given size centred on the origin, one sub-mesh per face
// pair (three), each with the texture.
ModelFileData MakeBoxModel(const Vector3& size, const std::string& textureName);
// A quad whose sprite sheet has columns x rows frames, with the clips
// "play" (all frames over 1 s, looping) and "once" (the same, not looping).
ModelFileData MakeSpriteModel(const std::string& textureName, int32_t columns, int32_t rows);
// A quad whose positions morph through three keyframes, with the clips
// "wave" (looping) and "step" (step mode).
ModelFileData MakeMorphModel(const std::string& textureName);
// A tube along +Y of rings x segments vertices, skinned to two bones
// ("root" at the base and "tip" halfway up), with the clips "bend" (keys
// 0 to 2) and "rest" (keys 2 to 3).
ModelFileData MakeSkinnedModel(const std::string& textureName, uint32_t rings, uint32_t segments);
// A flat quad for the GUI: width x height GUI pixels centred on the origin,
// facing the GUI camera, mapping one atlas cell (u uFirst..uFirst + uCell,
// v vFirst..vFirst + vCell; the controls reach the other cells through the
// texture offset, a road tile has its cell in the model). Its box reaches
// from z -1 to 1, so a ray along z never meets a flat box. With fromLeft the
// origin is the middle of its left edge instead (a bar that grows to the
// right when its x is scaled).
ModelFileData MakePanelModel(const std::string& name, float width, float height, float uCell, float vCell,
                             const std::string& textureName, float uFirst = 0.0f, float vFirst = 0.0f,
                             bool fromLeft = false);
// The model with its skin influences also written into every vertex (three
// blend weights, four byte blend indices, as a declaration), so that a shader
// can skin it; up to three influences a vertex are kept. Models not of the
// tool vertex layout come back unchanged.
ModelFileData WithBlendData(const ModelFileData& model);
