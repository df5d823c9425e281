#include "engine/source/scene/tree_order.h"

#include "engine/source/scene/game_object.h"

void cTreeOrder::Build()
{
    entries.clear();
    Add(top, 0);
    passDown.resize(entries.size());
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
    entries.push_back({object, object->coreHandle.core, parent, 0, object->childList->ChangeCount()});
    object->orderSlot = slot;
    for (cGameObject* child : object->childList->children)
    {
        Add(child, slot);
    }
    entries[slot].end = static_cast<uint32_t>(entries.size());
}
