#pragma once

// "water2d": a model whose effect reads one cell of a grid of bump-map
// frames; the cell steps through the grid once per period.

#include <string>

#include "engine/source/math/matrix4.h"
#include "engine/source/scene/model_node.h"

class cGeometryEffect;

class cWater2DObject : public cGeometryObject
{
public:
    cWater2DObject(const std::string& objectName, cGameObject* parent);

    const char* GetTypeName() const override;
    ~cWater2DObject() override;
    void Update(float dt) override;

    // The texture transform that selects the cell of the frame at `time`.
    static Matrix4 BumpMatrix(int32_t frames, int32_t framesPerLine, float time, float period);

    int32_t frames = 60;
    int32_t framesPerLine = 8;
    cGeometryEffect* cachedEffect = nullptr;
    float time = 0.0f;
    float period = 2.0f;
    Matrix4 bumpMatrix;
};
