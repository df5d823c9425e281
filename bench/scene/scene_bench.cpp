// Update + UpdateWorld + CollectRenderList + sort over a tree of 1 000 or
// 10 000 objects of mixed depth, a tenth with graphic nodes, every world
// matrix recomputed, against a flat loop doing the same products and the
// same sort over arrays. Both sides run in every iteration, each timed on
// the thread's processor clock; the counter "ratio" is tree time over flat
// time.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/thread_clock.h"
#include "engine/source/directx/node/graphic_node.h"
#include "engine/source/math/matrix4.h"
#include "engine/source/scene/game_object.h"

namespace
{

constexpr int kMostObjects = 10000;
constexpr int kNodeEvery = 10;
// Screens, windows, panels, controls and their parts: at most this deep.
constexpr int kMaxDepth = 10;

// The parent of each object: one made before it (so a smaller scene is a
// prefix of a larger one), picked by a hash, moved up
// while it is too deep, so depths from 1 to kMaxDepth mix.
const std::vector<int>& Parents()
{
    static const std::vector<int> parents = []
    {
        std::vector<int> result(kMostObjects, 0);
        std::vector<int> depth(kMostObjects, 0);
        for (int i = 1; i < kMostObjects; ++i)
        {
            const uint32_t hash = static_cast<uint32_t>(i) * 2654435761u;
            // Mostly near the object before, as a scene file lists them.
            int parent =
                (hash >> 7) % 4 != 0 ? i - 1 : static_cast<int>((hash >> 9) % static_cast<uint32_t>(i));
            while (depth[static_cast<size_t>(parent)] >= kMaxDepth)
            {
                parent = result[static_cast<size_t>(parent)];
            }
            result[static_cast<size_t>(i)] = parent;
            depth[static_cast<size_t>(i)] = depth[static_cast<size_t>(parent)] + 1;
        }
        return result;
    }();
    return parents;
}

int ParentOf(int index)
{
    return Parents()[static_cast<size_t>(index)];
}

Matrix4 LocalOf(int index)
{
    Matrix4 turn;
    turn.SetRotationZ(0.001f * static_cast<float>(index % 13));
    turn._41 = static_cast<float>(index % 7);
    turn._42 = static_cast<float>(index % 5);
    turn._43 = static_cast<float>((index * 37) % 100) * 0.01f;
    return turn;
}

int SortKeyOf(int index)
{
    return index % 3;
}

struct Scene
{
    explicit Scene(int count)
    {
        objects.reserve(static_cast<size_t>(count));
        objects.push_back(root.get());
        for (int i = 1; i < count; ++i)
        {
            cGameObject* object = new cGameObject("o", objects[static_cast<size_t>(ParentOf(i))]);
            object->transform.SetLocalMatrix(LocalOf(i));
            object->sortKey = SortKeyOf(i);
            if (i % kNodeEvery == 0)
            {
                object->graphicNode = new cDefaultGraphicNode(object);
            }
            objects.push_back(object);
        }
        list.reserve(static_cast<size_t>(count));
    }

    void Frame()
    {
        // Every product, as when the root moves.
        root->transform.localDirty = true;
        root->Update(1.0f / 60.0f);
        root->UpdateWorld(false, false);
        list.clear();
        root->CollectRenderList(list, nullptr);
        SortRenderList(list);
    }

    std::unique_ptr<cGameObject> root = std::make_unique<cGameObject>("root", nullptr);
    std::vector<cGameObject*> objects;
    RenderList list;
};

struct Flat
{
    explicit Flat(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            parents.push_back(i == 0 ? 0 : ParentOf(i));
            locals.push_back(i == 0 ? Matrix4() : LocalOf(i));
            keys.push_back(i == 0 ? 0 : SortKeyOf(i));
        }
        worlds.resize(static_cast<size_t>(count));
        list.reserve(static_cast<size_t>(count));
    }

    void Frame()
    {
        worlds[0] = locals[0];
        for (size_t i = 1; i < locals.size(); ++i)
        {
            locals[i].Multiply(worlds[static_cast<size_t>(parents[i])], worlds[i]);
        }
        list.clear();
        for (size_t i = kNodeEvery; i < locals.size(); i += kNodeEvery)
        {
            list.push_back({nullptr, nullptr, keys[i], worlds[i]._43, static_cast<uint32_t>(list.size())});
        }
        SortRenderList(list);
    }

    std::vector<int> parents;
    std::vector<Matrix4> locals;
    std::vector<Matrix4> worlds;
    std::vector<int32_t> keys;
    RenderList list;
};

// "<first>_us" and "<second>_us" a frame, and "ratio" = first / second.
void ReportPair(benchmark::State& state, const char* firstName, double firstSeconds, const char* secondName,
                double secondSeconds)
{
    const double iterations = static_cast<double>(state.iterations());
    state.counters[std::string(firstName) + "_us"] = firstSeconds / iterations * 1e6;
    state.counters[std::string(secondName) + "_us"] = secondSeconds / iterations * 1e6;
    state.counters["ratio"] = secondSeconds > 0.0 ? firstSeconds / secondSeconds : 0.0;
}

void BM_SceneTreeFrame(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Scene scene(count);
    Flat flat(count);
    double treeSeconds = 0.0;
    double flatSeconds = 0.0;
    for (auto _ : state)
    {
        const double start = bench::ThreadSeconds();
        scene.Frame();
        const double middle = bench::ThreadSeconds();
        flat.Frame();
        const double end = bench::ThreadSeconds();
        benchmark::DoNotOptimize(scene.list.data());
        benchmark::DoNotOptimize(flat.list.data());
        treeSeconds += middle - start;
        flatSeconds += end - middle;
        state.SetIterationTime(middle - start);
    }
    ReportPair(state, "tree", treeSeconds, "flat", flatSeconds);
    state.counters["drawn"] = static_cast<double>(scene.list.size());
}
BENCHMARK(BM_SceneTreeFrame)->Arg(1000)->Arg(kMostObjects)->UseManualTime()->Unit(benchmark::kMicrosecond);
// A scene that changes in every frame: a walker added and one taken out (by
// the update pass, as the game deletes them) before each frame, so each frame
// builds the tree's order again. Timed beside the same scene's frame without
// a change, in the same iteration; "ratio" = changing frame / steady frame.
void BM_SceneTreeChangingFrame(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    constexpr size_t kWalkers = 8;
    Scene scene(count);
    cGameObject* street = scene.objects[static_cast<size_t>(count / 2)];
    std::vector<cGameObject*> walkers;
    const auto addWalker = [&]
    {
        cGameObject* walker = new cGameObject("walker", street);
        walker->graphicNode = new cDefaultGraphicNode(walker);
        walkers.push_back(walker);
    };
    for (size_t i = 0; i < kWalkers; ++i)
    {
        addWalker();
    }
    double changingSeconds = 0.0;
    double steadySeconds = 0.0;
    for (auto _ : state)
    {
        const double start = bench::ThreadSeconds();
        walkers.front()->MarkForDelete();
        walkers.erase(walkers.begin());
        addWalker();
        scene.Frame();
        const double middle = bench::ThreadSeconds();
        scene.Frame();
        const double end = bench::ThreadSeconds();
        benchmark::DoNotOptimize(scene.list.data());
        changingSeconds += middle - start;
        steadySeconds += end - middle;
        state.SetIterationTime(middle - start);
    }
    ReportPair(state, "changing", changingSeconds, "steady", steadySeconds);
}
BENCHMARK(BM_SceneTreeChangingFrame)
    ->Arg(1000)
    ->Arg(kMostObjects)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The passes one by one, for where the time goes.
Scene& SharedScene()
{
    static Scene* scene = new Scene(kMostObjects);
    return *scene;
}

void BM_TreeUpdate(benchmark::State& state)
{
    Scene& scene = SharedScene();
    for (auto _ : state)
    {
        scene.root->Update(1.0f / 60.0f);
    }
}
BENCHMARK(BM_TreeUpdate)->Unit(benchmark::kMicrosecond);

void BM_TreeUpdateWorldAllDirty(benchmark::State& state)
{
    Scene& scene = SharedScene();
    for (auto _ : state)
    {
        scene.root->transform.localDirty = true;
        scene.root->UpdateWorld(false, false);
    }
}
BENCHMARK(BM_TreeUpdateWorldAllDirty)->Unit(benchmark::kMicrosecond);

void BM_TreeUpdateWorldClean(benchmark::State& state)
{
    Scene& scene = SharedScene();
    for (auto _ : state)
    {
        scene.root->UpdateWorld(false, false);
    }
}
BENCHMARK(BM_TreeUpdateWorldClean)->Unit(benchmark::kMicrosecond);

void BM_TreeCollectAndSort(benchmark::State& state)
{
    Scene& scene = SharedScene();
    for (auto _ : state)
    {
        scene.list.clear();
        scene.root->CollectRenderList(scene.list, nullptr);
        SortRenderList(scene.list);
    }
}
BENCHMARK(BM_TreeCollectAndSort)->Unit(benchmark::kMicrosecond);

} // namespace
