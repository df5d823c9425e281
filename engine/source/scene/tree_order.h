#pragma once

// The objects of one tree in pre-order, in one array, for the frame walks:
// they step through it instead of recursing through every child list.
// Held by the tree's top object and kept in step with the tree: each
// insertion, removal or move anywhere in it tells the order, which splices
// the subtree in or out where it lies. While a walk runs the arrays never
// move: a subtree taken out stays as dead slots the walks pass over, one put
// in waits; both are done when the last walk ends. More changes between two
// walks than a build costs leave the order out of date, built again at the
// next walk from the top. A walk that finds the tree changed finishes
// through the child lists, as the recursive walks do.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/source/scene/game_object.h"
#include "engine/source/scene/object_core.h"

// How many slots ahead the walks over an order ask for a core's cache lines.
constexpr uint32_t kCorePrefetchAhead = 8;

// Where a walk stands in its tree's changes: the count, how many subtrees
// walks had taken out of the order by then, and the child lists' clock
// (cChildList::ChangeClock). A walk goes on in order only past changes that
// touched no list it is walking, so a list it is walking changed since its
// loop began exactly when it changed after the walk's last mark.
struct TreeWalkMark
{
    uint32_t changes = 0;
    size_t takenOut = 0;
    uint64_t clock = 0;
};

class cTreeOrder
{
public:
    explicit cTreeOrder(cGameObject* orderTop);
    // No core is left naming the order.
    ~cTreeOrder();
    cTreeOrder(const cTreeOrder&) = delete;
    cTreeOrder& operator=(const cTreeOrder&) = delete;

    // The top's subtree, each object's slot and this order in its core.
    void Build();
    // The order is the tree's: nothing put in waits.
    bool IsCurrent() const { return current && arrivals.empty(); }
    // The changes anywhere in the tree: a walk notes the count before it
    // starts and finishes through the child lists once it moved.
    uint32_t TreeChanges() const { return top->childList->TreeChangeCount(); }
    TreeWalkMark Mark() const { return {TreeChanges(), deadParents.size(), cChildList::ChangeClock()}; }
    // After a hook of the object at the slot: whether a walk goes on in
    // order, as the tree changed since the mark only by subtrees taken out,
    // none of them from the list of an object the slot lies below. The
    // loops over the other lists they left start from those lists as they
    // are when the walk reaches them.
    bool GoesOnAfter(const TreeWalkMark& mark, uint32_t slot) const;
    // Before a walk from the top: the update and collection lists mended
    // for the objects whose walk fields changed or whose class was found
    // out, or made again from the cores. Not while a walk steps through them.
    void ReadyLists();
    bool ListsCurrent() const { return listsMade && listsAt == writes; }

    // What the child lists tell: `child` went into `parent`'s list (its
    // place there is read from the list) or out of it.
    void ChildAdded(cGameObject* parent, cGameObject* child);
    void ChildRemoved(cGameObject* parent, cGameObject* child);
    // The top joins another tree: the cores of its subtree forget the
    // order, which stays out of date.
    void Forget();
    // A walk field of the core changed: counts on `writes`, and the lists
    // are mended for it before the next walk.
    void NoteWrite(ObjectCore& core);
    // A walk found out the class of the core's object: it may leave the lists.
    void NoteKindFound(ObjectCore& core) { Touch(core); }

    // Kept while a walk steps through the order: it is neither built again
    // nor spliced then; what changed meanwhile is spliced when the last
    // walk ends.
    class WalkScope
    {
    public:
        explicit WalkScope(cTreeOrder& walked) : order(walked) { ++order.activeWalks; }
        ~WalkScope()
        {
            if (--order.activeWalks == 0)
            {
                order.CatchUp();
            }
        }
        WalkScope(const WalkScope&) = delete;
        WalkScope& operator=(const WalkScope&) = delete;

    private:
        cTreeOrder& order;
    };

    cGameObject* const top;
    // The object at each slot.
    std::vector<cGameObject*> objects;
    // The same slots, the parts every step of a walk reads, each in an
    // array of its own so a walk reads 12 bytes a slot: the objects' cores,
    // one past the last slot of their subtrees and their parents' slots
    // (the top's own slot for the top). A dead slot's core is deadCore.
    std::vector<ObjectCore*> cores;
    std::vector<uint32_t> ends;
    std::vector<uint32_t> parents;
    // Per slot, what the world propagation passes down: matrix and colour
    // recomputed, effectively visible, effectively enabled.
    std::vector<uint8_t> passDown;
    // The slots the update and the collection walks have something to do
    // at, in order, each list ending in a slot past every other: those
    // walks pass over the rest. Current while no walk field of the order's
    // cores changed since they were mended (`writes` is still `listsAt`).
    std::vector<uint32_t> updateSlots;
    std::vector<uint32_t> collectSlots;
    uint32_t writes = 0;
    uint32_t listsAt = 0;
    // Slots taken out while a walk ran.
    uint32_t deadSlots = 0;
    int activeWalks = 0;

private:
    // The object's subtree appended to the arrays, its slots numbered from
    // `base` on (the build asks for its hints, kHinted).
    struct Sink
    {
        std::vector<cGameObject*>& objects;
        std::vector<ObjectCore*>& cores;
        std::vector<uint32_t>& ends;
        std::vector<uint32_t>& parents;
    };
    template <bool kHinted>
    void Add(Sink& sink, uint32_t base, cGameObject* object, uint32_t parent);
    // The slots of both lists from the cores, all of them.
    void ListSlots();
    // The lists mended for the touched cores alone.
    void MendLists();
    void Touch(ObjectCore& core);
    // Out of date until the next build.
    void GiveUp();
    // The cores of the object's subtree that name this order forget it.
    void ForgetBelow(cGameObject* object);
    // Whether splicing `slots` more slots stays within what a build costs.
    bool Affords(size_t slots);
    // Whether the object is in the order, at the slot its core names.
    bool Holds(const cGameObject* object) const;
    // The child's subtree spliced in at its place among its siblings: the
    // place found, the subtree read into the part arrays, put in there and
    // both lists shifted.
    void SpliceIn(cGameObject* parent, cGameObject* child);
    // The slot the child's subtree goes in at, kNoSlot when the child is
    // not in the parent's list.
    uint32_t PlaceOf(const cGameObject* parent, const cGameObject* child) const;
    // The part arrays put in at the slot: the slots after them move on and
    // the ancestors' subtrees take them in.
    void InsertPart(uint32_t at, uint32_t parentSlot);
    // The list's slots from `at` on move on by `added`, and the new slots
    // `something` is true for go in.
    void SpliceList(std::vector<uint32_t>& list, uint32_t at, uint32_t added,
                    bool (*something)(const ObjectCore&));
    void DropDeadSlots();
    // After the last walk: the dead slots dropped, the waiting subtrees spliced in.
    void CatchUp();

    bool current = false;
    bool listsMade = false;
    // More cores touched than mending is worth: the lists are made again.
    bool listsStale = false;
    // Cores whose walk fields changed or whose class was found out.
    std::vector<ObjectCore*> touched;
    // Objects put into the tree while a walk ran, in that order; their
    // subtrees are read when they are spliced in.
    std::vector<cGameObject*> arrivals;
    std::vector<cGameObject*> arrived;
    // Slots moved by splices since the last walk from the top.
    size_t spliced = 0;
    // The parents' slots of the subtrees taken out while a walk ran (the
    // walks ask whether one is above them), and the first dead slot.
    std::vector<uint32_t> deadParents;
    uint32_t firstDead = 0;
    // Stands in for every dead slot's core: hidden, so the update and
    // collection walks skip the slot and the subtree's rest.
    ObjectCore deadCore;
    // Room reused by the splices.
    std::vector<cGameObject*> partObjects;
    std::vector<ObjectCore*> partCores;
    std::vector<uint32_t> partEnds;
    std::vector<uint32_t> partParents;
    std::vector<uint32_t> remap;

    // Per slot of the last build, where the object's child list and its
    // children's array were: a build asks for them some slots ahead, as
    // the tree is most likely as it was. Only asked for, never read: they
    // may be gone.
    std::vector<const void*> hints;
    std::vector<const void*> nextHints;
};
