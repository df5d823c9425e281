#include "engine/source/math/frustum.h"

namespace
{

// Column j (0..3) of m: a point's clip coordinate j is the point dotted with it.
Plane Column(const Matrix4& m, int j)
{
    return Plane{m(0, j), m(1, j), m(2, j), m(3, j)};
}

Plane Add(const Plane& p, const Plane& q)
{
    return Plane{p.a + q.a, p.b + q.b, p.c + q.c, p.d + q.d};
}

Plane Subtract(const Plane& p, const Plane& q)
{
    return Plane{p.a - q.a, p.b - q.b, p.c - q.c, p.d - q.d};
}

} // namespace

void Frustum::FromMatrix(const Matrix4& m)
{
    const Plane c1 = Column(m, 0);
    const Plane c2 = Column(m, 1);
    const Plane c3 = Column(m, 2);
    const Plane c4 = Column(m, 3);
    planes[FrustumLeft] = Add(c4, c1);
    planes[FrustumRight] = Subtract(c4, c1);
    planes[FrustumTop] = Subtract(c4, c2);
    planes[FrustumBottom] = Add(c4, c2);
    planes[FrustumFar] = Subtract(c4, c3);
    // Depth runs from 0 to w, so the near plane is z >= 0 itself.
    planes[FrustumNear] = c3;
}

bool Frustum::IntersectsBox(const BoundingBox& box) const
{
    for (const Plane& plane : planes)
    {
        // The corner farthest along the plane's normal.
        const float x = plane.a >= 0.0f ? box.max.x : box.min.x;
        const float y = plane.b >= 0.0f ? box.max.y : box.min.y;
        const float z = plane.c >= 0.0f ? box.max.z : box.min.z;
        if (plane.a * x + plane.b * y + plane.c * z + plane.d < 0.0f)
        {
            return false;
        }
    }
    return true;
}
