/*
 * Turns elapsed time into a texture transform that shows one cell of a grid of frames, and hands
 * it to the effect of the object's mesh. The constructor binds the three settings by address, so
 * Update works with whatever values they hold at that moment. Update advances the clock, wraps it
 * at the period, rebuilds the matrix and writes it to the effect.
 */
#include "engine/source/render_objects/water2d_object.h"

#include "engine/source/directx/geometry/geometry.h"
#include "engine/source/directx/node/graphic_node.h"

cWater2DObject::cWater2DObject(const std::string& objectName, cGameObject* parent)
    : cGeometryObject(objectName, parent)
{
    state.properties.BindInt("frames", &frames);
    state.properties.BindInt("frames_per_line", &framesPerLine);
    // The value bound as "speed" is the length of one pass, so a larger number steps through the
    // frames more slowly.
    state.properties.BindFloat("speed", &period);
}

cWater2DObject::~cWater2DObject()
{
    for (const char* bound : {"frames", "frames_per_line", "speed"})
    {
        state.properties.Unbind(bound);
    }
}

const char* cWater2DObject::GetTypeName() const
{
    return "water2d";
}

Matrix4 cWater2DObject::BumpMatrix(int32_t frames, int32_t framesPerLine, float time, float period)
{
    Matrix4 matrix;
    // A grid without columns or a period of no length has no cells to pick.
    if (framesPerLine <= 0 || !(period > 0.0f))
    {
        return matrix;
    }
    // With 60 frames, 8 per line, period 2 and time 0.5 this gives 60 * 0.5 / 2 = 15: column 7,
    // row 1, cell 0.125, offsets 0.875 and 0.125.
    const int32_t frame = static_cast<int32_t>(static_cast<float>(frames) * time / period);
    const int32_t column = frame % framesPerLine;
    const int32_t row = frame / framesPerLine;
    // One size serves both axes, so a grid with 8 columns is taken to have 8 rows of height too.
    const float cell = 1.0f / static_cast<float>(framesPerLine);
    matrix._11 = cell;
    matrix._22 = cell;
    matrix._31 = cell * static_cast<float>(column);
    matrix._32 = cell * static_cast<float>(row);
    return matrix;
}

void cWater2DObject::Update(float dt)
{
    cGeometryObject::Update(dt);
    time += dt;
    if (time >= period)
    {
        // The overshoot is dropped, not carried over: at period 2, a step of 0.3 from 1.9 restarts
        // at 0.
        time = 0.0f;
    }
    bumpMatrix = BumpMatrix(frames, framesPerLine, time, period);
    cGeometry* geometry = graphicNode != nullptr ? graphicNode->GetMesh() : nullptr;
    cGeometryEffect* effect = geometry != nullptr ? geometry->GetEffect() : nullptr;
    if (effect != cachedEffect)
    {
        cachedEffect = effect;
    }
    if (cachedEffect != nullptr)
    {
        // Effects without the parameter refuse the write.
        cachedEffect->SetMatrixArray("g_BumpMatrix", &bumpMatrix, 1);
    }
}
