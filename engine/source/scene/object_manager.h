#pragma once

// The scene's owner: the root object and the default camera "camera" under
// which the game hangs its screens, the object factory, the attach queue
// through which a loader thread hands finished trees over, the modal list,
// the render list, the world mouse ray, the scene lights and the one scene
// lock every pass runs under.

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/source/core/critical_section.h"
#include "engine/source/core/delegate.h"
#include "engine/source/core/shared_pointer.h"
#include "engine/source/core/singleton.h"
#include "engine/source/math/vector3.h"
#include "engine/source/resource/scene/scene_node.h"
#include "engine/source/scene/game_object.h"

class cCameraObject;
class cDirectXLight;

using ObjectCreator = cGameObject* (*)(SceneNode* description, cGameObject* parent);

// The creation function of a class whose constructor takes (name, parent).
template <class T>
cGameObject* CreateSceneObject(SceneNode* description, cGameObject* parent)
{
    return new T(description != nullptr ? description->name : std::string(), parent);
}

// Also the type table scene descriptions are read and written with. It starts
// empty: the engine's types come from RegisterEngineObjectTypes
// (engine/source/object_types), the game's after them.
class cObjectFactory : public cObjectTypeTable
{
public:
    // The first registration of a name wins; a later one changes nothing.
    void Register(const std::string& typeName, ObjectCreator creator);
    // -1 for an unknown name.
    int32_t GetObjectTypeId(const std::string& typeName) const override;
    // "" for an id no name has.
    std::string GetObjectTypeName(int32_t id) const override;
    // Null for an id out of range or a type whose class is not built.
    cGameObject* Create(int id, SceneNode* description, cGameObject* parent) const;
    size_t GetTypeCount() const { return creators.size(); }

    std::vector<ObjectCreator> creators;
    std::map<std::string, int> typeIds;
};

struct SceneLight
{
    cDirectXLight* light = nullptr;
    bool used = false;
};

struct AttachEntry
{
    cGameObject* child = nullptr;
    cGameObject* parent = nullptr;
    SharedPointer<cDelegate> completion;
};

class cObjectManager : public cSingletonOf<cObjectManager>
{
public:
    ~cObjectManager() override;

    // The three passes, in the game's frame order; main thread only.
    void ProcessInput();
    void Update(float dt);
    void Render();
    // Collects, sorts and draws a subtree.
    void DrawList(cGameObject* subtreeRoot, RenderList& list, cViewCamera* viewCamera);

    // Any thread: the next update pass attaches the child, then invokes the
    // completion (which may be empty) with it.
    void QueueAttach(cGameObject* child, cGameObject* parent, const SharedPointer<cDelegate>& completion);
    // On: the object becomes the newest (active) entry; off: it leaves.
    void SetModalEntry(cGameObject* object, bool on);
    // Takes the modality from every entry below the ancestor (not the
    // ancestor itself) that `keep` does not keep; a null `keep` keeps none.
    void DropModalsBelow(const cGameObject* ancestor, bool (*keep)(const cGameObject* entry));
    cGameObject* GetActiveModal() const { return modalList.empty() ? nullptr : modalList.back(); }
    // The newest entry that can take input: it and every object above it up
    // to the root visible and enabled. An entry hidden, disabled or taken
    // out of the tree without leaving the list blocks nothing. Null when
    // there is none.
    cGameObject* GetInputModal() const;
    // World matrices, colours and effective flags of the subtree, now.
    void UpdateTransforms(cGameObject* object);

    // Only lights whose objects were collected this frame light it.
    void ResetSceneLights();
    void EnableSceneLights();

    std::vector<SceneLight> sceneLights;
    cCriticalSection sceneLock;
    cObjectFactory factory;
    std::vector<AttachEntry> attachQueue;
    cGameObject root{"root", nullptr};
    cCameraObject* camera = nullptr;
    Vector3 mouseRayOrigin;
    Vector3 mouseRayDirection;
    std::vector<cGameObject*> modalList;
    RenderList renderList;
    bool lightingAtFrameStart = false;
    // Cleared by each input pass; a control that handled a click sets it
    // and the rest of the pass is skipped.
    static inline bool inputConsumed = false;

    static constexpr size_t kRenderListReserve = 50000;

private:
    friend class cSingletonOf<cObjectManager>;
    cObjectManager();

    void RegisterResourceTypes();

    // Cleared first thing in the destructor, so objects destroyed during
    // shut-down skip the modal list.
    std::atomic<bool> alive{false};
};
