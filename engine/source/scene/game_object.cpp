#include "engine/source/scene/game_object.h"

#include <algorithm>
#include <atomic>
#include <typeinfo>

#include "engine/source/core/critical_section.h"
#include "engine/source/core/string_utils.h"
#include "engine/source/directx/device/device_block.h"
#include "engine/source/directx/node/graphic_node.h"
#include "engine/source/log/log.h"
#include "engine/source/resource/scene/scene_node.h"
#include "engine/source/scene/animators.h"
#include "engine/source/scene/object_manager.h"
#include "engine/source/scene/tree_order.h"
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

// A flag the walks read, bound to a property: a script's write is counted.
class cWalkFlagProperty : public cProperty
{
public:
    explicit cWalkFlagProperty(cWalkField<&ObjectCore::visible>& flag) : field(flag) {}

    void Set(const std::string& text) override { field = IsTrueString(text); }
    void Get(std::string& output) const override { output = BoolToString(field); }

private:
    cWalkField<&ObjectCore::visible>& field;
};

// The top whose order a change of the object's list concerns: the walk
// does not tell the tree about objects below one it took out to delete.
cGameObject* TreeTopOf(cGameObject* object)
{
    while (object->GetParent() != nullptr && !object->childList->takenOut)
    {
        object = object->GetParent();
    }
    return object;
}

// Relaxed: a tick needs only be unique and after the ones its thread saw,
// and a tree handed to another thread goes through the scene lock.
std::atomic<uint64_t> gListChangeClock{0};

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

// An object of the base class itself: the ordered walks do its part of a
// walk in place. Any other class may override the hooks and is called.
// Asked only where the recursive walk would call the object's hook: a
// loader thread may still be constructing an object that is hidden or
// waiting for its first update. Kept in the core from then on: a made
// object's class does not change.
bool IsPlainObject(ObjectCore& core, const cGameObject& object)
{
    if (core.kind == ObjectCore::Kind::Unknown)
    {
        core.kind =
            typeid(object) == typeid(cGameObject) ? ObjectCore::Kind::Plain : ObjectCore::Kind::Derived;
    }
    return core.kind == ObjectCore::Kind::Plain;
}

// The same for the object at a slot of an order, read only when not known
// yet. An object of unknown class is in the order's lists; once known, the
// next walk may leave it out.
bool IsPlainAt(ObjectCore& core, cTreeOrder& order, uint32_t slot)
{
    if (core.kind == ObjectCore::Kind::Unknown)
    {
        order.NoteKindFound(core);
        return IsPlainObject(core, *order.objects[slot]);
    }
    return core.kind == ObjectCore::Kind::Plain;
}

// The bits of cTreeOrder::passDown.
constexpr uint8_t kMatrixChanged = 1;
constexpr uint8_t kColorChanged = 2;
constexpr uint8_t kVisible = 4;
constexpr uint8_t kEnabled = 8;
// Not passed down: the object's alpha crossed the drawing threshold, which
// the walk notes once it has ended (a count inside its loop slows it).
constexpr uint8_t kAlphaCrossed = 16;

// The slots an ordered update or collection walk visits, from a given one
// on: every slot in turn.
class cEverySlot
{
public:
    explicit cEverySlot(uint32_t from) : slot(from) {}

    // The next slot before `end` into `visited`, its core's first line
    // asked for some slots ahead; false past the last.
    bool Visit(ObjectCore* const* cores, uint32_t end, uint32_t& visited) const
    {
        if (slot >= end)
        {
            return false;
        }
        if (slot + kCorePrefetchAhead < end)
        {
            __builtin_prefetch(cores[slot + kCorePrefetchAhead]);
        }
        visited = slot;
        return true;
    }
    void Next() { ++slot; }
    void SkipTo(uint32_t past) { slot = past; }
    // Every slot is always right.
    static bool Stale() { return false; }

private:
    uint32_t slot;
};

// Only the slots of one of the order's lists: the others have nothing to
// do. Stale once a walk field of the order's cores changed since the list
// was mended; the walk then goes on over every slot from Resume(). Its
// steps are kept inline: called out of the walks' loops, they cost the
// loops registers.
class cListedSlots
{
public:
    cListedSlots(const std::vector<uint32_t>& list, uint32_t from, const cTreeOrder& listed)
        : at(std::lower_bound(list.data(), list.data() + list.size() - 1, from)),
          last(list.data() + list.size() - 1), resume(from), order(listed), writes(listed.listsAt)
    {
    }

    // The same over the list; false also once it went stale.
    [[gnu::always_inline]] bool Visit(ObjectCore* const* cores, uint32_t end, uint32_t& visited) const
    {
        if (Stale() || *at >= end)
        {
            return false;
        }
        if (at + kCorePrefetchAhead < last && at[kCorePrefetchAhead] < end)
        {
            __builtin_prefetch(cores[at[kCorePrefetchAhead]]);
        }
        visited = *at;
        return true;
    }
    [[gnu::always_inline]] void Next()
    {
        resume = *at + 1;
        ++at;
    }
    [[gnu::always_inline]] void SkipTo(uint32_t past)
    {
        resume = past;
        at = std::lower_bound(at, last, past);
    }
    bool Stale() const { return order.writes != writes; }
    uint32_t Resume() const { return resume; }

private:
    // The list ends in a slot past every other.
    const uint32_t* at;
    const uint32_t* last;
    uint32_t resume;
    const cTreeOrder& order;
    uint32_t writes;
};

// A walk's steps (false: the list went stale) from slot `from` on: over the
// slots of `list` while it is current, over every slot from where it went
// stale otherwise.
template <class Steps>
void StepThrough(const cTreeOrder& order, const std::vector<uint32_t>& list, uint32_t from,
                 const Steps& steps)
{
    if (order.ListsCurrent())
    {
        cListedSlots listed(list, from, order);
        if (steps(listed))
        {
            return;
        }
        from = listed.Resume();
    }
    cEverySlot every(from);
    steps(every);
}

// The world propagation all three, the world for writing.
void PrefetchPropagated(ObjectCore* const* cores, uint32_t slot, uint32_t end)
{
    if (slot + kCorePrefetchAhead < end)
    {
        const ObjectCore* ahead = cores[slot + kCorePrefetchAhead];
        __builtin_prefetch(ahead, 1);
        __builtin_prefetch(&ahead->world, 1);
        __builtin_prefetch(&ahead->local);
    }
}

// One object's part of the world propagation, on its core; the parent's
// core and effective flags come as arguments. Returns what it passes down
// to the children (the bits of cTreeOrder::passDown).
template <class OwnColor>
[[gnu::always_inline]] inline uint8_t
PropagateCore(ObjectCore& self, const OwnColor& ownColorOf, bool matrixChanged, bool colorChanged,
              const ObjectCore* above, bool aboveVisible, bool aboveEnabled)
{
    if (matrixChanged || self.localDirty)
    {
        if (above != nullptr)
        {
            self.local.Multiply(above->world, self.world);
        }
        else
        {
            self.world = self.local;
        }
        // The flags line is written only where a flag changes: in a frame
        // that moves everything again it stays clean.
        if (self.localDirty || self.inverseValid || !self.boundsDirty || !self.worldChanged)
        {
            self.localDirty = false;
            self.inverseValid = false;
            self.boundsDirty = true;
            self.worldChanged = true;
        }
        matrixChanged = true;
    }
    bool crossed = false;
    if (colorChanged || self.colorDirty)
    {
        const bool wasClear = self.effectiveColor.alpha <= cGameObject::kMinimumAlpha;
        const ObjectColor& ownColor = ownColorOf();
        if (above != nullptr)
        {
            const ObjectColor& inherited = above->effectiveColor;
            self.effectiveColor.red = std::min(inherited.red, ownColor.red);
            self.effectiveColor.green = std::min(inherited.green, ownColor.green);
            self.effectiveColor.blue = std::min(inherited.blue, ownColor.blue);
            self.effectiveColor.alpha = std::min(inherited.alpha, ownColor.alpha);
        }
        else
        {
            self.effectiveColor = ownColor;
        }
        crossed = wasClear != (self.effectiveColor.alpha <= cGameObject::kMinimumAlpha);
        self.colorDirty = false;
        self.colorChanged = true;
        colorChanged = true;
    }
    const bool visible = self.visible && aboveVisible;
    const bool enabled = self.enabled && aboveEnabled;
    // Written only when they change, so a clean pass leaves the line clean.
    if (self.effectivelyVisible != visible || self.effectivelyEnabled != enabled)
    {
        self.effectivelyVisible = visible;
        self.effectivelyEnabled = enabled;
    }
    return static_cast<uint8_t>((matrixChanged ? kMatrixChanged : 0) | (colorChanged ? kColorChanged : 0) |
                                (visible ? kVisible : 0) | (enabled ? kEnabled : 0) |
                                (crossed ? kAlphaCrossed : 0));
}

void NoteAlphaCrossed(uint8_t passed, ObjectCore& core)
{
    if ((passed & kAlphaCrossed) != 0)
    {
        object_core::NoteWalkWrite(core);
    }
}

} // namespace

void SortRenderList(RenderList& list)
{
    std::sort(list.begin(), list.end(),
              [](const RenderEntry& a, const RenderEntry& b)
              {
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

uint64_t cChildList::ChangeClock()
{
    return gListChangeClock.load(std::memory_order_relaxed);
}

void cChildList::NoteChange()
{
    ++changes;
    changedAt = gListChangeClock.fetch_add(1, std::memory_order_relaxed) + 1;
}

void cChildList::NoteAdded(cGameObject* child)
{
    NoteChange();
    cGameObject* top = TreeTopOf(owner);
    ++top->childList->treeChanges;
    if (top->treeOrder != nullptr)
    {
        top->treeOrder->ChildAdded(owner, child);
    }
}

void cChildList::NoteRemoved(cGameObject* child)
{
    NoteChange();
    cGameObject* top = TreeTopOf(owner);
    ++top->childList->treeChanges;
    if (top->treeOrder != nullptr)
    {
        top->treeOrder->ChildRemoved(owner, child);
    }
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
    // The owner's subtree joins or leaves a tree: an order it held as a
    // top is out of date either way.
    ++treeChanges;
    if (newParent != nullptr)
    {
        owner->DropTreeOrder();
    }
    if (parent != nullptr)
    {
        // Not there when the update walk took it out to delete it.
        cChildList* oldList = parent->childList;
        if (ErasePointer(oldList->children, owner))
        {
            oldList->NoteRemoved(owner);
        }
        owner->transform.parent = nullptr;
        parent = nullptr;
    }
    if (newParent != nullptr)
    {
        owner->transform.parent = &newParent->transform;
        parent = newParent;
        cChildList* newList = newParent->childList;
        if (std::find(newList->children.begin(), newList->children.end(), owner) == newList->children.end())
        {
            newList->children.push_back(owner);
            newList->NoteAdded(owner);
        }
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
    : sortKey(coreHandle.core->sortKey), pendingDelete(*coreHandle.core), customDraw(*coreHandle.core),
      suppressDraw(*coreHandle.core), graphicNode(*coreHandle.core), state(this, *coreHandle.core),
      childList(&ownChildList), onDeleteHandler(EventEntry(*this, "on_delete")),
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
    state.properties.Bind("visible", new cWalkFlagProperty(state.visible));
    state.properties.BindStringDelegates("uid", SharedPointer<cDelegate>(), UidSetter());
}

cGameObject::~cGameObject()
{
    // A script may hold the object's id: it goes stale now.
    ScriptObjectTable::Remove(this);
    RaiseEvent(onDeleteHandler, this);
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
    delete treeOrder;
    treeOrder = nullptr;
}

void cGameObject::OnCreated() {}

void cGameObject::PreInput() {}

bool cGameObject::HandleInput()
{
    RaiseEvent(onInputHandler, this);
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

void cGameObject::CollectRenderList(RenderList& list, cViewCamera* camera)
{
    if (!CollectSelf(list, camera, graphicNode != nullptr || customDraw) || ownChildList.children.empty())
    {
        return;
    }
    if (cTreeOrder* order = WalkableOrder())
    {
        CollectInOrder(*order, list, camera);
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

// The recursive walk's visits in the same order: a plain object's step is
// done here, any other object's CollectRenderList is called for its subtree.
// Only the slots of the order's list when it is current.
void cGameObject::CollectInOrder(cTreeOrder& order, RenderList& list, cViewCamera* camera)
{
    order.ReadyLists();
    const cTreeOrder::WalkScope scope(order);
    const uint32_t first = coreHandle.core->orderSlot;
    const uint32_t end = order.ends[first];
    TreeWalkMark mark = order.Mark();
    StepThrough(order, order.collectSlots, first + 1,
                [&](auto& slots) { return CollectSlots(order, slots, end, mark, list, camera); });
}

template <class Slots>
bool cGameObject::CollectSlots(cTreeOrder& order, Slots& slots, uint32_t end, TreeWalkMark& mark,
                               RenderList& list, cViewCamera* camera)
{
    ObjectCore* const* cores = order.cores.data();
    const uint32_t* ends = order.ends.data();
    uint32_t slot = 0;
    while (slots.Visit(cores, end, slot))
    {
        ObjectCore& core = *cores[slot];
        if (!core.visible || core.waitingForFirstUpdate)
        {
            slots.SkipTo(ends[slot]);
            continue;
        }
        if (!IsPlainAt(core, order, slot))
        {
            order.objects[slot]->CollectRenderList(list, camera);
            // A collection that changes the tree leaves the rest of the
            // frame's list out rather than reading objects that may be gone.
            if (order.TreeChanges() != mark.changes)
            {
                if (!order.GoesOnAfter(mark, slot))
                {
                    return true;
                }
                mark = order.Mark();
            }
            slots.SkipTo(ends[slot]);
            continue;
        }
        // CollectSelf on the core.
        if (core.suppressDraw || core.effectiveColor.alpha <= kMinimumAlpha)
        {
            slots.SkipTo(ends[slot]);
            continue;
        }
        if (core.graphicNode != nullptr || core.customDraw)
        {
            list.push_back({order.objects[slot], camera, core.sortKey, core.world._43,
                            static_cast<uint32_t>(list.size())});
        }
        slots.Next();
    }
    // A write in the last step leaves the slots after it to the walk over every slot.
    return !slots.Stale();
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
    if (ownChildList.children.empty())
    {
        return;
    }
    if (cTreeOrder* order = WalkableOrder())
    {
        UpdateInOrder(*order, dt);
        return;
    }
    UpdateChildrenFrom(0, ownChildList.ChangeCount(), dt);
}

void cGameObject::UpdateChildrenFrom(size_t position, uint32_t mark, float dt)
{
    cChildList& list = ownChildList;
    while (position < list.children.size())
    {
        cGameObject* child = list.children[position];
        if (child->pendingDelete)
        {
            // Taken out here, so the removal does not end the walk; what
            // its destructor's handlers change does. It still knows its
            // parent while its "on_delete" runs.
            list.children.erase(list.children.begin() + static_cast<std::ptrdiff_t>(position));
            list.NoteRemoved(child);
            mark = list.ChangeCount();
            child->ownChildList.takenOut = true;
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

// The recursive walk's visits in the same order while the tree stays as
// it is: a plain object's own step is done here, any other object's Update
// is called for its subtree, a child marked for deletion is deleted as its
// parent's loop would. A step that changed the tree hands the rest to
// ResumeUpdate. Only the slots of the order's list when it is current.
void cGameObject::UpdateInOrder(cTreeOrder& order, float dt)
{
    order.ReadyLists();
    const cTreeOrder::WalkScope scope(order);
    // Read once: a step may move this object into a tree whose order then
    // gives it another slot.
    const uint32_t first = coreHandle.core->orderSlot;
    const uint32_t end = order.ends[first];
    TreeWalkMark mark = order.Mark();
    StepThrough(order, order.updateSlots, first + 1,
                [&](auto& slots) { return UpdateSlots(order, slots, first, end, mark, dt); });
}

template <class Slots>
bool cGameObject::UpdateSlots(cTreeOrder& order, Slots& slots, uint32_t first, uint32_t end,
                              TreeWalkMark& mark, float dt)
{
    ObjectCore* const* cores = order.cores.data();
    const uint32_t* ends = order.ends.data();
    uint32_t slot = 0;
    while (slots.Visit(cores, end, slot))
    {
        ObjectCore& core = *cores[slot];
        if (core.pendingDelete)
        {
            if (!DeleteInOrder(order, first, slot, mark, dt))
            {
                return true;
            }
            // Its slots are dead now; the walk goes on after them.
            slots.SkipTo(ends[slot]);
            continue;
        }
        if (!core.visible)
        {
            slots.SkipTo(ends[slot]);
            continue;
        }
        if (!IsPlainAt(core, order, slot))
        {
            order.objects[slot]->Update(dt);
            if (order.TreeChanges() != mark.changes)
            {
                // Objects it deleted below itself (or after it, out of other
                // lists) end no loop of this walk.
                if (!order.GoesOnAfter(mark, slot))
                {
                    ResumeUpdate(order, first, slot, StopKind::AfterSubtree, mark.clock, dt);
                    return true;
                }
                mark = order.Mark();
            }
            slots.SkipTo(ends[slot]);
            continue;
        }
        // Written only when set, so a pass over shown objects leaves the line clean.
        if (core.waitingForFirstUpdate)
        {
            core.waitingForFirstUpdate = false;
            object_core::NoteWalkWrite(core);
        }
        bool stepped = false;
        if (core.graphicNode != nullptr)
        {
            core.graphicNode->Update(dt);
            stepped = true;
        }
        if (core.motionPlayer != nullptr && core.motionPlayer->IsPlaying())
        {
            core.motionPlayer->Update(dt);
            stepped = true;
        }
        if (stepped && order.TreeChanges() != mark.changes)
        {
            ResumeUpdate(order, first, slot, StopKind::AfterOwnStep, mark.clock, dt);
            return true;
        }
        slots.Next();
    }
    // A write in the last step leaves the slots after it to the walk over every slot.
    return !slots.Stale();
}

bool cGameObject::DeleteInOrder(cTreeOrder& order, uint32_t first, uint32_t slot, TreeWalkMark& mark,
                                float dt)
{
    const uint32_t parentSlot = order.parents[slot];
    cGameObject* child = order.objects[slot];
    cChildList& list = order.objects[parentSlot]->ownChildList;
    const auto where = std::find(list.children.begin(), list.children.end(), child);
    if (where == list.children.end())
    {
        ResumeUpdate(order, first, slot, StopKind::AtChild, mark.clock, dt);
        return false;
    }
    // As the parent's loop does (UpdateChildrenFrom): taken out, the loop's
    // mark taken again, then deleted. Taking it out leaves its slots dead.
    const size_t position = static_cast<size_t>(where - list.children.begin());
    list.children.erase(where);
    list.NoteRemoved(child);
    const TreeWalkMark taken = order.Mark();
    child->ownChildList.takenOut = true;
    delete child;
    if (order.TreeChanges() != taken.changes)
    {
        // Its destructor's handlers changed the tree.
        FinishLoops(order, first, parentSlot, position, taken.clock, dt);
        return false;
    }
    mark = taken;
    return true;
}

void cGameObject::ResumeUpdate(const cTreeOrder& order, uint32_t first, uint32_t slot, StopKind stop,
                               uint64_t since, float dt)
{
    cGameObject* child = order.objects[slot];
    if (stop == StopKind::AfterOwnStep)
    {
        // Its own loop starts from the list as the step left it.
        child->UpdateChildrenFrom(0, child->ownChildList.ChangeCount(), dt);
    }
    const uint32_t level = order.parents[slot];
    const std::vector<cGameObject*>& siblings = order.objects[level]->ownChildList.children;
    const size_t position =
        static_cast<size_t>(std::find(siblings.begin(), siblings.end(), child) - siblings.begin());
    FinishLoops(order, first, level, position + (stop == StopKind::AtChild ? 0 : 1), since, dt);
}

void cGameObject::FinishLoops(const cTreeOrder& order, uint32_t first, uint32_t level, size_t position,
                              uint64_t since, float dt)
{
    cGameObject* const* objects = order.objects.data();
    const uint32_t* parents = order.parents.data();
    for (;;)
    {
        cGameObject* owner = objects[level];
        // These loops are under way: what changed their lists before the
        // mark was the walk's own deletion of a child, which their loops
        // go on after. A loop whose list changed after it ends, as it would.
        cChildList& list = owner->ownChildList;
        if (!list.ChangedSince(since))
        {
            owner->UpdateChildrenFrom(position, list.ChangeCount(), dt);
        }
        if (level == first)
        {
            return;
        }
        level = parents[level];
        // Read only by a loop whose list is unchanged, which holds the owner.
        const std::vector<cGameObject*>& above = objects[level]->ownChildList.children;
        position = static_cast<size_t>(std::find(above.begin(), above.end(), owner) - above.begin()) + 1;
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
    const ObjectCore* above = parent != nullptr ? parent->coreHandle.core : nullptr;
    const bool aboveVisible = parent == nullptr || parent->state.effectivelyVisible;
    const bool aboveEnabled = parent == nullptr || parent->state.effectivelyEnabled;
    cTreeOrder* order = ownChildList.children.empty() ? nullptr : WalkableOrder();
    // Dead slots (a walk that took objects out is still running) have no
    // object to read a colour from.
    if (order == nullptr || order->deadSlots != 0)
    {
        PropagateWorld(matrixChanged, colorChanged, above, aboveVisible, aboveEnabled);
        return;
    }
    // Each object after its parent: what the parent passes down is in the
    // parent's slot by then.
    ObjectCore* const* cores = order->cores.data();
    const uint32_t* parents = order->parents.data();
    uint8_t* passDown = order->passDown.data();
    const uint32_t first = coreHandle.core->orderSlot;
    passDown[first] = PropagateCore(
        *coreHandle.core, [this]() -> const ObjectColor& { return transform.ownColor; }, matrixChanged,
        colorChanged, above, aboveVisible, aboveEnabled);
    uint8_t passedAny = passDown[first];
    const uint32_t end = order->ends[first];
    for (uint32_t slot = first + 1; slot < end; ++slot)
    {
        PrefetchPropagated(cores, slot, end);
        const uint32_t parentSlot = parents[slot];
        const uint8_t inherited = passDown[parentSlot];
        // The colour the object sets itself lies in the object: it is
        // read only when a colour changed.
        const auto ownColor = [order, slot]() -> const ObjectColor&
        { return order->objects[slot]->transform.ownColor; };
        passDown[slot] = PropagateCore(*cores[slot], ownColor, (inherited & kMatrixChanged) != 0,
                                       (inherited & kColorChanged) != 0, cores[parentSlot],
                                       (inherited & kVisible) != 0, (inherited & kEnabled) != 0);
        passedAny |= passDown[slot];
    }
    // Noted once the loop has ended: a note inside it slows every step.
    if ((passedAny & kAlphaCrossed) != 0)
    {
        for (uint32_t slot = first; slot < end; ++slot)
        {
            NoteAlphaCrossed(passDown[slot], *cores[slot]);
        }
    }
}

void cGameObject::PropagateWorld(bool matrixChanged, bool colorChanged, const ObjectCore* above,
                                 bool aboveVisible, bool aboveEnabled)
{
    const uint8_t passed = PropagateCore(
        *coreHandle.core, [this]() -> const ObjectColor& { return transform.ownColor; }, matrixChanged,
        colorChanged, above, aboveVisible, aboveEnabled);
    NoteAlphaCrossed(passed, *coreHandle.core);
    for (cGameObject* child : ownChildList.children)
    {
        child->PropagateWorld((passed & kMatrixChanged) != 0, (passed & kColorChanged) != 0, coreHandle.core,
                              (passed & kVisible) != 0, (passed & kEnabled) != 0);
    }
}

cTreeOrder* cGameObject::WalkableOrder()
{
    cGameObject* top = this;
    while (top->GetParent() != nullptr)
    {
        top = top->GetParent();
    }
    cTreeOrder* order = top->treeOrder;
    if (order != nullptr && order->IsCurrent())
    {
        const uint32_t slot = coreHandle.core->orderSlot;
        const bool placed = slot < order->cores.size() && order->cores[slot] == coreHandle.core;
        return placed ? order : nullptr;
    }
    // Only a walk from the top builds it, so objects added one by one, each
    // propagating its own world, do not rebuild it each time.
    if (top != this || (order != nullptr && order->activeWalks > 0))
    {
        return nullptr;
    }
    if (order == nullptr)
    {
        order = new cTreeOrder(this);
        treeOrder = order;
    }
    order->Build();
    return order;
}

void cGameObject::DropTreeOrder()
{
    if (treeOrder == nullptr)
    {
        return;
    }
    treeOrder->Forget();
    if (treeOrder->activeWalks == 0)
    {
        delete treeOrder;
        treeOrder = nullptr;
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
    list->NoteRemoved(this);
    if (toFront)
    {
        list->children.insert(list->children.begin(), this);
    }
    else
    {
        list->children.push_back(this);
    }
    list->NoteAdded(this);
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
    FireEvent(eventName, this);
}

void cGameObject::FireEvent(const std::string& eventName, cGameObject* argument)
{
    const auto entry = events.find(eventName);
    if (entry != events.end())
    {
        RaiseEvent(entry->second, argument);
    }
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
    ray.direction =
        TransformPoint(manager->mouseRayOrigin + manager->mouseRayDirection, inverse) - ray.origin;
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
