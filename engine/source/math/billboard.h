#pragma once

// Camera-facing quads: the camera's axes they are built on and the texture
// coordinates of their corners, shared by the renderer and the particles.

#include "engine/source/math/matrix4.h"
#include "engine/source/math/vector3.h"

// The camera's axes and origin the quads face, and the four corner
// directions of a quad.
struct BillboardFrame
{
    Vector3 right{1.0f, 0.0f, 0.0f};
    Vector3 up{0.0f, 1.0f, 0.0f};
    Vector3 forward{0.0f, 0.0f, 1.0f};
    Vector3 origin;
    Vector3 corners[4];
};

// From a view matrix transposed: right, up, forward and origin are the first
// three components of its rows 1 to 4.
BillboardFrame ComputeBillboardAxes(const Matrix4& view);

// Texture coordinates of the corners, in the order of BillboardFrame::corners.
constexpr float kBillboardCornerU[4] = {1.0f, 1.0f, 0.0f, 0.0f};
constexpr float kBillboardCornerV[4] = {1.0f, 0.0f, 0.0f, 1.0f};
