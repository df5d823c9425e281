/*
 * Creates scene objects by type name and runs the object tree through each frame. ProcessInput,
 * Update and Render each hold sceneLock for their whole pass. Update attaches queued children
 * before stepping the tree and its world matrices; Render collects the tree into a list, sorts it
 * and draws it, switching cameras and lighting only where they change. The modal list decides
 * whether input starts out blocked, and the marks on the scene lights decide which of them are on
 * while a list is drawn.
 */
#include "engine/source/scene/object_manager.h"

#include <algorithm>
#include <utility>

#include "engine/source/directx/device/device_block.h"
#include "engine/source/directx/device/directx_graphics.h"
#include "engine/source/directx/device/directx_light.h"
#include "engine/source/motion/motion_resource.h"
#include "engine/source/resource/scene/scene_resource.h"
#include "engine/source/scene/camera_object.h"

// ---- factory ----

void cObjectFactory::Register(const std::string& typeName, ObjectCreator creator)
{
    // The first registration of a name wins. An id is the creator's index, so the third distinct
    // name gets 2, and creators must keep its order for the ids to stay valid.
    if (typeIds.find(typeName) != typeIds.end())
    {
        return;
    }
    creators.push_back(creator);
    typeIds[typeName] = static_cast<int>(creators.size()) - 1;
}

int32_t cObjectFactory::GetObjectTypeId(const std::string& typeName) const
{
    auto entry = typeIds.find(typeName);
    return entry != typeIds.end() ? entry->second : -1;
}

std::string cObjectFactory::GetObjectTypeName(int32_t id) const
{
    // The map runs from name to id, so the reverse lookup walks it; an unknown id gives an empty
    // name.
    for (const auto& [typeName, typeId] : typeIds)
    {
        if (typeId == id)
        {
            return typeName;
        }
    }
    return "";
}

cGameObject* cObjectFactory::Create(int id, SceneNode* description, cGameObject* parent) const
{
    // The -1 that GetObjectTypeId returns for an unknown name ends here as a null object, so the
    // two calls can be chained without a check between them.
    if (id < 0 || static_cast<size_t>(id) >= creators.size() || creators[static_cast<size_t>(id)] == nullptr)
    {
        return nullptr;
    }
    return creators[static_cast<size_t>(id)](description, parent);
}

// ---- manager ----

cObjectManager::cObjectManager()
{
    // The renderer comes first so that it outlives the objects, which hold
    // its resources.
    cDirectXGraphics::Instance();
    RegisterResourceTypes();
    renderList.reserve(kRenderListReserve);
    camera = new cCameraObject("camera", &root);
    alive = true;
}

cObjectManager::~cObjectManager()
{
    // Cleared first: from here on SetModalEntry returns at once, so objects dying below cannot
    // touch the modal list.
    alive = false;
    SetSceneObjectTypes(nullptr);
    std::vector<AttachEntry> waiting;
    {
        cScopedLock lock(sceneLock);
        // Only the swap is done under the lock; the deletes run after it is released.
        waiting.swap(attachQueue);
    }
    // Never attached: nobody else owns them.
    for (AttachEntry& entry : waiting)
    {
        if (entry.child != nullptr && entry.child->GetParent() == nullptr)
        {
            delete entry.child;
        }
    }
    waiting.clear();
    renderList.clear();
    modalList.clear();
    // The root's subtree goes before the lock and the lights it may use.
    while (!root.GetChildren().empty())
    {
        // The loop ends because a destroyed child leaves the root's list. The list is read again
        // each turn, so no iterator is held across a delete.
        delete root.GetChildren().back();
    }
    camera = nullptr;
    for (SceneLight& entry : sceneLights)
    {
        delete entry.light;
    }
    sceneLights.clear();
}

void cObjectManager::RegisterResourceTypes()
{
    // XML scenes are read while their group mounts, so the factory's names
    // must be in place before the types are.
    SetSceneObjectTypes(&factory);
    cSceneResource::RegisterType();
    cMotionResource::RegisterType();
}

void cObjectManager::ProcessInput()
{
    cScopedLock lock(sceneLock);
    // Cleared before dispatch so that input consumed in the last pass does not count in this one.
    inputConsumed = false;
    const bool blocked = GetInputModal() != nullptr;
    root.DispatchInput(blocked);
}

void cObjectManager::Update(float dt)
{
    cScopedLock lock(sceneLock);
    if (!attachQueue.empty())
    {
        // Entries queued while these run wait for the next pass.
        std::vector<AttachEntry> entries;
        // A completion may queue more entries, and pushing onto the vector being walked could move
        // its storage.
        entries.swap(attachQueue);
        for (AttachEntry& entry : entries)
        {
            if (entry.child != nullptr)
            {
                entry.child->childList->SetParent(entry.parent, false);
            }
            if (entry.completion)
            {
                // Runs after SetParent, so the receiver finds the child already attached. An entry
                // with a null child still completes, with 0 as its argument.
                entry.completion->Invoke(reinterpret_cast<intptr_t>(entry.child));
            }
        }
    }
    root.Update(dt);
    // Follows the step so that the matrices take in what the objects changed during it.
    root.UpdateWorld(false, false);
}

void cObjectManager::Render()
{
    cScopedLock lock(sceneLock);
    renderList.clear();
    cDirectXGraphics* graphics = cDirectXGraphics::Instance();
    // Kept for the whole frame: DrawList switches lighting per object only if it was on here, and
    // the value is put back at the end.
    lightingAtFrameStart = graphics->lighting;
    // Must come before DrawList, which turns lights on or off by their marks once the list is
    // collected.
    ResetSceneLights();
    DrawList(&root, renderList, nullptr);
    graphics->SetLighting(lightingAtFrameStart);
}

void cObjectManager::DrawList(cGameObject* subtreeRoot, RenderList& list, cViewCamera* viewCamera)
{
    if (subtreeRoot == nullptr)
    {
        return;
    }
    subtreeRoot->CollectRenderList(list, viewCamera);
    // Placed between collecting and drawing, because the loop below reads the count of enabled
    // lights.
    EnableSceneLights();
    SortRenderList(list);
    cDirectXGraphics* graphics = cDirectXGraphics::Instance();
    cViewCamera* applied = graphics->currentCamera;
    bool lightingSet = graphics->lighting;
    for (const RenderEntry& entry : list)
    {
        // An entry without a camera is drawn with the one applied last. For entries with cameras
        // A, A, none, B, starting from another camera, Apply runs twice.
        if (entry.camera != nullptr && entry.camera != applied)
        {
            entry.camera->Apply();
            applied = entry.camera;
        }
        if (lightingAtFrameStart)
        {
            // An object that takes light is still drawn unlit when no light is enabled. The local
            // lightingSet is not read again after a Draw, so a Draw that changes lighting has to
            // restore it.
            const bool wanted = entry.object->lightRec && gDeviceBlock.EnabledLightCount > 0;
            if (wanted != lightingSet)
            {
                graphics->SetLighting(wanted);
                lightingSet = wanted;
            }
        }
        entry.object->Draw();
    }
}

void cObjectManager::QueueAttach(cGameObject* child, cGameObject* parent,
                                 const SharedPointer<cDelegate>& completion)
{
    cScopedLock lock(sceneLock);
    attachQueue.push_back({child, parent, completion});
}

void cObjectManager::DropModalsBelow(const cGameObject* ancestor, bool (*keep)(const cGameObject* entry))
{
    std::vector<cGameObject*> leaving;
    for (cGameObject* entry : modalList)
    {
        if (keep != nullptr && keep(entry))
        {
            continue;
        }
        // The walk starts at the parent, so the ancestor's own modal entry stays.
        for (const cGameObject* walk = entry->GetParent(); walk != nullptr; walk = walk->GetParent())
        {
            if (walk == ancestor)
            {
                leaving.push_back(entry);
                break;
            }
        }
    }
    // SetModal edits the list, so it is walked first.
    for (cGameObject* entry : leaving)
    {
        entry->SetModal(false);
    }
}

void cObjectManager::SetModalEntry(cGameObject* object, bool on)
{
    if (!alive)
    {
        return;
    }
    // Erasing first keeps each object in the list once and moves a repeated one to the top: with
    // A, B in the list, setting A again gives B, A.
    ErasePointer(modalList, object);
    if (on)
    {
        modalList.push_back(object);
    }
}

cGameObject* cObjectManager::GetInputModal() const
{
    for (auto entry = modalList.rbegin(); entry != modalList.rend(); ++entry)
    {
        // Read now rather than from the effective flags, which follow only
        // at the end of an update pass.
        const cGameObject* object = *entry;
        // Reaching the root means the entry and its ancestors below the root are visible and
        // enabled. A detached entry ends at null and is passed over; with A, B in the list and B
        // hidden, A is the answer.
        while (object != nullptr && object != &root && object->state.visible && object->state.enabled)
        {
            object = object->GetParent();
        }
        if (object == &root)
        {
            return *entry;
        }
    }
    return nullptr;
}

// Brings one subtree up to date at once instead of waiting for the next Update; unlike Update, it
// takes no lock itself.
void cObjectManager::UpdateTransforms(cGameObject* object)
{
    if (object != nullptr)
    {
        object->UpdateWorld(true, true);
    }
}

void cObjectManager::ResetSceneLights()
{
    for (SceneLight& entry : sceneLights)
    {
        entry.used = false;
    }
}

void cObjectManager::EnableSceneLights()
{
    for (SceneLight& entry : sceneLights)
    {
        if (entry.used)
        {
            // Called for a marked light whether or not it is on already. An unmarked one is
            // disabled only while it has a slot: slot 2 is given up, a negative slot is left
            // alone.
            entry.light->Enable();
        }
        else if (entry.light->slot >= 0)
        {
            entry.light->Disable();
        }
    }
}
