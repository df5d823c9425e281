#include "engine/source/scene/tree_order.h"

#include <algorithm>
#include <limits>

#include "engine/source/scene/game_object.h"

namespace
{

// The end mark of both lists: past every slot.
constexpr uint32_t kListEnd = std::numeric_limits<uint32_t>::max();
// No place in the order for a child.
constexpr uint32_t kNoSlot = std::numeric_limits<uint32_t>::max();

// Whether the update walk's step does more at the object than go on to its
// children: it is not a shown object of the base class with no node or
// player, neither waiting for its first update nor to be deleted. Bitwise,
// without branches: a build classifies every object it adds.
bool SomethingToUpdate(const ObjectCore& core)
{
    return (core.kind != ObjectCore::Kind::Plain) | !core.visible | core.pendingDelete |
           core.waitingForFirstUpdate | (core.graphicNode != nullptr) | (core.motionPlayer != nullptr);
}

// The same for the collection walk: something to enter in the list, or
// something that keeps its subtree out.
bool SomethingToCollect(const ObjectCore& core)
{
    return (core.kind != ObjectCore::Kind::Plain) | !core.visible | core.waitingForFirstUpdate |
           core.suppressDraw | (core.effectiveColor.alpha <= cGameObject::kMinimumAlpha) |
           (core.graphicNode != nullptr) | core.customDraw;
}

bool IsBelow(const cGameObject* object, const cGameObject* top)
{
    for (; object != nullptr; object = object->GetParent())
    {
        if (object == top)
        {
            return true;
        }
    }
    return false;
}

// Puts the slot into the sorted list or takes it out.
void SetListed(std::vector<uint32_t>& list, uint32_t slot, bool listed)
{
    const auto at = std::lower_bound(list.begin(), list.end() - 1, slot);
    const bool there = *at == slot;
    if (listed && !there)
    {
        list.insert(at, slot);
    }
    else if (!listed && there)
    {
        list.erase(at);
    }
}

} // namespace

namespace object_core
{

void NoteOrderedWrite(ObjectCore& core)
{
    core.order->NoteWrite(core);
}

} // namespace object_core

cTreeOrder::cTreeOrder(cGameObject* orderTop) : top(orderTop)
{
    deadCore.visible = false;
}

cTreeOrder::~cTreeOrder()
{
    Forget();
}

void cTreeOrder::Build()
{
    // Kept at the size of the last build: a tree that changes in every
    // frame does not grow the arrays again each time.
    objects.clear();
    cores.clear();
    ends.clear();
    parents.clear();
    nextHints.clear();
    Sink sink{objects, cores, ends, parents};
    Add<true>(sink, 0, top, 0);
    hints.swap(nextHints);
    passDown.resize(objects.size());
    current = true;
    deadSlots = 0;
    deadParents.clear();
    arrivals.clear();
    spliced = 0;
    // After the whole order, not object by object: the build has just
    // brought the cores' lines in, and a read in its middle waits for each.
    ListSlots();
}

void cTreeOrder::ReadyLists()
{
    if (activeWalks != 0)
    {
        return;
    }
    spliced = 0;
    if (!listsMade || listsStale)
    {
        ListSlots();
    }
    else if (!touched.empty())
    {
        MendLists();
    }
    listsAt = writes;
}

void cTreeOrder::ListSlots()
{
    updateSlots.clear();
    collectSlots.clear();
    const uint32_t count = static_cast<uint32_t>(cores.size());
    for (uint32_t slot = 0; slot < count; ++slot)
    {
        if (slot + kCorePrefetchAhead < count)
        {
            __builtin_prefetch(cores[slot + kCorePrefetchAhead]);
        }
        const ObjectCore& core = *cores[slot];
        if (SomethingToUpdate(core))
        {
            updateSlots.push_back(slot);
        }
        if (SomethingToCollect(core))
        {
            collectSlots.push_back(slot);
        }
    }
    updateSlots.push_back(kListEnd);
    collectSlots.push_back(kListEnd);
    listsMade = true;
    listsStale = false;
    touched.clear();
    listsAt = writes;
}

void cTreeOrder::MendLists()
{
    const uint32_t count = static_cast<uint32_t>(cores.size());
    for (ObjectCore* core : touched)
    {
        const uint32_t slot = core->orderSlot;
        if (core->order != this || slot >= count || cores[slot] != core)
        {
            continue;
        }
        SetListed(updateSlots, slot, SomethingToUpdate(*core));
        SetListed(collectSlots, slot, SomethingToCollect(*core));
    }
    touched.clear();
}

void cTreeOrder::NoteWrite(ObjectCore& core)
{
    ++writes;
    Touch(core);
}

void cTreeOrder::Touch(ObjectCore& core)
{
    if (!current || listsStale)
    {
        return;
    }
    // Each mend is a search and a move in the lists: past this many, one
    // pass over the cores costs less.
    if (touched.size() >= 64 + cores.size() / 16)
    {
        listsStale = true;
        touched.clear();
        return;
    }
    touched.push_back(&core);
}

void cTreeOrder::GiveUp()
{
    current = false;
    listsMade = false;
    touched.clear();
    arrivals.clear();
}

void cTreeOrder::Forget()
{
    if (current)
    {
        for (ObjectCore* core : cores)
        {
            if (core->order == this)
            {
                core->order = nullptr;
            }
        }
    }
    else
    {
        // The cores that left the tree since forgot the order then.
        ForgetBelow(top);
    }
    GiveUp();
}

void cTreeOrder::ForgetBelow(cGameObject* object)
{
    ObjectCore* core = object->coreHandle.core;
    if (core->order == this)
    {
        core->order = nullptr;
    }
    for (cGameObject* child : object->ownChildList.children)
    {
        ForgetBelow(child);
    }
}

bool cTreeOrder::Holds(const cGameObject* object) const
{
    const ObjectCore* core = object->coreHandle.core;
    const uint32_t slot = core->orderSlot;
    return core->order == this && slot < cores.size() && cores[slot] == core;
}

bool cTreeOrder::GoesOnAfter(const TreeWalkMark& mark, uint32_t slot) const
{
    const size_t takenOut = deadParents.size() - mark.takenOut;
    if (TreeChanges() - mark.changes != takenOut)
    {
        return false;
    }
    for (size_t index = mark.takenOut; index < deadParents.size(); ++index)
    {
        const uint32_t parentSlot = deadParents[index];
        if (parentSlot < slot && ends[parentSlot] > slot)
        {
            return false;
        }
    }
    return true;
}

bool cTreeOrder::Affords(size_t slots)
{
    spliced += slots;
    return spliced <= 2 * cores.size() + 1024;
}

// Reads of each object only its child list and its core, and writes the
// slot and the order into the core, so a build leaves the objects' lines
// clean.
template <bool kHinted>
void cTreeOrder::Add(Sink& sink, uint32_t base, cGameObject* object, uint32_t parent)
{
    const uint32_t slot = base + static_cast<uint32_t>(sink.cores.size());
    const cChildList& list = object->ownChildList;
    if constexpr (kHinted)
    {
        constexpr size_t kAhead = 16;
        const size_t hint = 2 * (slot + kAhead);
        if (hint + 1 < hints.size())
        {
            __builtin_prefetch(hints[hint]);
            __builtin_prefetch(hints[hint + 1]);
        }
        nextHints.push_back(&list);
        nextHints.push_back(list.children.data());
    }
    ObjectCore* core = object->coreHandle.core;
    sink.objects.push_back(object);
    sink.cores.push_back(core);
    sink.ends.push_back(0);
    sink.parents.push_back(parent);
    core->orderSlot = slot;
    core->order = this;
    for (cGameObject* child : list.children)
    {
        Add<kHinted>(sink, base, child, slot);
    }
    sink.ends[slot - base] = base + static_cast<uint32_t>(sink.cores.size());
}

void cTreeOrder::ChildAdded(cGameObject* parent, cGameObject* child)
{
    if (!current)
    {
        return;
    }
    if (activeWalks != 0)
    {
        arrivals.push_back(child);
        return;
    }
    SpliceIn(parent, child);
}

void cTreeOrder::SpliceIn(cGameObject* parent, cGameObject* child)
{
    if (deadSlots != 0)
    {
        DropDeadSlots();
    }
    const uint32_t at = Holds(parent) ? PlaceOf(parent, child) : kNoSlot;
    if (at == kNoSlot || !Affords(cores.size() - at))
    {
        GiveUp();
        return;
    }
    partObjects.clear();
    partCores.clear();
    partEnds.clear();
    partParents.clear();
    Sink part{partObjects, partCores, partEnds, partParents};
    Add<false>(part, at, child, parent->coreHandle.core->orderSlot);
    spliced += partCores.size();
    InsertPart(at, parent->coreHandle.core->orderSlot);
    if (listsMade && !listsStale)
    {
        const auto added = static_cast<uint32_t>(partCores.size());
        SpliceList(updateSlots, at, added, &SomethingToUpdate);
        SpliceList(collectSlots, at, added, &SomethingToCollect);
    }
}

uint32_t cTreeOrder::PlaceOf(const cGameObject* parent, const cGameObject* child) const
{
    // Before the subtree of the next sibling in the order (one that came in
    // during the walk too follows later), or last in its parent's.
    const std::vector<cGameObject*>& siblings = parent->ownChildList.children;
    if (siblings.back() == child)
    {
        return ends[parent->coreHandle.core->orderSlot];
    }
    auto next = std::find(siblings.begin(), siblings.end(), child);
    if (next == siblings.end())
    {
        return kNoSlot;
    }
    for (++next; next != siblings.end(); ++next)
    {
        if (Holds(*next))
        {
            return (*next)->coreHandle.core->orderSlot;
        }
    }
    return ends[parent->coreHandle.core->orderSlot];
}

void cTreeOrder::InsertPart(uint32_t at, uint32_t parentSlot)
{
    const auto count = static_cast<uint32_t>(cores.size());
    const auto added = static_cast<uint32_t>(partCores.size());
    objects.insert(objects.begin() + at, partObjects.begin(), partObjects.end());
    cores.insert(cores.begin() + at, partCores.begin(), partCores.end());
    ends.insert(ends.begin() + at, partEnds.begin(), partEnds.end());
    parents.insert(parents.begin() + at, partParents.begin(), partParents.end());
    passDown.resize(count + added);
    // The slots after it move on; its ancestors' subtrees take it in.
    for (uint32_t slot = at + added; slot < count + added; ++slot)
    {
        ends[slot] += added;
        if (parents[slot] >= at)
        {
            parents[slot] += added;
        }
        cores[slot]->orderSlot = slot;
    }
    for (uint32_t slot = parentSlot;; slot = parents[slot])
    {
        ends[slot] += added;
        if (slot == 0)
        {
            break;
        }
    }
}

void cTreeOrder::SpliceList(std::vector<uint32_t>& list, uint32_t at, uint32_t added,
                            bool (*something)(const ObjectCore&))
{
    const auto from = static_cast<size_t>(std::lower_bound(list.begin(), list.end() - 1, at) - list.begin());
    for (size_t index = from; index + 1 < list.size(); ++index)
    {
        list[index] += added;
    }
    size_t into = from;
    for (uint32_t slot = at; slot < at + added; ++slot)
    {
        if (something(*cores[slot]))
        {
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(into), slot);
            ++into;
        }
    }
}

void cTreeOrder::ChildRemoved(cGameObject* parent, cGameObject* child)
{
    if (!current)
    {
        ForgetBelow(child);
        return;
    }
    if (!arrivals.empty())
    {
        std::erase_if(arrivals, [child](const cGameObject* arrival) { return IsBelow(arrival, child); });
    }
    const uint32_t count = static_cast<uint32_t>(cores.size());
    const uint32_t slot = child->coreHandle.core->orderSlot;
    const bool held = Holds(child) && objects[parents[slot]] == parent;
    // While a walk runs, one not in the order came in meanwhile (or below
    // one that did), and leaves nothing to splice out.
    if (!held && activeWalks != 0)
    {
        return;
    }
    if (!held || (activeWalks == 0 && !Affords(count - slot)))
    {
        ForgetBelow(child);
        GiveUp();
        return;
    }
    const uint32_t end = ends[slot];
    for (uint32_t dead = slot; dead < end; ++dead)
    {
        if (cores[dead] != &deadCore)
        {
            cores[dead]->order = nullptr;
            cores[dead] = &deadCore;
            ++deadSlots;
        }
    }
    if (deadParents.empty() || slot < firstDead)
    {
        firstDead = slot;
    }
    deadParents.push_back(parents[slot]);
    if (!touched.empty())
    {
        std::erase_if(touched, [](const ObjectCore* gone) { return gone->order == nullptr; });
    }
    if (activeWalks == 0)
    {
        DropDeadSlots();
    }
}

void cTreeOrder::DropDeadSlots()
{
    if (!current)
    {
        deadSlots = 0;
        deadParents.clear();
        return;
    }
    // Slots before the first dead one stay; from there on each kept slot
    // moves down by the dead ones before it.
    const uint32_t count = static_cast<uint32_t>(cores.size());
    const uint32_t from = firstDead;
    remap.resize(count - from + 1);
    uint32_t kept = from;
    for (uint32_t slot = from; slot < count; ++slot)
    {
        remap[slot - from] = kept;
        kept += cores[slot] != &deadCore ? 1 : 0;
    }
    remap[count - from] = kept;
    const auto moved = [this, from](uint32_t slot) { return slot < from ? slot : remap[slot - from]; };
    // The lists first: they ask which slots are dead.
    if (listsMade && !listsStale)
    {
        for (std::vector<uint32_t>* list : {&updateSlots, &collectSlots})
        {
            const auto last = list->end() - 1;
            auto out = std::lower_bound(list->begin(), last, from);
            for (auto in = out; in != last; ++in)
            {
                if (cores[*in] != &deadCore)
                {
                    *out++ = remap[*in - from];
                }
            }
            list->erase(out, last);
        }
    }
    // The subtrees holding the first dead slot end earlier now; no other
    // slot before it has a subtree past it.
    for (uint32_t slot = parents[from];; slot = parents[slot])
    {
        ends[slot] = moved(ends[slot]);
        if (slot == 0)
        {
            break;
        }
    }
    uint32_t out = from;
    for (uint32_t slot = from; slot < count; ++slot)
    {
        ObjectCore* core = cores[slot];
        if (core == &deadCore)
        {
            continue;
        }
        objects[out] = objects[slot];
        cores[out] = core;
        ends[out] = moved(ends[slot]);
        parents[out] = moved(parents[slot]);
        core->orderSlot = out;
        ++out;
    }
    objects.resize(out);
    cores.resize(out);
    ends.resize(out);
    parents.resize(out);
    passDown.resize(out);
    deadParents.clear();
    deadSlots = 0;
}

void cTreeOrder::CatchUp()
{
    if (deadSlots != 0)
    {
        DropDeadSlots();
    }
    if (arrivals.empty())
    {
        return;
    }
    arrived.swap(arrivals);
    for (cGameObject* child : arrived)
    {
        // One whose parent is not in the order yet comes in with its parent's subtree.
        cGameObject* parent = child->GetParent();
        if (!current || Holds(child) || parent == nullptr || !Holds(parent))
        {
            continue;
        }
        SpliceIn(parent, child);
    }
    arrived.clear();
}
