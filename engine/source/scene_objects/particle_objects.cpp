/*
 * Puts particle effects into the scene tree: each object owns a host that answers its node's
 * questions about place, colour and parent from the live object, so nothing is cached here. Text
 * properties are write-only and forwarded to the node as they are written. The node keeps the
 * host's address, which sets the order of teardown: bindings off, then the node, then the host
 * along with the object's other members.
 */
#include "engine/source/scene_objects/particle_objects.h"

#include <cstdlib>

#include "engine/source/core/delegate.h"
#include "engine/source/core/property_table.h"
#include "engine/source/directx/node/graphic_node.h"

namespace
{

// The empty first delegate means there is no getter. The setter is bound to this one object, so
// its destructor has to unbind the same name.
template <class Object>
void BindWriteOnly(Object* object, const char* propertyName, int (Object::*setter)(intptr_t))
{
    object->state.properties.BindStringDelegates(propertyName, SharedPointer<cDelegate>(),
                                                 MakeDelegate(object, setter));
}

constexpr int32_t kParticleSortKey = 100;

} // namespace

// ---- host ----

cGameObject* cParticleObjectHost::Ancestor(int32_t levels) const
{
    cGameObject* object = owner;
    // Stops at the top instead of running off the chain: for an owner two levels below the top, 1
    // gives its parent and both 2 and 5 give the top. The result is therefore never null for a
    // valid owner.
    for (int32_t level = 0; level < levels && object->GetParent() != nullptr; ++level)
    {
        object = object->GetParent();
    }
    return object;
}

Matrix4 cParticleObjectHost::GetWorldMatrix()
{
    return owner->transform.world;
}

ParticleColor cParticleObjectHost::GetEffectiveColor()
{
    const ObjectColor& color = owner->transform.effectiveColor;
    return ParticleColor{color.red, color.green, color.blue, color.alpha};
}

Matrix4 cParticleObjectHost::GetAncestorWorldMatrix(int32_t levels)
{
    return Ancestor(levels)->transform.world;
}

Matrix4 cParticleObjectHost::GetAncestorInverseWorldMatrix(int32_t levels)
{
    return Ancestor(levels)->transform.GetInverseWorld();
}

cGeometry* cParticleObjectHost::GetParentGeometry()
{
    cGameObject* parent = owner->GetParent();
    // Null when the owner has no parent or the parent has no graphic node, so the caller must be
    // ready for no mesh.
    return parent != nullptr && parent->graphicNode != nullptr ? parent->graphicNode->GetMesh() : nullptr;
}

// ---- psystem ----

cPSystemObject::cPSystemObject(const std::string& objectName, cGameObject* parent)
    : cGameObject(objectName, parent), node(new cParticleSystemNode(this, &host))
{
    SetGraphicNode(node);
    sortKey = kParticleSortKey;
    BindWriteOnly(this, "particles", &cPSystemObject::SetParticles);
    BindWriteOnly(this, "mode", &cPSystemObject::SetEmitMode);
}

// The node goes first: it holds the host, a member of this part.
cPSystemObject::~cPSystemObject()
{
    state.properties.Unbind("particles");
    state.properties.Unbind("mode");
    SetGraphicNode(nullptr);
}

const char* cPSystemObject::GetTypeName() const
{
    return "psystem";
}

int cPSystemObject::SetParticles(intptr_t value)
{
    node->SetModel(TextArgument(value).c_str());
    return 0;
}

int cPSystemObject::SetEmitMode(intptr_t value)
{
    // Only the exact text "parent" turns this on; any other value, the empty one included, turns
    // it off.
    node->emitFromParent = TextArgument(value) == "parent" ? 1 : 0;
    return 0;
}

// ---- emitter ----

cEmitterObject::cEmitterObject(const std::string& objectName, cGameObject* parent)
    : cGameObject(objectName, parent), node(new cEmitterNode(this, &host))
{
    SetGraphicNode(node);
    BindWriteOnly(this, "emitter", &cEmitterObject::SetEmitterName);
    BindWriteOnly(this, "shader", &cEmitterObject::SetShaderName);
}

cEmitterObject::~cEmitterObject()
{
    state.properties.Unbind("emitter");
    state.properties.Unbind("shader");
    // As with the psystem, the node has to go while the host it points to still exists, and
    // members are destroyed as soon as this body ends.
    SetGraphicNode(nullptr);
}

void cEmitterObject::OnCreated()
{
    cGameObject::OnCreated();
    // Read once, at creation: the name is not bound here, so a later write does not reach the node
    // through this class. "2" attaches with level 2; "0" still attaches, with level 0, and only an
    // empty value leaves the node as it was.
    const std::string simOverParent = state.GetProperty("sim_over_parent");
    if (!simOverParent.empty())
    {
        node->attach = true;
        node->ancestorLevel = std::atoi(simOverParent.c_str());
    }
}

const char* cEmitterObject::GetTypeName() const
{
    return "emitter";
}

int cEmitterObject::SetEmitterName(intptr_t value)
{
    node->SetEmitter(TextArgument(value).c_str());
    return 0;
}

int cEmitterObject::SetShaderName(intptr_t value)
{
    node->SetEffectName(TextArgument(value));
    return 0;
}
