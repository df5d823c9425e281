#include "engine/source/scene/game_object.h"

#include <algorithm>

#include "engine/source/core/critical_section.h"
#include "engine/source/core/string_utils.h"
#include "engine/source/directx/device/device_block.h"
#include "engine/source/directx/node/graphic_node.h"
#include "engine/source/log/log.h"
#include "engine/source/scene/animators.h"
#include "engine/source/resource/scene/scene_node.h"
#include "engine/source/scene/object_manager.h"
#include "engine/source/script/script_object_table.h"

namespace
{

int IgnoreWrite(intptr_t)
{
    return 0;
}

// One setter for every object's "uid": writes are accepted and change
// nothing. Never freed: objects may outlive static destruction order.
const SharedPointer<cDelegate>& UidSetter()
{
    static const SharedPointer<cDelegate>* setter =
        new SharedPointer<cDelegate>(NewEventFunctionDelegate(&IgnoreWrite));
    return *setter;
}

SharedPointer<cDelegate>& EventEntry(cGameObject& object, const char* eventName)
{
    return object.events[eventName];
}

bool IsInSubtree(const cGameObject* candidate, const cGameObject* top)
{
    for (const cGameObject* walk = candidate; walk != nullptr; walk = walk->GetParent())
    {
        if (walk == top)
        {
            return true;
        }
    }
    return false;
}

} // namespace

void SortRenderList(RenderList& list)
{
    std::sort(list.begin(), list.end(), [](const RenderEntry& a, const RenderEntry& b) {
        if (a.sortKey != b.sortKey)
        {
            return a.sortKey < b.sortKey;
        }
        if (a.depth != b.depth)
        {
            return a.depth > b.depth;
        }
        return a.order < b.order;
    });
}

// ---- child list ----

cChildList::~cChildList()
{
    DeleteChildren();
}

void cChildList::DeleteChildren()
{
    while (!children.empty())
    {
        delete children.back();
    }
}

cGameObject* cChildList::FindChild(std::string_view childName) const
{
    for (cGameObject* child : children)
    {
        if (child->name == childName)
        {
            return child;
        }
    }
    return nullptr;
}

cGameObject* cChildList::FindByPath(std::string_view path) const
{
    const cChildList* list = this;
    for (;;)
    {
        const size_t slash = path.find('/');
        cGameObject* child = list->FindChild(path.substr(0, slash));
        if (child == nullptr || slash == std::string_view::npos || slash + 1 == path.size())
        {
            return child;
        }
        path.remove_prefix(slash + 1);
        list = child->childList;
    }
}

cGameObject* cChildList::FindDescendant(std::string_view childName) const
{
    for (cGameObject* child : children)
    {
        if (child->name == childName)
        {
            return child;
        }
        if (cGameObject* found = child->childList->FindDescendant(childName))
        {
            return found;
        }
    }
    return nullptr;
}

void cChildList::CollectNumbered(std::vector<cGameObject*>& out, const std::string& prefix, int first) const
{
    for (int number = first;; ++number)
    {
        cGameObject* child = FindChild(prefix + IntToString(number));
        if (child == nullptr)
        {
            return;
        }
        out.push_back(child);
    }
}

void cChildList::FindChildren(std::vector<cGameObject*>& out, const std::vector<std::string>& names) const
{
    for (const std::string& childName : names)
    {
        out.push_back(FindChild(childName));
    }
}

cGameObject* cChildList::FindByProperty(const std::string& propertyName, const std::string& text) const
{
    for (cGameObject* child : children)
    {
        if (child->state.GetProperty(propertyName) == text)
        {
            return child;
        }
    }
    return nullptr;
}

void cChildList::SetParent(cGameObject* newParent, bool keepWorld)
{
    if (newParent == parent)
    {
        return;
    }
    if (newParent != nullptr && IsInSubtree(newParent, owner))
    {
        LOGF(1, "object[%s] cannot become a child of [%s], which is inside it", owner->name.c_str(),
             newParent->name.c_str());
        return;
    }
    const Matrix4 savedWorld = owner->transform.world;
    if (parent != nullptr)
    {
        // Not there when the update walk took it out to delete it.
        cChildList* oldList = parent->childList;
        if (ErasePointer(oldList->children, owner))
        {
            oldList->NoteChange();
        }
        owner->transform.parent = nullptr;
        parent = nullptr;
    }
    if (newParent != nullptr)
    {
        cChildList* newList = newParent->childList;
        if (std::find(newList->children.begin(), newList->children.end(), owner) == newList->children.end())
        {
            newList->children.push_back(owner);
            newList->NoteChange();
        }
        owner->transform.parent = &newParent->transform;
        parent = newParent;
    }
    if (keepWorld)
    {
        owner->transform.SetWorldMatrix(savedWorld);
    }
    owner->transform.localDirty = true;
    // The inherited colour changes with the parent as the matrix does.
    owner->transform.colorDirty = true;
}

// ---- state ----

void cObjectState::SetProperty(const std::string& name, const std::string& text)
{
    properties.Set(name, text);
}

std::string cObjectState::GetProperty(const std::string& name)
{
    return properties.Get(name);
}

void cObjectState::SetPropertyString(const std::string& name, std::u16string_view text)
{
    SetProperty(name, WideToUtf8(text));
}

void cObjectState::SetEnabled(bool on)
{
    enabled = on;
    owner->OnEnableChanged();
}

// ---- transform ----

void cTransform::SetWorldMatrix(const Matrix4& matrix)
{
    world = matrix;
    if (parent != nullptr)
    {
        matrix.Multiply(parent->GetInverseWorld(), local);
    }
    else
    {
        local = matrix;
    }
    inverseValid = false;
    localDirty = true;
    boundsDirty = true;
}

const Matrix4& cTransform::GetInverseWorld()
{
    if (!inverseValid)
    {
        inverseWorld = world;
        inverseWorld.Invert();
        inverseValid = true;
    }
    return inverseWorld;
}

void cTransform::UpdateBounds()
{
    worldBounds = localBounds;
    // An empty box stays empty rather than turning into infinities.
    if (localBounds.min.x <= localBounds.max.x)
    {
        worldBounds.Transform(world);
    }
    boundsDirty = false;
}

// ---- object ----

cGameObject::cGameObject(const std::string& objectName, cGameObject* parent)
    : childList(&ownChildList), state(this), onDeleteHandler(EventEntry(*this, "on_delete")),
      onInputHandler(EventEntry(*this, "on_input")), modelAnimator(&ownModelAnimator),
      motionAnimator(&ownMotionAnimator)
{
    name = objectName;
    if (parent != nullptr)
    {
        childList->SetParent(parent, false);
    }
    UpdateWorld(true, true);
    state.properties.BindInt("sort", &sortKey);
    state.properties.BindBool("light_rec", &lightRec);
    state.properties.BindBool("visible", &state.visible);
    state.properties.BindStringDelegates("uid", SharedPointer<cDelegate>(), UidSetter());
}

cGameObject::~cGameObject()
{
    // A script may hold the object's id: it goes stale now.
    ScriptObjectTable::Remove(this);
    if (onDeleteHandler)
    {
        // A copy: the handler may rebind the entry while it runs.
        SharedPointer<cDelegate> handler = onDeleteHandler;
        handler->Invoke(reinterpret_cast<intptr_t>(this));
    }
    childList->SetParent(nullptr, false);
    if (cObjectManager::IsAlive())
    {
        cObjectManager::Instance()->SetModalEntry(this, false);
    }
    delete ownMotionAnimator.player;
    ownMotionAnimator.player = nullptr;
    delete graphicNode;
    graphicNode = nullptr;
    events.clear();
    childList->DeleteChildren();
}

void cGameObject::OnCreated() {}

void cGameObject::PreInput() {}

bool cGameObject::HandleInput()
{
    if (onInputHandler)
    {
        SharedPointer<cDelegate> handler = onInputHandler;
        handler->Invoke(reinterpret_cast<intptr_t>(this));
    }
    return false;
}

void cGameObject::OnEnableChanged() {}

void cGameObject::SetModel(const char* modelName)
{
    if (graphicNode != nullptr)
    {
        graphicNode->SetModel(modelName);
    }
}

const char* cGameObject::GetTypeName() const
{
    return "object";
}

void cGameObject::Draw()
{
    if (!suppressDraw && graphicNode != nullptr)
    {
        graphicNode->Draw();
    }
}

bool cGameObject::CollectSelf(RenderList& list, cViewCamera* camera, bool draws)
{
    if (suppressDraw || transform.effectiveColor.alpha <= kMinimumAlpha)
    {
        return false;
    }
    if (draws)
    {
        list.push_back({this, camera, sortKey, transform.GetDepth(), static_cast<uint32_t>(list.size())});
    }
    return true;
}

void cGameObject::CollectRenderList(RenderList& list, cViewCamera* camera)
{
    if (!CollectSelf(list, camera, graphicNode != nullptr || customDraw))
    {
        return;
    }
    for (cGameObject* child : ownChildList.children)
    {
        if (child->state.visible && !child->state.waitingForFirstUpdate)
        {
            child->CollectRenderList(list, camera);
        }
    }
}

void cGameObject::Update(float dt)
{
    state.waitingForFirstUpdate = false;
    if (graphicNode != nullptr)
    {
        graphicNode->Update(dt);
    }
    if (ownMotionAnimator.IsOwnPlayerPlaying())
    {
        ownMotionAnimator.player->Update(dt);
    }
    cChildList& list = ownChildList;
    uint32_t mark = list.ChangeCount();
    for (size_t position = 0; position < list.children.size();)
    {
        cGameObject* child = list.children[position];
        if (child->pendingDelete)
        {
            // Taken out here, so the removal does not end the walk; what
            // its destructor's handlers change does. It still knows its
            // parent while its "on_delete" runs.
            list.children.erase(list.children.begin() + static_cast<std::ptrdiff_t>(position));
            list.NoteChange();
            mark = list.ChangeCount();
            delete child;
            if (!list.IsUnchangedSince(mark))
            {
                return;
            }
            continue;
        }
        if (child->state.visible)
        {
            child->Update(dt);
        }
        if (!list.IsUnchangedSince(mark))
        {
            return;
        }
        ++position;
    }
}

void cGameObject::DrawImmediate()
{
    if (!state.visible)
    {
        return;
    }
    if (graphicNode != nullptr)
    {
        graphicNode->Draw();
    }
    for (cGameObject* child : ownChildList.children)
    {
        if (child->state.visible && !child->state.waitingForFirstUpdate)
        {
            child->DrawImmediate();
        }
    }
}

void cGameObject::CompleteLoading() {}

void cGameObject::DispatchInput(bool blocked)
{
    if (state.waitingForFirstUpdate)
    {
        return;
    }
    PreInput();
    if (blocked)
    {
        if (cObjectManager::Instance()->GetInputModal() == this)
        {
            blocked = HandleInput();
        }
    }
    else
    {
        blocked = HandleInput();
    }
    cChildList& list = ownChildList;
    const uint32_t mark = list.ChangeCount();
    for (size_t position = 0; position < list.children.size(); ++position)
    {
        if (cObjectManager::inputConsumed)
        {
            return;
        }
        cGameObject* child = list.children[position];
        if (child->state.enabled && child->state.visible)
        {
            child->DispatchInput(blocked);
        }
        if (!list.IsUnchangedSince(mark))
        {
            return;
        }
    }
}

void cGameObject::UpdateWorld(bool matrixChanged, bool colorChanged)
{
    const cGameObject* parent = childList->parent;
    if (parent == nullptr)
    {
        PropagateWorld(matrixChanged, colorChanged, nullptr, true, true);
        return;
    }
    PropagateWorld(matrixChanged, colorChanged, &parent->transform, parent->state.effectivelyVisible,
                   parent->state.effectivelyEnabled);
}

// The parent's transform and effective flags come as arguments, so a visit
// does not load them again through the child list.
void cGameObject::PropagateWorld(bool matrixChanged, bool colorChanged, const cTransform* above,
                                 bool aboveVisible, bool aboveEnabled)
{
    cTransform& t = transform;
    if (matrixChanged || t.localDirty)
    {
        t.localDirty = false;
        if (above != nullptr)
        {
            t.local.Multiply(above->world, t.world);
        }
        else
        {
            t.world = t.local;
        }
        t.inverseValid = false;
        t.boundsDirty = true;
        t.worldChanged = true;
        matrixChanged = true;
    }
    if (colorChanged || t.colorDirty)
    {
        if (above != nullptr)
        {
            const ObjectColor& inherited = above->effectiveColor;
            t.effectiveColor.red = std::min(inherited.red, t.ownColor.red);
            t.effectiveColor.green = std::min(inherited.green, t.ownColor.green);
            t.effectiveColor.blue = std::min(inherited.blue, t.ownColor.blue);
            t.effectiveColor.alpha = std::min(inherited.alpha, t.ownColor.alpha);
        }
        else
        {
            t.effectiveColor = t.ownColor;
        }
        t.colorDirty = false;
        t.colorChanged = true;
        colorChanged = true;
    }
    const bool visible = state.visible && aboveVisible;
    const bool enabled = state.enabled && aboveEnabled;
    state.effectivelyVisible = visible;
    state.effectivelyEnabled = enabled;
    for (cGameObject* child : ownChildList.children)
    {
        child->PropagateWorld(matrixChanged, colorChanged, &t, visible, enabled);
    }
}

void cGameObject::Reorder(bool toFront)
{
    cGameObject* parent = childList->parent;
    if (parent == nullptr)
    {
        return;
    }
    cChildList* list = parent->childList;
    auto position = std::find(list->children.begin(), list->children.end(), this);
    if (position == list->children.end())
    {
        return;
    }
    list->children.erase(position);
    if (toFront)
    {
        list->children.insert(list->children.begin(), this);
    }
    else
    {
        list->children.push_back(this);
    }
    list->NoteChange();
}

void cGameObject::MarkForDelete()
{
    if (cObjectManager::IsAlive())
    {
        cScopedLock lock(cObjectManager::Instance()->sceneLock);
        pendingDelete = true;
        return;
    }
    pendingDelete = true;
}

void cGameObject::SetSortKey(int32_t key)
{
    sortKey = key;
    for (cGameObject* child : ownChildList.children)
    {
        child->SetSortKey(key);
    }
}

void cGameObject::SetModal(bool on)
{
    // Leaving needs no manager; one made during shut-down would outlive the rest.
    if (!on && !cObjectManager::IsAlive())
    {
        return;
    }
    cObjectManager::Instance()->SetModalEntry(this, on);
}

void cGameObject::SetEventHandler(const std::string& eventName, const SharedPointer<cDelegate>& handler)
{
    events[eventName].Assign(handler);
}

void cGameObject::FireEvent(const std::string& eventName)
{
    auto entry = events.find(eventName);
    if (entry == events.end() || !entry->second)
    {
        return;
    }
    SharedPointer<cDelegate> handler = entry->second;
    handler->Invoke(reinterpret_cast<intptr_t>(this));
}

void cGameObject::BindChildEvent(std::string_view path, const std::string& eventName,
                                 const SharedPointer<cDelegate>& handler)
{
    if (cGameObject* child = childList->FindByPath(path))
    {
        child->SetEventHandler(eventName, handler);
    }
}

void cGameObject::BindDescendantEvent(std::string_view childName, const std::string& eventName,
                                      const SharedPointer<cDelegate>& handler)
{
    if (cGameObject* child = childList->FindDescendant(childName))
    {
        child->SetEventHandler(eventName, handler);
    }
}

CameraRay cGameObject::GetMouseRay()
{
    const cObjectManager* manager = cObjectManager::Instance();
    const Matrix4& inverse = transform.GetInverseWorld();
    CameraRay ray;
    ray.origin = TransformPoint(manager->mouseRayOrigin, inverse);
    ray.direction = TransformPoint(manager->mouseRayOrigin + manager->mouseRayDirection, inverse) - ray.origin;
    return ray;
}

bool cGameObject::HitTestMouse()
{
    if (graphicNode != nullptr && graphicNode->HitTest(GetMouseRay()))
    {
        return true;
    }
    for (cGameObject* child : ownChildList.children)
    {
        if (child->state.visible && child->state.enabled && child->HitTestMouse())
        {
            return true;
        }
    }
    return false;
}

bool cGameObject::NodeHitTest(const CameraRay& localRay)
{
    return graphicNode != nullptr && graphicNode->HitTest(localRay);
}

std::string cGameObject::GetPath() const
{
    std::string path = name;
    for (const cGameObject* walk = GetParent(); walk != nullptr; walk = walk->GetParent())
    {
        path = walk->name + "/" + path;
    }
    return path;
}

void cGameObject::BuildFromScene(const SceneNode& node)
{
    if (!node.model.empty())
    {
        SetModel(node.model.c_str());
    }
    if (graphicNode != nullptr)
    {
        for (const AnimationSpeedDesc& animation : node.animations)
        {
            graphicNode->SetAnimationSpeed(animation.name.c_str(), animation.speed);
        }
    }
    transform.SetLocalMatrix(node.local);
    transform.SetOwnColor({node.color[0], node.color[1], node.color[2], node.color[3]});
    UpdateWorld(true, true);
    if (!node.motion.empty())
    {
        ownMotionAnimator.SetMotion(node.motion);
    }
    if (ownMotionAnimator.player != nullptr)
    {
        ownMotionAnimator.player->AddClips(node.motions);
    }
    for (const PropertyPairDesc& property : node.properties)
    {
        state.SetProperty(property.name, property.value);
    }
    const int32_t wanted = gDeviceBlock.ShadersEnabled ? 1 : 2;
    const cObjectFactory& factory = cObjectManager::Instance()->factory;
    for (const SceneNode& description : node.children)
    {
        if (description.shaderRequirement != 0 && description.shaderRequirement != wanted)
        {
            continue;
        }
        // The creation functions take a mutable node but only read it.
        cGameObject* child = factory.Create(description.typeId, const_cast<SceneNode*>(&description), this);
        if (child == nullptr)
        {
            LOGF(2, "Parent: %s\n", name.c_str());
            LOGF(2, "Create object failed: %s, %i \n", description.name.c_str(), description.typeId);
            LOGF(2, "possible type: %s\n", factory.GetObjectTypeName(description.typeId).c_str());
            continue;
        }
        child->state.SetEnabled(description.enable);
        child->state.waitingForFirstUpdate =
            !child->state.visible && !child->state.effectivelyVisible && description.visible;
        child->state.visible = description.visible;
        child->BuildFromScene(description);
    }
    OnCreated();
}

void cGameObject::SetGraphicNode(cGraphicNode* node)
{
    if (node == graphicNode)
    {
        return;
    }
    delete graphicNode;
    graphicNode = node;
}
