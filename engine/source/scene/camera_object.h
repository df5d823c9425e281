#pragma once

// "camera": gives its subtree a view camera and, in the input pass, turns
// the cursor into the world mouse ray for the objects after it. The object
// manager's default camera "camera" is one.

#include <string>

#include "engine/source/directx/device/view_camera.h"
#include "engine/source/math/matrix4.h"
#include "engine/source/scene/game_object.h"

class cCameraObject : public cGameObject
{
public:
    cCameraObject(const std::string& objectName, cGameObject* parent);

    void OnCreated() override;
    void PreInput() override;
    const char* GetTypeName() const override;
    ~cCameraObject() override;
    void CollectRenderList(RenderList& list, cViewCamera* camera) override;
    void Update(float dt) override;

    // offset x local matrix.
    void PlaceViewCamera();

    cViewCamera viewCamera;
    Matrix4 offset;
    bool projectionDirty = false;
    bool ortho = false;
    float aspect = 4.0f / 3.0f;
    float fov = 1.57079632679f;
    float znear = 1.0f;
    float zfar = 1000.0f;

private:
    int SetOrthoText(intptr_t value);
    // "aspect", "fov", "znear", "zfar": each stores and dirties the projection.
    template <float cCameraObject::*Field>
    int SetLensText(intptr_t value);
    int GetOffsetText(intptr_t text);
    int SetOffsetText(intptr_t text);
};

// Twelve floats, the rows _11 _12 _13 to _41 _42 _43, as scenes write
// "local" (read back with ParseSceneMatrix).
std::string FormatMatrixText(const Matrix4& matrix);
