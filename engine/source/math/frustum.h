#pragma once

#include "engine/source/math/bounding_box.h"
#include "engine/source/math/matrix4.h"

// a*x + b*y + c*z + d = 0; the inside is where the expression is not
// negative. Not normalised.
struct Plane
{
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 0.0f;
};

enum FrustumPlane
{
    FrustumLeft = 0,
    FrustumRight,
    FrustumTop,
    FrustumBottom,
    FrustumFar,
    FrustumNear,
    FrustumPlaneCount
};

// The six planes of a view volume in the Direct3D clip convention
// (-w <= x, y <= w and 0 <= z <= w). Matrices stay in that convention
// throughout the engine; the GL back end remaps depth when it uploads.
struct Frustum
{
    Plane planes[FrustumPlaneCount];

    // From the combined view x projection matrix.
    void FromMatrix(const Matrix4& m);

    // False when the box lies entirely outside one of the planes.
    bool IntersectsBox(const BoundingBox& box) const;
};
