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

#include "engine/source/math/matrix4.h"

class cGraphicNode;
class cMotionPlayer;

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
    // The object's slot in its tree's order (see tree_order.h).
    uint32_t orderSlot = 0;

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

} // namespace object_core
