// FindPath from one corner of a 64 x 64 island to the other, over a road
// net every 8 cells with 2 x 2 buildings between the roads and water along
// the bottom; CanPlace of a 2 x 2 land building at every cell in turn (edge
// cells included, whose rectangles reach past the grid). Each iteration is
// one call; the fit test rewrites the overlay of the cells it tests, as the
// game's preview does every frame.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/support/thread_clock.h"
#include "game_source/source/building/building_manager.h"
#include "game_source/source/map_grid/map_grid.h"

namespace
{

constexpr int32_t kSide = 64;
constexpr int32_t kRoadEvery = 8;
constexpr float kCell = 40.0f;

class BenchBuilding : public cGameObject, public cGridBuilding
{
public:
    BenchBuilding(const std::string& type, cGameObject* level) : cGameObject(type, level) {}
    cGameObject* GridObject() override { return this; }
    int32_t CellWidth() const override { return 2; }
    int32_t CellHeight() const override { return 2; }
};

struct Island
{
    Island()
    {
        auto* ground = new cGameObject("field", &level);
        ground->state.SetProperty("width", std::to_string(kSide));
        ground->state.SetProperty("height", std::to_string(kSide));
        ground->transform.localBounds =
            BoundingBox(Vector3(0, 0, 0), Vector3(kSide * kCell, kSide * kCell, 0));
        grid.creator = [](cGameObject* owner, const std::string& type) -> cGridBuilding*
        { return new BenchBuilding(type, owner); };
        grid.BuildFromGround(&level, ground);
        for (int32_t row = kSide - 3; row < kSide; ++row)
        {
            for (int32_t column = 0; column < kSide; ++column)
            {
                grid.cells[static_cast<size_t>(grid.CellIndex(column, row))].water = 1;
            }
        }
        for (int32_t row = 0; row < kSide - 3; ++row)
        {
            for (int32_t column = 0; column < kSide; ++column)
            {
                if (row % kRoadEvery == 0 || column % kRoadEvery == 0)
                {
                    grid.PlaceRoad(grid.CellIndex(column, row));
                }
            }
        }
        for (int32_t row = 2; row + 2 < kSide - 3; row += kRoadEvery)
        {
            for (int32_t column = 2; column + 2 < kSide; column += kRoadEvery)
            {
                grid.PlaceBuilding(grid.CellIndex(column, row), "house", true);
                grid.PlaceBuilding(grid.CellIndex(column + 3, row + 3), "house", true);
            }
        }
    }

    ~Island()
    {
        // The level's destructor deletes the objects the grid listed.
        grid.buildings.clear();
        grid.roads.clear();
    }

    cGameObject level{"level", nullptr};
    cMapGrid grid;
};

void BM_FindPathAcross(benchmark::State& state)
{
    Island island;
    const std::vector<CellRect> sources = {CellRect{2, 2, 4, 4}};
    const CellRect target{kSide - 6, kSide - 8, kSide - 4, kSide - 6};
    std::vector<Vector3> points;
    for (auto _ : state)
    {
        island.grid.FindPath(sources, target, points);
        benchmark::DoNotOptimize(points.data());
    }
    state.counters["points"] = static_cast<double>(points.size());
}
BENCHMARK(BM_FindPathAcross)->Unit(benchmark::kMicrosecond);

// A target a few cells from the walker against the far corner, in one run,
// each call timed on the thread's processor clock: the fill stops once the
// target is reached, so "ratio" (near over far) is the share of the flood a
// near target costs.
void BM_FindPathNearAgainstAcross(benchmark::State& state)
{
    Island island;
    const std::vector<CellRect> sources = {CellRect{2, 2, 4, 4}};
    const CellRect near{7, 2, 9, 4};
    const CellRect across{kSide - 6, kSide - 8, kSide - 4, kSide - 6};
    std::vector<Vector3> points;
    double nearSeconds = 0.0;
    double acrossSeconds = 0.0;
    for (auto _ : state)
    {
        const double start = bench::ThreadSeconds();
        island.grid.FindPath(sources, near, points);
        benchmark::DoNotOptimize(points.data());
        const double middle = bench::ThreadSeconds();
        island.grid.FindPath(sources, across, points);
        benchmark::DoNotOptimize(points.data());
        const double end = bench::ThreadSeconds();
        nearSeconds += middle - start;
        acrossSeconds += end - middle;
    }
    const double calls = static_cast<double>(state.iterations());
    state.counters["near_us"] = nearSeconds / calls * 1e6;
    state.counters["across_us"] = acrossSeconds / calls * 1e6;
    state.counters["ratio"] = acrossSeconds > 0.0 ? nearSeconds / acrossSeconds : 0.0;
}
BENCHMARK(BM_FindPathNearAgainstAcross)->Unit(benchmark::kMicrosecond);

void BM_CanPlaceEveryCell(benchmark::State& state)
{
    Island island;
    BuildingConfig house;
    house.padType = kPadLand;
    int32_t cell = 0;
    int64_t fits = 0;
    double seconds = 0.0;
    for (auto _ : state)
    {
        const int32_t column = cell % kSide;
        const int32_t row = cell / kSide;
        const double start = bench::ThreadSeconds();
        fits += island.grid.CanPlace(CellRect{column, row, column + 2, row + 2}, house) ? 1 : 0;
        seconds += bench::ThreadSeconds() - start;
        cell = (cell + 1) % (kSide * kSide);
    }
    benchmark::DoNotOptimize(fits);
    // The call's own processor time, which other load on the machine does
    // not stretch as much as the wall clock.
    state.counters["cpu_us"] = seconds / static_cast<double>(state.iterations()) * 1e6;
}
BENCHMARK(BM_CanPlaceEveryCell)->Unit(benchmark::kMicrosecond);

} // namespace
