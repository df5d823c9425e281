#pragma once

// The interface of every drawable a scene object holds: drawing, the frame
// update, hit tests, animation control and model selection, in a fixed
// order. A class that does not care for a slot derives from
// cDefaultGraphicNode and gets its default.

#include <cstdint>
#include <string>

#include "engine/source/directx/device/view_camera.h"
#include "engine/source/math/bounding_box.h"
#include "engine/source/math/matrix4.h"
#include "engine/source/math/vector3.h"

class cGameObject;
class cGeometry;
class cParticleSystemInstance;
class cEmitterSystem;
struct TextLayout;

// A ray in the owner's local space: origin and direction.
using NodeRay = CameraRay;

class cGraphicNode
{
public:
    // The owner is never null.
    explicit cGraphicNode(cGameObject* nodeOwner);
    cGraphicNode(const cGraphicNode&) = delete;
    cGraphicNode& operator=(const cGraphicNode&) = delete;

    virtual float GetLength() = 0;
    virtual float GetTime() = 0;
    virtual void Play(const char* clipName) = 0;
    virtual void Resume() = 0;
    virtual void SetMode(const char* clipName, int32_t value) = 0;
    virtual void SetTime(float seconds) = 0;
    virtual void SetPosition(float fraction) = 0;
    virtual void Pause() = 0;
    virtual bool IsPlaying() = 0;
    virtual bool IsPlayingNamed(const char* clipName) = 0;
    virtual bool IsCurrent(const char* clipName) = 0;
    virtual const std::string& GetCurrentName() = 0;
    virtual bool GetLoop() = 0;
    virtual bool Pick(const NodeRay& ray, Vector3& point) = 0;
    virtual bool HitTest(const NodeRay& ray) = 0;
    virtual cGeometry* GetMesh();
    virtual cGeometry* GetMeshSecond();
    virtual cParticleSystemInstance* GetParticleSystem();
    virtual TextLayout* GetTextLayout();
    virtual const Matrix4& GetLocalTransform();
    virtual const BoundingBox& GetLocalBounds();
    virtual cEmitterSystem* GetEmitterSystem();
    virtual ~cGraphicNode();
    virtual void Draw() = 0;
    virtual void Update(float seconds) = 0;
    virtual void UpdateOwnerBounds() = 0;
    virtual void SetModel(const char* modelName) = 0;
    virtual void SetAnimationSpeed(const char* clipName, float value) = 0;
    virtual void SetTextureOffset(float u, float v) = 0;
    virtual void CompleteLoading();

    cGameObject* GetOwner() const { return owner; }

    // The empty box slot 20 answers by default.
    static const BoundingBox DefaultBox;

protected:
    // The current animation name; slot 11's default answers it.
    std::string name;
    cGameObject* owner;
};

// Every slot filled with its default.
class cDefaultGraphicNode : public cGraphicNode
{
public:
    explicit cDefaultGraphicNode(cGameObject* nodeOwner) : cGraphicNode(nodeOwner) {}

    float GetLength() override;
    float GetTime() override;
    void Play(const char* clipName) override;
    void Resume() override;
    void SetMode(const char* clipName, int32_t value) override;
    void SetTime(float seconds) override;
    void SetPosition(float fraction) override;
    void Pause() override;
    bool IsPlaying() override;
    bool IsPlayingNamed(const char* clipName) override;
    bool IsCurrent(const char* clipName) override;
    const std::string& GetCurrentName() override;
    bool GetLoop() override;
    bool Pick(const NodeRay& ray, Vector3& point) override;
    bool HitTest(const NodeRay& ray) override;
    void Draw() override;
    void Update(float seconds) override;
    void UpdateOwnerBounds() override;
    void SetModel(const char* modelName) override;
    void SetAnimationSpeed(const char* clipName, float value) override;
    void SetTextureOffset(float u, float v) override;
};
