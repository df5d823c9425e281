#pragma once

// The few projection and plane helpers the renderer needs, in the Direct3D
// conventions: left-handed, row vectors, clip-space z in [0, 1].

#include "engine/platform/gfx/gfx_types.h"
#include "engine/source/math/frustum.h"
#include "engine/source/math/matrix4.h"
#include "engine/source/math/vector3.h"

// Off-centre orthographic projection (y grows upwards).
Matrix4 OrthoOffCenterLH(float left, float right, float bottom, float top, float zNear, float zFar);

// n = normalise((p2 - p1) x (p3 - p1)), d = -n . p1.
Plane PlaneFromPoints(const Vector3& p1, const Vector3& p2, const Vector3& p3);
// Divides by the length of (a, b, c); a zero normal gives the zero plane.
Plane PlaneNormalize(const Plane& plane);
// The plane as a row vector times the matrix (pass the inverse transpose).
Plane PlaneTransform(const Plane& plane, const Matrix4& matrix);

// (x, y, z, 1) x matrix, divided by w (w 0 leaves the undivided point).
Vector3 TransformCoord(const Vector3& point, const Matrix4& matrix);

// A screen point through the viewport and the inverse of world x view x
// projection back into object space.
Vector3 Unproject(const Vector3& screen, const gfx::Viewport& viewport, const Matrix4& projection,
                  const Matrix4& view, const Matrix4& world);
