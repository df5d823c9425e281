/*
 * Keeps a view matrix, a projection matrix and the frustum derived from them, and publishes the
 * pair to the renderer. Each matrix setter rebuilds the frustum from both, so placement and
 * projection can be set in either order. The device sees nothing of this until Apply, which copies
 * the matrices into gDeviceBlock, sets the transforms if a device exists and makes this camera
 * current.
 */
#include "engine/source/directx/device/view_camera.h"

#include <cmath>

#include "engine/source/directx/device/device_block.h"
#include "engine/source/directx/device/directx_graphics.h"
#include "engine/source/directx/device/render_math.h"

void cViewCamera::UpdateFrustum()
{
    frustum.FromMatrix(view * projection);
}

void cViewCamera::SetWorldMatrix(const Matrix4& placement)
{
    view = placement;
    view.Invert();
    UpdateFrustum();
}

void cViewCamera::SetPerspective(float fieldOfView, float aspect, float zNear, float zFar)
{
    // The scale is the cotangent of half the angle, in radians: pi/2 with an aspect of 2 gives
    // yScale 1 and xScale 0.5. With zNear 1 and zFar 101, q is 1.01, so depth 1 maps to 0 and
    // depth 101 to 1.
    const float yScale = std::cos(fieldOfView / 2.0f) / std::sin(fieldOfView / 2.0f);
    const float xScale = yScale / aspect;
    const float q = zFar / (zFar - zNear);
    projection = Matrix4(xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, q, 1, 0, 0, -zNear * q, 0);
    farPlane = zFar;
    UpdateFrustum();
}

void cViewCamera::SetOrtho(float x, float y, float width, float height, float zNear, float zFar)
{
    projection = OrthoOffCenterLH(x, x + width, y, y + height, zNear, zFar);
    farPlane = zFar;
    UpdateFrustum();
}

void cViewCamera::SetClipBox(bool on, const BoundingBox& box)
{
    clipFlag = on;
    clipBox = box;
}

void cViewCamera::Apply()
{
    gDeviceBlock.ViewMatrix = view;
    gDeviceBlock.ProjectionMatrix = projection;
    gfx::Device* device = gDeviceBlock.Device;
    if (device != nullptr)
    {
        device->SetViewport(gDeviceBlock.Viewport);
        device->SetTransform(gfx::TS::View, ToDeviceMatrix(view));
        device->SetTransform(gfx::TS::Projection, ToDeviceMatrix(projection));
    }
    gDeviceBlock.ViewProjectionMatrix = view * projection;
    gDeviceBlock.WorldViewProjectionMatrix = gDeviceBlock.WorldMatrix * gDeviceBlock.ViewProjectionMatrix;
    cDirectXGraphics* graphics = cDirectXGraphics::Instance();
    graphics->SetClipBox(clipFlag, clipBox);
    graphics->SetDepthTest(depthTest);
    // Only the pointer is kept, so the camera must stay alive while it is current.
    graphics->currentCamera = this;
}

CameraRay cViewCamera::Unproject(const Vector3& screen, const Matrix4& world) const
{
    CameraRay ray;
    ray.origin = ::Unproject(screen, gDeviceBlock.Viewport, projection, view, world);
    const Vector3 far =
        ::Unproject(Vector3(screen.x, screen.y, 1.0f), gDeviceBlock.Viewport, projection, view, world);
    ray.direction = far - ray.origin;
    return ray;
}
