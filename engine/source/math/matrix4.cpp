/*
 * Builds, combines and inverts 4x4 matrices for row vectors: a point is multiplied from the left,
 * and the translation sits in row 4. The Set methods replace the whole matrix, so a rotation set
 * this way drops any earlier translation. RotateAxis instead appends a rotation through Multiply,
 * and OrientToward builds on it, saving the translation row around the call. Angles are in
 * radians.
 */
#include "engine/source/math/matrix4.h"

#include <cmath>

#include "engine/source/math/quaternion.h"

// Inverts by expanding the determinant over pairs of rows. The 2x2 determinants are shared between
// the determinant and the sixteen cofactors, and the matrix is overwritten only after all of them
// have been read.
void Matrix4::Invert()
{
    const Matrix4& m = *this;

    // 2x2 determinants of the upper two rows and of the lower two rows.
    const float s0 = m._11 * m._22 - m._12 * m._21;
    const float s1 = m._11 * m._23 - m._13 * m._21;
    const float s2 = m._11 * m._24 - m._14 * m._21;
    const float s3 = m._12 * m._23 - m._13 * m._22;
    const float s4 = m._12 * m._24 - m._14 * m._22;
    const float s5 = m._13 * m._24 - m._14 * m._23;

    // Numbered so that each s pairs with the c whose index adds up to 5, which covers the two
    // remaining columns: s0 uses columns 1 and 2, c5 uses 3 and 4.
    const float c5 = m._33 * m._44 - m._34 * m._43;
    const float c4 = m._32 * m._44 - m._34 * m._42;
    const float c3 = m._32 * m._43 - m._33 * m._42;
    const float c2 = m._31 * m._44 - m._34 * m._41;
    const float c1 = m._31 * m._43 - m._33 * m._41;
    const float c0 = m._31 * m._42 - m._32 * m._41;

    const float determinant = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    // A singular matrix stays as it was, and the caller gets no signal. Only an exact zero is
    // caught. For a uniform scale of 2, s0 = 4 and c5 = 2 give 8, and the first element becomes 4
    // / 8 = 0.5.
    if (determinant == 0.0f)
    {
        return;
    }
    const float inverse = 1.0f / determinant;

    // clang-format off
    const Matrix4 result(
        (m._22 * c5 - m._23 * c4 + m._24 * c3) * inverse,
        (-m._12 * c5 + m._13 * c4 - m._14 * c3) * inverse,
        (m._42 * s5 - m._43 * s4 + m._44 * s3) * inverse,
        (-m._32 * s5 + m._33 * s4 - m._34 * s3) * inverse,

        (-m._21 * c5 + m._23 * c2 - m._24 * c1) * inverse,
        (m._11 * c5 - m._13 * c2 + m._14 * c1) * inverse,
        (-m._41 * s5 + m._43 * s2 - m._44 * s1) * inverse,
        (m._31 * s5 - m._33 * s2 + m._34 * s1) * inverse,

        (m._21 * c4 - m._22 * c2 + m._24 * c0) * inverse,
        (-m._11 * c4 + m._12 * c2 - m._14 * c0) * inverse,
        (m._41 * s4 - m._42 * s2 + m._44 * s0) * inverse,
        (-m._31 * s4 + m._32 * s2 - m._34 * s0) * inverse,

        (-m._21 * c3 + m._22 * c1 - m._23 * c0) * inverse,
        (m._11 * c3 - m._12 * c1 + m._13 * c0) * inverse,
        (-m._41 * s3 + m._42 * s1 - m._43 * s0) * inverse,
        (m._31 * s3 - m._32 * s1 + m._33 * s0) * inverse);
    // clang-format on
    *this = result;
}

void Matrix4::Transpose()
{
    const Matrix4 m = *this;
    // clang-format off
    *this = Matrix4(m._11, m._21, m._31, m._41,
                    m._12, m._22, m._32, m._42,
                    m._13, m._23, m._33, m._43,
                    m._14, m._24, m._34, m._44);
    // clang-format on
}

// The axis may have any length except zero. A zero axis skips the division and leaves cos(angle)
// on the diagonal, which is no rotation in general.
void Matrix4::SetRotationAxis(const Vector3& axis, float angle)
{
    Vector3 n = axis;
    const float length = n.Length();
    if (length > 0.0f)
    {
        n.x /= length;
        n.y /= length;
        n.z /= length;
    }
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1.0f - c;

    // clang-format off
    *this = Matrix4(t * n.x * n.x + c, t * n.x * n.y + s * n.z, t * n.x * n.z - s * n.y, 0.0f,
                    t * n.x * n.y - s * n.z, t * n.y * n.y + c, t * n.y * n.z + s * n.x, 0.0f,
                    t * n.x * n.z + s * n.y, t * n.y * n.z - s * n.x, t * n.z * n.z + c, 0.0f,
                    0.0f, 0.0f, 0.0f, 1.0f);
    // clang-format on
}

// A positive angle turns x toward y: at 90 degrees the first row, the image of the x axis, is (0,
// 1, 0).
void Matrix4::SetRotationZ(float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // clang-format off
    *this = Matrix4(c, s, 0.0f, 0.0f,
                    -s, c, 0.0f, 0.0f,
                    0.0f, 0.0f, 1.0f, 0.0f,
                    0.0f, 0.0f, 0.0f, 1.0f);
    // clang-format on
}

void Matrix4::SetTranslation(const Vector3& translation)
{
    *this = Matrix4();
    _41 = translation.x;
    _42 = translation.y;
    _43 = translation.z;
}

// Expects a unit quaternion, since nothing is normalised here. For a quarter turn about z, z and w
// are both about 0.707, so zz and zw are 0.5 and the first row is (0, 1, 0), as SetRotationZ
// gives.
void Matrix4::SetRotationQuaternion(const Quaternion& q)
{
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float xw = q.x * q.w, yw = q.y * q.w, zw = q.z * q.w;

    // clang-format off
    *this = Matrix4(1.0f - 2.0f * (yy + zz), 2.0f * (xy + zw), 2.0f * (xz - yw), 0.0f,
                    2.0f * (xy - zw), 1.0f - 2.0f * (xx + zz), 2.0f * (yz + xw), 0.0f,
                    2.0f * (xz + yw), 2.0f * (yz - xw), 1.0f - 2.0f * (xx + yy), 0.0f,
                    0.0f, 0.0f, 0.0f, 1.0f);
    // clang-format on
}

// With row vectors the product applies this matrix first and other second. A rotation times a
// translation keeps the translation as given; the reverse order rotates it too.
void Matrix4::Multiply(const Matrix4& other, Matrix4& out) const
{
    const Matrix4& a = *this;
    const Matrix4& b = other;
    // Built in a temporary so that out may alias either operand.
    // clang-format off
    const Matrix4 result(
        a._11 * b._11 + a._12 * b._21 + a._13 * b._31 + a._14 * b._41,
        a._11 * b._12 + a._12 * b._22 + a._13 * b._32 + a._14 * b._42,
        a._11 * b._13 + a._12 * b._23 + a._13 * b._33 + a._14 * b._43,
        a._11 * b._14 + a._12 * b._24 + a._13 * b._34 + a._14 * b._44,

        a._21 * b._11 + a._22 * b._21 + a._23 * b._31 + a._24 * b._41,
        a._21 * b._12 + a._22 * b._22 + a._23 * b._32 + a._24 * b._42,
        a._21 * b._13 + a._22 * b._23 + a._23 * b._33 + a._24 * b._43,
        a._21 * b._14 + a._22 * b._24 + a._23 * b._34 + a._24 * b._44,

        a._31 * b._11 + a._32 * b._21 + a._33 * b._31 + a._34 * b._41,
        a._31 * b._12 + a._32 * b._22 + a._33 * b._32 + a._34 * b._42,
        a._31 * b._13 + a._32 * b._23 + a._33 * b._33 + a._34 * b._43,
        a._31 * b._14 + a._32 * b._24 + a._33 * b._34 + a._34 * b._44,

        a._41 * b._11 + a._42 * b._21 + a._43 * b._31 + a._44 * b._41,
        a._41 * b._12 + a._42 * b._22 + a._43 * b._32 + a._44 * b._42,
        a._41 * b._13 + a._42 * b._23 + a._43 * b._33 + a._44 * b._43,
        a._41 * b._14 + a._42 * b._24 + a._43 * b._34 + a._44 * b._44);
    // clang-format on
    out = result;
}

// The rotation comes after the existing transform, so it also swings the translation row around
// the origin.
void Matrix4::RotateAxis(const Vector3& axis, float angle)
{
    Matrix4 rotation;
    rotation.SetRotationAxis(axis, angle);
    Multiply(rotation, *this);
}

void Matrix4::OrientToward(const Vector3& target)
{
    const float t1 = _41, t2 = _42, t3 = _43, t4 = _44;
    const Vector3 position(t1, t2, t3);

    // Rotation part back to identity, translation row kept.
    SetIdentity();
    _41 = t1;
    _42 = t2;
    _43 = t3;
    _44 = t4;

    Vector3 direction = target - position;
    direction.Normalize();
    const Vector3 zAxis(0.0f, 0.0f, 1.0f);
    const float angle = zAxis.AngleTo(direction);
    // The operand order fits the sign used by SetRotationAxis: for a target along +x the axis is
    // +y, and a quarter turn about it takes z to +x. Swapping the operands would turn the z axis
    // away from the target.
    Vector3 axis = Cross(zAxis, direction);
    // Parallel vectors give a zero cross product, which SetRotationAxis cannot turn about. For a
    // target straight behind, half a turn about y takes z to -z.
    if (axis.Length() == 0.0f)
    {
        // Straight ahead or straight behind: any perpendicular axis does.
        axis = Vector3(0.0f, 1.0f, 0.0f);
    }
    RotateAxis(axis, angle);

    // RotateAxis has rotated the translation row as well: a position of (5, 0, 0) would end at (0,
    // 0, -5) after a quarter turn about y. Writing the saved row back keeps the object in place.
    _41 = t1;
    _42 = t2;
    _43 = t3;
    _44 = t4;
}
