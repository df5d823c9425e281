#pragma once

#include <type_traits>

#include "engine/source/math/vector3.h"

struct Quaternion;

// A 4x4 matrix of floats stored row by row. Points are row vectors
// multiplied from the left, so the translation sits in the fourth row and
// A x B applies A first, then B. Left-handed, as the renderer expects.
struct Matrix4
{
    float _11 = 1.0f, _12 = 0.0f, _13 = 0.0f, _14 = 0.0f;
    float _21 = 0.0f, _22 = 1.0f, _23 = 0.0f, _24 = 0.0f;
    float _31 = 0.0f, _32 = 0.0f, _33 = 1.0f, _34 = 0.0f;
    float _41 = 0.0f, _42 = 0.0f, _43 = 0.0f, _44 = 1.0f;

    // A new matrix is the identity.
    constexpr Matrix4() = default;
    // clang-format off
    constexpr Matrix4(float m11, float m12, float m13, float m14,
                      float m21, float m22, float m23, float m24,
                      float m31, float m32, float m33, float m34,
                      float m41, float m42, float m43, float m44)
        : _11(m11), _12(m12), _13(m13), _14(m14),
          _21(m21), _22(m22), _23(m23), _24(m24),
          _31(m31), _32(m32), _33(m33), _34(m34),
          _41(m41), _42(m42), _43(m43), _44(m44)
    {
    }
    // clang-format on
    constexpr Matrix4(const Matrix4& other) = default;
    constexpr Matrix4& operator=(const Matrix4& other) = default;

    // Element access by zero-based row and column.
    float& operator()(int row, int column) { return this->*kElements[(row & 3) * 4 + (column & 3)]; }
    float operator()(int row, int column) const { return this->*kElements[(row & 3) * 4 + (column & 3)]; }

    // The 16 floats row by row, for handing to the graphics device.
    const float* Data() const { return &_11; }

    void SetIdentity() { *this = Matrix4(); }

    // In place; a singular matrix is left unchanged.
    void Invert();
    void Transpose();

    // Rotation about an axis (normalised here) by an angle in radians.
    void SetRotationAxis(const Vector3& axis, float angle);
    void SetRotationZ(float angle);
    // The identity with the vector as translation.
    void SetTranslation(const Vector3& translation);
    void SetRotationQuaternion(const Quaternion& q);

    // out = this x other; out may be this or other.
    void Multiply(const Matrix4& other, Matrix4& out) const;
    // this = this x rotation about axis by angle.
    void RotateAxis(const Vector3& axis, float angle);
    // Keeps the translation and turns the Z axis toward the target.
    void OrientToward(const Vector3& target);

    constexpr bool operator==(const Matrix4& other) const = default;

private:
    // clang-format off
    static constexpr float Matrix4::* kElements[16] = {
        &Matrix4::_11, &Matrix4::_12, &Matrix4::_13, &Matrix4::_14,
        &Matrix4::_21, &Matrix4::_22, &Matrix4::_23, &Matrix4::_24,
        &Matrix4::_31, &Matrix4::_32, &Matrix4::_33, &Matrix4::_34,
        &Matrix4::_41, &Matrix4::_42, &Matrix4::_43, &Matrix4::_44,
    };
    // clang-format on
};

static_assert(sizeof(Matrix4) == 64);

// Row 4 without its last column: the translation of an affine matrix.
inline Vector3 GetTranslationOf(const Matrix4& m)
{
    return Vector3(m._41, m._42, m._43);
}
static_assert(std::is_standard_layout_v<Matrix4> && std::is_trivially_copyable_v<Matrix4>);

// The constant identity that matrices are initialised from; constant-
// initialised, so it is valid before any other static is built.
inline constexpr Matrix4 IdentityMatrix{};

inline Matrix4 operator*(const Matrix4& a, const Matrix4& b)
{
    Matrix4 result;
    a.Multiply(b, result);
    return result;
}

// (x, y, z, 1) x matrix, without the division by w.
constexpr Vector3 TransformPoint(const Vector3& point, const Matrix4& m)
{
    return Vector3(point.x * m._11 + point.y * m._21 + point.z * m._31 + m._41,
                   point.x * m._12 + point.y * m._22 + point.z * m._32 + m._42,
                   point.x * m._13 + point.y * m._23 + point.z * m._33 + m._43);
}
