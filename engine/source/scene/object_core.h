#pragma once

// What the frame walks read and write of every scene object: its flags, the
// graphic node and motion player pointers, the inherited colour, the world
// and local matrices. Each object takes one core from a shared pool when it
// is made and gives it back when it is destroyed; the object's public fields
// of the same names are references into it, so they are written as before.
// Cores sit side by side in the pool, in the order their objects were made
// (a scene file's objects in tree order), so a walk over thousands of
// objects streams through three dense cache lines each instead of picking
// lines out of objects scattered over the heap.

#include <cstdint>
#include <type_traits>
#include <utility>

#include "engine/source/math/matrix4.h"

class cGraphicNode;
class cMotionPlayer;
class cTreeOrder;

struct ObjectColor
{
    float red = 1.0f;
    float green = 1.0f;
    float blue = 1.0f;
    float alpha = 1.0f;
};

struct alignas(64) ObjectCore
{
    // The first line: all the update and collection walks read of an
    // object, and the world walk's flags.
    cGraphicNode* graphicNode = nullptr;
    // The object's own motion player; owned by its motion animator.
    cMotionPlayer* motionPlayer = nullptr;
    ObjectColor effectiveColor;
    int32_t sortKey = 0;
    // The object's.
    bool pendingDelete = false;
    bool customDraw = false;
    bool suppressDraw = false;
    // The state's.
    bool enabled = true;
    bool visible = true;
    bool effectivelyVisible = false;
    bool effectivelyEnabled = false;
    bool waitingForFirstUpdate = false;
    // The transform's.
    bool localDirty = true;
    bool colorDirty = true;
    bool boundsDirty = true;
    bool inverseValid = false;
    bool worldChanged = false;
    bool colorChanged = false;
    // Whether the object is of the base class itself (the walks do its
    // part in place), found out at the first walk that would call its hooks.
    enum class Kind : uint8_t
    {
        Unknown,
        Plain,
        Derived,
    };
    Kind kind = Kind::Unknown;
    // The object's slot in its tree's order (see tree_order.h), and that
    // order while the object is in it: a write of a walk field tells it.
    uint32_t orderSlot = 0;
    cTreeOrder* order = nullptr;

    // A line each.
    alignas(64) Matrix4 world;
    Matrix4 local;
};
static_assert(sizeof(ObjectCore) == 192, "one line of flags and one per matrix");

// The pool the cores come from. Any thread: loaders build objects too.
namespace object_core
{

// A core with every field at its default.
ObjectCore* Acquire();
void Release(ObjectCore* core);

// A change to a field that decides which objects the update and collection
// walks have something to do for (shown, waiting, deleted, drawn, the node
// and player pointers, an alpha crossing the drawing threshold): the order
// the core is in notes the object, so its lists are mended for that object
// alone. A core in no order has no lists to mend. No lock: a tree's objects
// are written on the thread that walks it (the main thread under the scene
// lock, or a loader thread for a tree it builds apart).
void NoteOrderedWrite(ObjectCore& core);
inline void NoteWalkWrite(ObjectCore& core)
{
    if (core.order != nullptr)
    {
        NoteOrderedWrite(core);
    }
}

} // namespace object_core

// A public field of an object that lives in its core and decides what the
// walks visit (`Field`, a member of ObjectCore): read like the field itself,
// and a write that changes the value is noted (object_core::NoteWalkWrite).
template <auto Field>
class cWalkField
{
public:
    using Value = std::remove_cvref_t<decltype(std::declval<ObjectCore&>().*Field)>;

    explicit cWalkField(ObjectCore& fieldCore) : core(fieldCore) {}
    // A copy would be a second name of the field, not its value: say the
    // type where one is wanted (a lambda's `-> bool`).
    cWalkField(const cWalkField&) = delete;

    cWalkField& operator=(Value written)
    {
        if (core.*Field != written)
        {
            core.*Field = written;
            object_core::NoteWalkWrite(core);
        }
        return *this;
    }
    // Takes the other field's value; the field stays the one it refers to.
    cWalkField& operator=(const cWalkField& other) { return *this = other.Get(); }

    operator Value() const { return core.*Field; }
    Value operator->() const { return core.*Field; }
    auto& operator*() const { return *(core.*Field); }
    Value Get() const { return core.*Field; }

private:
    ObjectCore& core;
};
