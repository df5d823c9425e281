#pragma once

// A projection and a view matrix that, applied, become the renderer's
// current camera: the device transforms, the matrices shaders read, the
// clip box and the depth test.

#include "engine/source/directx/device/device_resource.h"
#include "engine/source/math/bounding_box.h"
#include "engine/source/math/frustum.h"
#include "engine/source/math/matrix4.h"
#include "engine/source/math/vector3.h"

// A ray from a screen point: origin and an unnormalised direction.
struct CameraRay
{
    Vector3 origin;
    Vector3 direction;
};

class cViewCamera : public cDeviceResource
{
public:
    cViewCamera() = default;

    // view := inverse of the placement.
    void SetWorldMatrix(const Matrix4& placement);
    // Left-handed perspective, depth in [0, 1].
    void SetPerspective(float fieldOfView, float aspect, float zNear, float zFar);
    // Off-centre orthographic projection of (x, y) to (x + width, y + height); y grows upwards.
    void SetOrtho(float x, float y, float width, float height, float zNear, float zFar);
    void SetClipBox(bool on, const BoundingBox& box);
    void Apply();
    // Unprojects (x, y, z) and (x, y, 1) through the current viewport, this
    // camera's matrices and the world matrix.
    CameraRay Unproject(const Vector3& screen, const Matrix4& world) const;

    Matrix4 projection;
    Matrix4 view;
    BoundingBox clipBox;
    bool clipFlag = false;
    bool depthTest = true;
    // Carried along by camera copies; nothing reads it.
    bool spare = false;
    Frustum frustum;
    float farPlane = 0.0f;

private:
    void UpdateFrustum();
};
