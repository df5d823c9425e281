#include "engine/source/scene/tree_order.h"

#include "engine/source/scene/game_object.h"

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
    hints.swap(nextHints);
    passDown.resize(entries.size());
    builtAt = top->childList->TreeChangeCount();
    built = true;
}

bool cTreeOrder::IsCurrent() const
{
    return built && builtAt == top->childList->TreeChangeCount();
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
