// Skinning a tube of 2000 vertices on two bones on the CPU, once per frame:
// the bone blend and skin matrices, then the positions (and normals).

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/source/directx/model/animation.h"
#include "tools/model_writer/model_file_writer.h"

namespace
{

void SkinFrame(benchmark::State& state)
{
    const ModelFileData model = MakeSkinnedModel("t", 50, 40);
    cSkeletonPlayer player(model);
    PlayRequest request;
    request.name = "bend";
    player.Play(0, request);
    std::vector<uint8_t> out = model.vertices;
    const int32_t normalOffset = state.range(0) != 0 ? ModelComponentOffset(model, kMorphNormal) : -1;
    for (auto _ : state)
    {
        player.Update(1.0f / 60.0f);
        player.SkinVertices(model.vertices.data(), out.data(), model.vertexCount, model.vertexStride,
                            normalOffset);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["vertices"] = static_cast<double>(model.vertexCount);
    state.SetLabel(state.range(0) != 0 ? "positions and normals" : "positions");
}
BENCHMARK(SkinFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
