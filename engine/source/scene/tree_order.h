#pragma once

// The objects of one tree in pre-order, in one array, for the frame walks:
// they step through it instead of recursing through every child list.
// Held by the tree's top object and built again, at the next walk from the
// top, after any insertion, removal or move anywhere in the tree (each of
// them counts on the top's child list). Never rebuilt while a walk over it
// runs: a walk that finds the tree changed finishes through the child
// lists, as the recursive walks do.

#include <cstdint>
#include <vector>

#include "engine/source/scene/object_core.h"

class cGameObject;

// How many slots ahead the walks over an order ask for a core's cache lines.
constexpr uint32_t kCorePrefetchAhead = 8;

struct TreeOrderEntry
{
    cGameObject* object = nullptr;
    // The object's child list's change count when the order was built:
    // while the order is current, the count now.
    uint32_t listChanges = 0;
};

class cTreeOrder
{
public:
    explicit cTreeOrder(cGameObject* orderTop) : top(orderTop) {}
    cTreeOrder(const cTreeOrder&) = delete;
    cTreeOrder& operator=(const cTreeOrder&) = delete;

    // The top's subtree, each object's slot stored in the object.
    void Build();
    // No change in the tree since it was built.
    bool IsCurrent() const;
    // Before a walk: the update and collection lists made again from the
    // cores when a walk field changed, or without the objects whose class
    // was found out and who have nothing to do. Not while a walk steps
    // through them.
    void ReadyLists();
    bool ListsCurrent() const { return !updateSlots.empty() && listsAt == object_core::WalkWrites(); }

    // Kept while a walk steps through the order: it is not rebuilt then.
    class WalkScope
    {
    public:
        explicit WalkScope(cTreeOrder& walked) : order(walked) { ++order.activeWalks; }
        ~WalkScope() { --order.activeWalks; }
        WalkScope(const WalkScope&) = delete;
        WalkScope& operator=(const WalkScope&) = delete;

    private:
        cTreeOrder& order;
    };

    cGameObject* const top;
    std::vector<TreeOrderEntry> entries;
    // The same slots, the parts every step of a walk reads, each in an
    // array of its own so a walk reads 12 bytes a slot: the objects' cores,
    // one past the last slot of their subtrees and their parents' slots
    // (the top's own slot for the top).
    std::vector<ObjectCore*> cores;
    std::vector<uint32_t> ends;
    std::vector<uint32_t> parents;
    // Per slot, what the world propagation passes down: matrix and colour
    // recomputed, effectively visible, effectively enabled.
    std::vector<uint8_t> passDown;
    // The slots the update and the collection walks have something to do
    // at, in order, each list ending in a slot past every other: those
    // walks pass over the rest. Made with the order and again from the
    // cores once a walk field changed (object_core::WalkWrites); current
    // while the count is still listsAt.
    std::vector<uint32_t> updateSlots;
    std::vector<uint32_t> collectSlots;
    uint32_t listsAt = 0;
    // Objects whose class the walks found out since the lists were made.
    uint32_t kindsFound = 0;
    uint32_t builtAt = 0;
    bool built = false;
    int activeWalks = 0;

private:
    void Add(cGameObject* object, uint32_t parent);
    void ListSlots();
    void TrimLists();

    // Per slot of the last build, where the object's child list and its
    // children's array were: a build asks for them some slots ahead, as
    // the tree is most likely as it was. Only asked for, never read: they
    // may be gone.
    std::vector<const void*> hints;
    std::vector<const void*> nextHints;
};
