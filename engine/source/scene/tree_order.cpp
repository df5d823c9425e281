#include "engine/source/scene/tree_order.h"

#include <algorithm>
#include <limits>

#include "engine/source/scene/game_object.h"

namespace
{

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

} // namespace

void cTreeOrder::Build()
{
    // Kept at the size of the last build: a tree that changes in every
    // frame does not grow the arrays again each time.
    entries.clear();
    cores.clear();
    ends.clear();
    parents.clear();
    nextHints.clear();
    Add(top, 0);
    // After the whole order, not object by object: the build has just
    // brought the cores' lines in, and a read in its middle waits for each.
    ListSlots();
    hints.swap(nextHints);
    passDown.resize(entries.size());
    builtAt = top->childList->TreeChangeCount();
    built = true;
}

bool cTreeOrder::IsCurrent() const
{
    return built && builtAt == top->childList->TreeChangeCount();
}

void cTreeOrder::ReadyLists()
{
    if (activeWalks != 0)
    {
        return;
    }
    if (!ListsCurrent())
    {
        ListSlots();
    }
    else if (kindsFound != 0)
    {
        TrimLists();
    }
}

void cTreeOrder::ListSlots()
{
    // Read first: a change made while the cores are read leaves the lists stale.
    const uint32_t writesAt = object_core::WalkWrites();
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
    updateSlots.push_back(std::numeric_limits<uint32_t>::max());
    collectSlots.push_back(std::numeric_limits<uint32_t>::max());
    listsAt = writesAt;
    kindsFound = 0;
}

// Nothing else changed since the lists were made: only the slots in them
// can have nothing to do now.
void cTreeOrder::TrimLists()
{
    const auto keep = [this](std::vector<uint32_t>& list, bool (*something)(const ObjectCore&))
    {
        // The last is the end mark.
        const auto last = list.end() - 1;
        const auto kept = std::remove_if(
            list.begin(), last, [this, something](uint32_t slot) { return !something(*cores[slot]); });
        list.erase(kept, last);
    };
    keep(updateSlots, &SomethingToUpdate);
    keep(collectSlots, &SomethingToCollect);
    kindsFound = 0;
}

// Reads of each object only its child list and its core, and writes the
// slot into the core, so a build leaves the objects' lines clean.
void cTreeOrder::Add(cGameObject* object, uint32_t parent)
{
    const uint32_t slot = static_cast<uint32_t>(entries.size());
    constexpr size_t kAhead = 16;
    const size_t hint = 2 * (slot + kAhead);
    if (hint + 1 < hints.size())
    {
        __builtin_prefetch(hints[hint]);
        __builtin_prefetch(hints[hint + 1]);
    }
    const cChildList& list = object->ownChildList;
    nextHints.push_back(&list);
    nextHints.push_back(list.children.data());
    ObjectCore* core = object->coreHandle.core;
    entries.push_back({object, list.ChangeCount()});
    cores.push_back(core);
    ends.push_back(0);
    parents.push_back(parent);
    core->orderSlot = slot;
    for (cGameObject* child : list.children)
    {
        Add(child, slot);
    }
    ends[slot] = static_cast<uint32_t>(entries.size());
}
