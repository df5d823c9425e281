// The scene path index over the shape that once cost gigabytes: a root
// with a 1 MiB name and 5 000 children. Indexing copies no path, so its time
// and memory follow the nodes, not the name's length times their number.

#include <benchmark/benchmark.h>

#include <string>
#include <utility>

#include "engine/source/resource/scene/scene_node.h"

namespace
{

SceneNode& LongNamedScene()
{
    static SceneNode root = []
    {
        SceneNode scene;
        scene.name.assign(1 << 20, 'n');
        for (int child = 0; child < 5000; ++child)
        {
            SceneNode node;
            std::string name = "c";
            name += std::to_string(child);
            node.name = std::move(name);
            scene.children.push_back(std::move(node));
        }
        return scene;
    }();
    return root;
}

void BM_IndexLongNamedScene(benchmark::State& state)
{
    SceneNode& root = LongNamedScene();
    for (auto _ : state)
    {
        ScenePathIndex index;
        index.Build(root);
        benchmark::DoNotOptimize(index.empty());
    }
}
BENCHMARK(BM_IndexLongNamedScene)->Unit(benchmark::kMicrosecond);

void BM_FindInLongNamedScene(benchmark::State& state)
{
    SceneNode& root = LongNamedScene();
    ScenePathIndex index;
    index.Build(root);
    const std::string path = root.name + "/c4999";
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(index.Find(path));
    }
}
BENCHMARK(BM_FindInLongNamedScene)->Unit(benchmark::kMicrosecond);

} // namespace
