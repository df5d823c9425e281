/*
 * Supplies the do-nothing behaviour of a drawable in two layers: the base class answers null, a
 * shared matrix or an empty box for optional parts, and the default class turns the remaining pure
 * virtuals into no-ops, zeros and false. A derived node overrides just the slots it needs. The one
 * piece of node state a default reads is the name string.
 */
#include "engine/source/directx/node/graphic_node.h"

namespace
{

// Lives at namespace scope because GetLocalTransform returns it by reference; a local matrix would
// dangle.
const Matrix4 kIdentity;

} // namespace

const BoundingBox cGraphicNode::DefaultBox{};

cGraphicNode::cGraphicNode(cGameObject* nodeOwner) : owner(nodeOwner) {}

cGraphicNode::~cGraphicNode() = default;

cGeometry* cGraphicNode::GetMesh()
{
    return nullptr;
}

cGeometry* cGraphicNode::GetMeshSecond()
{
    return nullptr;
}

cParticleSystemInstance* cGraphicNode::GetParticleSystem()
{
    return nullptr;
}

TextLayout* cGraphicNode::GetTextLayout()
{
    return nullptr;
}

const Matrix4& cGraphicNode::GetLocalTransform()
{
    return kIdentity;
}

const BoundingBox& cGraphicNode::GetLocalBounds()
{
    return DefaultBox;
}

cEmitterSystem* cGraphicNode::GetEmitterSystem()
{
    return nullptr;
}

void cGraphicNode::CompleteLoading() {}

float cDefaultGraphicNode::GetLength()
{
    return 0.0f;
}

float cDefaultGraphicNode::GetTime()
{
    return 0.0f;
}

void cDefaultGraphicNode::Play(const char*) {}

void cDefaultGraphicNode::Resume() {}

void cDefaultGraphicNode::SetMode(const char*, int32_t) {}

void cDefaultGraphicNode::SetTime(float) {}

void cDefaultGraphicNode::SetPosition(float) {}

void cDefaultGraphicNode::Pause() {}

bool cDefaultGraphicNode::IsPlaying()
{
    return false;
}

bool cDefaultGraphicNode::IsPlayingNamed(const char*)
{
    return false;
}

bool cDefaultGraphicNode::IsCurrent(const char*)
{
    return false;
}

// A derived node that sets name is reported here without an override, while IsCurrent still
// answers false.
const std::string& cDefaultGraphicNode::GetCurrentName()
{
    return name;
}

bool cDefaultGraphicNode::GetLoop()
{
    return false;
}

// The point is left unwritten, so it means nothing unless the result is true.
bool cDefaultGraphicNode::Pick(const NodeRay&, Vector3&)
{
    return false;
}

bool cDefaultGraphicNode::HitTest(const NodeRay&)
{
    return false;
}

void cDefaultGraphicNode::Draw() {}

void cDefaultGraphicNode::Update(float) {}

void cDefaultGraphicNode::UpdateOwnerBounds() {}

void cDefaultGraphicNode::SetModel(const char*) {}

void cDefaultGraphicNode::SetAnimationSpeed(const char*, float) {}

void cDefaultGraphicNode::SetTextureOffset(float, float) {}
