#include "engine/source/scene/object_core.h"

#include <cstddef>
#include <mutex>
#include <new>
#include <vector>

namespace
{

// Cores are handed out from chunks of this many, one after the other; the
// ones given back are handed out again first, the last given back first,
// so a scene built after another is deleted takes the same places in turn.
constexpr size_t kChunkCores = 256;

struct Pool
{
    std::mutex lock;
    std::vector<ObjectCore*> chunks;
    std::vector<ObjectCore*> released;
    size_t usedInLast = kChunkCores;
};

// Never freed: objects may outlive static destruction order.
Pool& ThePool()
{
    static Pool* pool = new Pool;
    return *pool;
}

} // namespace

namespace object_core
{

ObjectCore* Acquire()
{
    Pool& pool = ThePool();
    void* place = nullptr;
    {
        const std::lock_guard<std::mutex> hold(pool.lock);
        if (!pool.released.empty())
        {
            place = pool.released.back();
            pool.released.pop_back();
        }
        else
        {
            if (pool.usedInLast == kChunkCores)
            {
                void* chunk =
                    ::operator new (sizeof(ObjectCore) * kChunkCores, std::align_val_t{alignof(ObjectCore)});
                pool.chunks.push_back(static_cast<ObjectCore*>(chunk));
                pool.usedInLast = 0;
            }
            place = pool.chunks.back() + pool.usedInLast;
            ++pool.usedInLast;
        }
    }
    return new (place) ObjectCore;
}

void Release(ObjectCore* core)
{
    if (core == nullptr)
    {
        return;
    }
    core->~ObjectCore();
    Pool& pool = ThePool();
    const std::lock_guard<std::mutex> hold(pool.lock);
    pool.released.push_back(core);
}

} // namespace object_core
