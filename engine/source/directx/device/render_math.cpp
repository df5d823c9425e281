/*
 * Builds projections and planes and maps points between spaces, as free functions without shared
 * state. Unproject chains the steps: it turns a screen point into clip space, then sends it
 * through the inverted matrix with TransformCoord, whose divide by w undoes the perspective.
 */
#include "engine/source/directx/device/render_math.h"

Matrix4 OrthoOffCenterLH(float left, float right, float bottom, float top, float zNear, float zFar)
{
    // With left 0 and right 800, _11 is 0.0025 and _41 is -1, so x 0 maps to -1 and x 800 to 1.
    // Equal opposite bounds would divide by zero.
    Matrix4 m;
    m._11 = 2.0f / (right - left);
    m._22 = 2.0f / (top - bottom);
    m._33 = 1.0f / (zFar - zNear);
    m._41 = (left + right) / (left - right);
    m._42 = (top + bottom) / (bottom - top);
    m._43 = zNear / (zNear - zFar);
    m._44 = 1.0f;
    return m;
}

Plane PlaneFromPoints(const Vector3& p1, const Vector3& p2, const Vector3& p3)
{
    // The order of the points decides which way the normal faces; swapping p2 and p3 flips it.
    // Points on one line give a zero normal, which skips the scaling and leaves d at 0.
    Vector3 normal = Cross(p2 - p1, p3 - p1);
    const float length = normal.Length();
    if (length > 0.0f)
    {
        normal *= 1.0f / length;
    }
    Plane plane;
    plane.a = normal.x;
    plane.b = normal.y;
    plane.c = normal.z;
    plane.d = -Dot(normal, p1);
    return plane;
}

Plane PlaneNormalize(const Plane& plane)
{
    const float length = SqrtF(plane.a * plane.a + plane.b * plane.b + plane.c * plane.c);
    if (length == 0.0f)
    {
        return Plane{};
    }
    const float inverse = 1.0f / length;
    // d is scaled with the normal, so the plane stays the same: (0, 0, 2, 6) becomes (0, 0, 1, 3).
    return Plane{plane.a * inverse, plane.b * inverse, plane.c * inverse, plane.d * inverse};
}

Plane PlaneTransform(const Plane& p, const Matrix4& m)
{
    return Plane{p.a * m._11 + p.b * m._21 + p.c * m._31 + p.d * m._41,
                 p.a * m._12 + p.b * m._22 + p.c * m._32 + p.d * m._42,
                 p.a * m._13 + p.b * m._23 + p.c * m._33 + p.d * m._43,
                 p.a * m._14 + p.b * m._24 + p.c * m._34 + p.d * m._44};
}

Vector3 TransformCoord(const Vector3& point, const Matrix4& m)
{
    const Vector3 v = TransformPoint(point, m);
    const float w = point.x * m._14 + point.y * m._24 + point.z * m._34 + m._44;
    if (w == 0.0f)
    {
        return v;
    }
    return v * (1.0f / w);
}

Vector3 Unproject(const Vector3& screen, const gfx::Viewport& viewport, const Matrix4& projection,
                  const Matrix4& view, const Matrix4& world)
{
    Matrix4 inverse = world * view * projection;
    inverse.Invert();
    // An empty viewport or depth range counts as 1 to keep the divisions below finite.
    const float width = viewport.width != 0 ? static_cast<float>(viewport.width) : 1.0f;
    const float height = viewport.height != 0 ? static_cast<float>(viewport.height) : 1.0f;
    const float depthRange = viewport.maxZ - viewport.minZ != 0.0f ? viewport.maxZ - viewport.minZ : 1.0f;
    // Screen y grows downwards and clip y upwards, hence the reversed sign. In an 800 by 600
    // viewport at the origin, the point (600, 150) gives 600 * 2 / 800 - 1 = 0.5 and 1 - 150 * 2 /
    // 600 = 0.5.
    const Vector3 clip((screen.x - static_cast<float>(viewport.x)) * 2.0f / width - 1.0f,
                       1.0f - (screen.y - static_cast<float>(viewport.y)) * 2.0f / height,
                       (screen.z - viewport.minZ) / depthRange);
    return TransformCoord(clip, inverse);
}
