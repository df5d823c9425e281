#include "engine/source/scene/tree_order.h"

#include "engine/source/scene/game_object.h"

void cTreeOrder::Build()
{
    entries.clear();
    cores.clear();
    Add(top, 0);
    const size_t count = entries.size();
    ends.resize(count);
    parents.resize(count);
    for (size_t slot = 0; slot < count; ++slot)
    {
        ends[slot] = entries[slot].end;
        parents[slot] = entries[slot].parent;
    }
    passDown.resize(count);
    builtAt = top->childList->TreeChangeCount();
    built = true;
}

bool cTreeOrder::IsCurrent() const
{
    return built && builtAt == top->childList->TreeChangeCount();
}

void cTreeOrder::Add(cGameObject* object, uint32_t parent)
{
    const uint32_t slot = static_cast<uint32_t>(entries.size());
    entries.push_back({object, parent, 0, object->childList->ChangeCount()});
    cores.push_back(object->coreHandle.core);
    object->orderSlot = slot;
    for (cGameObject* child : object->childList->children)
    {
        Add(child, slot);
    }
    entries[slot].end = static_cast<uint32_t>(entries.size());
}
