#pragma once

// The base of everything in the scene: plain objects, cameras, controls,
// windows, buildings, walkers. An object owns its children, keeps a
// transform and an inherited colour, named properties and named events, an
// optional graphic node and two animators, and offers the hooks the object
// manager's input, update and render passes call.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/source/core/delegate.h"
#include "engine/source/core/property_table.h"
#include "engine/source/core/shared_pointer.h"
#include "engine/source/directx/device/view_camera.h"
#include "engine/source/math/bounding_box.h"
#include "engine/source/math/matrix4.h"
#include "engine/source/math/vector3.h"
#include "engine/source/scene/animators.h"
#include "engine/source/scene/object_core.h"

class cGameObject;
class cGraphicNode;
class cTreeOrder;
struct SceneNode;
struct TreeWalkMark;

// One entry of a render list: the object and the view camera in force for
// it. The sort key, the world depth and the collection order are taken at
// collection so the sort reads no object; the order makes equal entries
// keep tree order instead of flickering between frames.
struct RenderEntry
{
    cGameObject* object = nullptr;
    cViewCamera* camera = nullptr;
    int32_t sortKey = 0;
    float depth = 0.0f;
    uint32_t order = 0;
};
using RenderList = std::vector<RenderEntry>;

// Ascending sort key; for equal keys the deeper object first.
void SortRenderList(RenderList& list);

class cChildList
{
public:
    explicit cChildList(cGameObject* listOwner) : owner(listOwner) {}
    // Deletes the children still in the list.
    virtual ~cChildList();

    // Deletes the children, the last one first; each one's destructor takes
    // it out of the vector.
    void DeleteChildren();
    cChildList(const cChildList&) = delete;
    cChildList& operator=(const cChildList&) = delete;

    cGameObject* FindChild(std::string_view childName) const;
    // Names separated by "/"; the first child of a name is followed, with
    // no backtracking to a later sibling of the same name.
    cGameObject* FindByPath(std::string_view path) const;
    // Depth first, each child before its own subtree.
    cGameObject* FindDescendant(std::string_view childName) const;
    // prefix + first, prefix + (first + 1), ... until one is missing.
    void CollectNumbered(std::vector<cGameObject*>& out, const std::string& prefix, int first) const;
    // One entry per name, null for a missing one.
    void FindChildren(std::vector<cGameObject*>& out, const std::vector<std::string>& names) const;
    cGameObject* FindByProperty(const std::string& propertyName, const std::string& text) const;

    // Moves the owner under `newParent` (null detaches). A parent inside the
    // owner's own subtree is refused with a log line.
    void SetParent(cGameObject* newParent, bool keepWorld);

    // Every insertion, removal or move counts. A walk notes the count
    // before it starts and stops when it differs after a child: the vector
    // may have been changed under it. A count rather than a flag, so a walk
    // nested inside a handler cannot hide a change from the walk outside.
    uint32_t ChangeCount() const { return changes; }
    bool IsUnchangedSince(uint32_t mark) const { return changes == mark; }
    // After `child` went into the vector or out of it: counts here and on
    // the list of the tree's top object, and tells the tree's order.
    void NoteAdded(cGameObject* child);
    void NoteRemoved(cGameObject* child);
    // While the owner is the top of its tree: the changes anywhere in it,
    // and the owner's own moves.
    uint32_t TreeChangeCount() const { return treeChanges; }
    // Every insertion, removal or move in any list ticks one clock, and the
    // list keeps the tick of its last change: a walk that notes the clock
    // tells which lists changed since, whatever tree they were in.
    static uint64_t ChangeClock();
    bool ChangedSince(uint64_t tick) const { return changedAt > tick; }

    cGameObject* parent = nullptr;
    cGameObject* owner;
    std::vector<cGameObject*> children;
    // Set once the update walk has taken the owner out of its parent's list
    // to delete it: it still names its parent while its "on_delete" runs,
    // but what changes below it from then on is no change of that tree.
    bool takenOut = false;

private:
    void NoteChange();

    uint32_t changes = 0;
    uint32_t treeChanges = 0;
    uint64_t changedAt = 0;
};

class cObjectState
{
public:
    cObjectState(cGameObject* stateOwner, ObjectCore& core)
        : owner(stateOwner), enabled(core.enabled), visible(core),
          effectivelyVisible(core.effectivelyVisible), effectivelyEnabled(core.effectivelyEnabled),
          waitingForFirstUpdate(core)
    {
    }
    virtual ~cObjectState() = default;
    cObjectState(const cObjectState&) = delete;
    cObjectState& operator=(const cObjectState&) = delete;

    void SetProperty(const std::string& name, const std::string& text);
    // "" for an unknown name.
    std::string GetProperty(const std::string& name);
    void SetPropertyString(const std::string& name, std::u16string_view text);
    // Stores the flag and tells the owner; the effective flag follows at
    // the next world propagation.
    void SetEnabled(bool on);

    // The flags live in the owner's core.
    cGameObject* owner;
    bool& enabled;
    cWalkField<&ObjectCore::visible> visible;
    bool& effectivelyVisible;
    bool& effectivelyEnabled;
    // Set while an object just shown has not been updated yet: it takes no
    // input and is not drawn.
    cWalkField<&ObjectCore::waitingForFirstUpdate> waitingForFirstUpdate;
    cPropertyTable properties;
};

class cTransform
{
public:
    explicit cTransform(ObjectCore& core)
        : localDirty(core.localDirty), colorDirty(core.colorDirty), boundsDirty(core.boundsDirty),
          inverseValid(core.inverseValid), worldChanged(core.worldChanged), colorChanged(core.colorChanged),
          effectiveColor(core.effectiveColor), world(core.world), local(core.local)
    {
    }
    virtual ~cTransform() = default;
    cTransform(const cTransform&) = delete;
    cTransform& operator=(const cTransform&) = delete;

    // Makes the world matrix the given one by recomputing the local one.
    void SetWorldMatrix(const Matrix4& matrix);
    const Matrix4& GetInverseWorld();
    // The local box through the world matrix.
    void UpdateBounds();

    void SetLocalMatrix(const Matrix4& matrix)
    {
        local = matrix;
        localDirty = true;
    }
    void SetOwnColor(const ObjectColor& color)
    {
        ownColor = color;
        colorDirty = true;
        ++colorWrites;
    }
    // The world translation's z: the depth the render sort uses.
    float GetDepth() const { return world._43; }

    // What the world propagation reads and writes lives in the owner's core.
    cTransform* parent = nullptr;
    bool& localDirty;
    bool& colorDirty;
    bool& boundsDirty;
    bool& inverseValid;
    // Marks for consumers that cache what follows from the world matrix or
    // the colour; they read and clear them.
    bool& worldChanged;
    bool& colorChanged;
    // Counts SetOwnColor calls, for those that must see a write of the same value.
    uint32_t colorWrites = 0;
    ObjectColor ownColor;
    ObjectColor& effectiveColor;
    Matrix4& world;
    Matrix4& local;
    BoundingBox worldBounds;
    BoundingBox localBounds;
    Matrix4 inverseWorld;
};

class cGameObject
{
public:
    cGameObject(const std::string& objectName, cGameObject* parent);

    // Hooks, in this order.
    virtual void OnCreated();
    // Every object the input pass reaches, even while input is blocked.
    virtual void PreInput();
    // Fires "on_input"; true blocks the descendants' HandleInput.
    virtual bool HandleInput();
    virtual void OnEnableChanged();
    virtual void SetModel(const char* modelName);
    virtual const char* GetTypeName() const;
    virtual ~cGameObject();
    virtual void Draw();
    virtual void CollectRenderList(RenderList& list, cViewCamera* camera);
    // At or below it an object and its subtree are not collected for drawing.
    static constexpr float kMinimumAlpha = 0.0001f;
    virtual void Update(float dt);
    // The subtree in list order, without sorting (render targets).
    virtual void DrawImmediate();
    virtual void CompleteLoading();

    cGameObject(const cGameObject&) = delete;
    cGameObject& operator=(const cGameObject&) = delete;

    // Builds the object from its description: model, animation speeds,
    // matrix and colour, motion and clips, properties, then the children
    // (those whose shader requirement fits, through the factory), then
    // OnCreated. The caller has given the object its name; the node's own
    // name, flags and shader requirement are the caller's business.
    void BuildFromScene(const SceneNode& node);

    // The input walk of the object manager's input pass.
    void DispatchInput(bool blocked);
    // Recomputes what changed: world matrices, colours, effective flags.
    void UpdateWorld(bool matrixChanged, bool colorChanged);

    // Within the parent's list: to the front or to the end.
    void Reorder(bool toFront);
    // The parent's next update deletes the object; marking twice deletes once.
    void MarkForDelete();
    // On the object and every descendant.
    void SetSortKey(int32_t key);
    void SetModal(bool on);

    void SetEventHandler(const std::string& eventName, const SharedPointer<cDelegate>& handler);
    // Raises the named event with the object, or with the argument given.
    void FireEvent(const std::string& eventName);
    void FireEvent(const std::string& eventName, cGameObject* argument);
    // Binds the handler to the event of the object at the "/"-separated
    // child path, or of the first descendant of that name; nothing when
    // there is none.
    void BindChildEvent(std::string_view path, const std::string& eventName,
                        const SharedPointer<cDelegate>& handler);
    void BindDescendantEvent(std::string_view childName, const std::string& eventName,
                             const SharedPointer<cDelegate>& handler);

    // The object manager's world mouse ray in this object's local space.
    CameraRay GetMouseRay();
    bool HitTestMouse();
    bool NodeHitTest(const CameraRay& localRay);

    cGameObject* GetParent() const { return childList->parent; }
    const std::vector<cGameObject*>& GetChildren() const { return childList->children; }
    const std::string& GetName() const { return name; }
    bool IsMarkedForDelete() const { return pendingDelete; }
    // "root/camera/menu": the names from the topmost ancestor down.
    std::string GetPath() const;

private:
    // The object's core, given back after every member is gone (the
    // members' destructors may still read it).
    class CoreHandle
    {
    public:
        CoreHandle() : core(object_core::Acquire()) {}
        ~CoreHandle() { object_core::Release(core); }
        CoreHandle(const CoreHandle&) = delete;
        CoreHandle& operator=(const CoreHandle&) = delete;

        ObjectCore* const core;
    };
    CoreHandle coreHandle;

public:
    // What the frame walks read of every object lives in its core (see
    // object_core.h): these and the state's and transform's flags,
    // colours and matrices are references into it.
    int32_t& sortKey;
    cWalkField<&ObjectCore::pendingDelete> pendingDelete;
    // Enters the render list without a graphic node.
    cWalkField<&ObjectCore::customDraw> customDraw;
    // Neither drawn nor collected, subtree included.
    cWalkField<&ObjectCore::suppressDraw> suppressDraw;
    bool lightRec = false;
    cWalkField<&ObjectCore::graphicNode> graphicNode;
    cObjectState state;

private:
    // The storage behind motionAnimator and childList, in the object itself.
    cMotionAnimator ownMotionAnimator{this, *coreHandle.core};

public:
    cTransform transform{*coreHandle.core};

private:
    cChildList ownChildList{this};

public:
    // Always the object's own list.
    cChildList* const childList;
    std::string name;
    std::map<std::string, SharedPointer<cDelegate>, std::less<>> events;
    SharedPointer<cDelegate>& onDeleteHandler;
    SharedPointer<cDelegate>& onInputHandler;
    cModelAnimator* modelAnimator;
    cMotionAnimator* motionAnimator;

protected:
    // Replaces the graphic node (owned); the old one is deleted.
    void SetGraphicNode(cGraphicNode* node);
    // The object's own step of collecting: false, collecting nothing, when
    // drawing is suppressed or the alpha is at most kMinimumAlpha; otherwise
    // the object is appended when it draws anything.
    bool CollectSelf(RenderList& list, cViewCamera* camera, bool draws)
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

private:
    friend class cChildList;
    friend class cTreeOrder;

    // The recursive world propagation, the parent's core and effective
    // flags given.
    void PropagateWorld(bool matrixChanged, bool colorChanged, const ObjectCore* above, bool aboveVisible,
                        bool aboveEnabled);
    // The tree's order with this object in it, when it is current; built
    // again first when this object is the top and no walk uses it. Null
    // otherwise: the walk then recurses through the child lists.
    cTreeOrder* WalkableOrder();
    void DropTreeOrder();
    // The update walk's loop over the children from `position` on, `mark`
    // the list's change count it started from.
    void UpdateChildrenFrom(size_t position, uint32_t mark, float dt);
    void UpdateInOrder(cTreeOrder& order, float dt);
    // Finishes an ordered update walk from slot `first` that stopped at
    // `slot`: the loops of the objects from there up to the first continue
    // through the child lists, each as far as it would have.
    enum class StopKind : uint8_t
    {
        // Before the child at the slot (to be deleted) was visited.
        AtChild,
        // After the object at the slot made its own step; its children wait.
        AfterOwnStep,
        // After the object at the slot and its subtree.
        AfterSubtree,
    };
    // `since` is the change clock at the walk's last mark: a loop whose list
    // changed after it ends, as it would have.
    void ResumeUpdate(const cTreeOrder& order, uint32_t first, uint32_t slot, StopKind stop, uint64_t since,
                      float dt);
    // The loops of the objects from the one at slot `level` up to `first`
    // go on through the child lists: the one at `level` from `position`.
    void FinishLoops(const cTreeOrder& order, uint32_t first, uint32_t level, size_t position, uint64_t since,
                     float dt);
    // The ordered update walk from slot `first` deletes the child marked at
    // `slot`; true when the walk goes on in order after it (`mark` then
    // where the tree's changes stand with the child gone), false when it
    // finished through the child lists.
    bool DeleteInOrder(cTreeOrder& order, uint32_t first, uint32_t slot, TreeWalkMark& mark, float dt);
    void CollectInOrder(cTreeOrder& order, RenderList& list, cViewCamera* camera);
    // The ordered walks' steps over the slots `slots` gives, up to `end`,
    // `mark` where the tree's changes stand as they go on in order: false
    // when its list went stale (the walk goes on over every slot).
    template <class Slots>
    bool UpdateSlots(cTreeOrder& order, Slots& slots, uint32_t first, uint32_t end, TreeWalkMark& mark,
                     float dt);
    template <class Slots>
    bool CollectSlots(cTreeOrder& order, Slots& slots, uint32_t end, TreeWalkMark& mark, RenderList& list,
                      cViewCamera* camera);

    cModelAnimator ownModelAnimator{this};
    // The order itself while this is the top (the slot in it is in the core).
    cTreeOrder* treeOrder = nullptr;
};
