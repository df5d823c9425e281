// location1 being played, frame by frame as the game runs it: the level
// with 15 tourists on its roads, 8 buildings (one under construction, the
// kiosk broken) and the in-level panel, updated and drawn by the game
// object at 1024 x 768. The GL runs draw on the real device under the
// offscreen driver, once with every draw as its states say and each its own
// GL draw (the device's trimming and batching off: "before") and once with
// the work that cannot change a pixel left out and draws joined, once more
// with the frame's unchanged leading draws put back as the picture they
// drew ("after"; without that: "uncached"), in turns, so all three meet
// the same machine. Each frame is timed on the wall
// clock and on the process's processor clock, which counts the driver's
// raster threads too and so is the steadier figure on a loaded machine. The
// recording run draws the same frames on the recording device, which hands
// nothing to a driver, so its draw time over the GL draw time is the share
// of the draw spent outside the driver (in the engine's own collecting,
// sorting and state work).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include "engine/source/directx/device/device_block.h"
#include "engine/source/scene/object_manager.h"
#include "game_source/source/building/building.h"
#include "game_source/source/building/repairable_building.h"
#include "game_source/source/game_panel/game_panel.h"
#include "game_source/source/level/level.h"
#include "game_source/source/walkers/tourist.h"
#include "tests/game_source/support/game_fixture.h"
#include "tests/platform/gfx/support/gl_test_context.h"

namespace
{

using Clock = std::chrono::steady_clock;

constexpr int kTourists = 15;
constexpr int kBuildings = 8;
constexpr int kWarmFrames = 60;
constexpr int kFrames = 600;
// Turns of before and after.
constexpr int kRounds = 2;
// location1's income building.
constexpr int32_t kKioskCell = 114;

enum class Form
{
    Before,
    Uncached,
    After,
};

const gfx::DeviceDesc* GlDevice(Form form)
{
    static gfx::DeviceDesc descriptions[3];
    gfx::DeviceDesc& description = descriptions[static_cast<int>(form)];
    description.backend = gfx::BackendKind::OpenGL;
    // The window at the frame's size, so Present copies the whole frame
    // to it as in the game.
    description.context = gfx::test::SharedGlContext(1024, 768);
    description.trimDraws = form != Form::Before;
    description.batchDraws = form != Form::Before;
    description.cacheLeadingDraws = form == Form::After;
    return description.context != nullptr ? &description : nullptr;
}

// Draws the game's device has put back as kept pictures so far.
uint64_t CachedDraws()
{
    return gDeviceBlock.Device != nullptr ? gDeviceBlock.Device->GetStats().cached : 0;
}

// Milliseconds of processor time the whole process has used.
double ProcessMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The recording device keeping no calls: what is left of a draw is the
// engine's own work.
const gfx::DeviceDesc* QuietDevice()
{
    static gfx::DeviceDesc description;
    description.backend = gfx::BackendKind::Recording;
    description.recordCalls = false;
    return &description;
}

// The game fixture outside a test: set up once per run, torn down after.
class LevelRun : public game_test::GameFixture
{
public:
    explicit LevelRun(const gfx::DeviceDesc* device) : GameFixture("pl_level_bench", device) {}
    void TestBody() override {}

    // The player's way into location1, its opening over, then the rest of
    // the buildings placed as a level description places them, one more
    // built by the player, and the tourists sent out. False when a step
    // did not come.
    bool Enter()
    {
        SetUp();
        BuildGame();
        if (!UntilLoaded())
        {
            return false;
        }
        CreatePlayer();
        EnterMap();
        level = EnterLocation1();
        if (level == nullptr)
        {
            return false;
        }
        CloseGoals();
        for (int i = 0; i < 600 && !level->started; ++i)
        {
            Frame();
        }
        if (!level->started)
        {
            return false;
        }
        // The description's three and five more; the last one the player's.
        const struct
        {
            const char* type;
            int column;
            int row;
            bool byPlayer;
        } placed[] = {{"hotel_button_0", 3, 5, false},
                      {"hotel_button_0", 16, 5, false},
                      {"help_button_0", 9, 5, false},
                      {"raiting_button_0", 15, 10, false},
                      {"hotel_button_0", 5, 10, true}};
        for (const auto& building : placed)
        {
            const int32_t cell = level->grid.CellIndex(building.column, building.row);
            if (building.byPlayer)
            {
                PlacePlayerBuilding(level->grid, cell, building.type);
            }
            else
            {
                PlaceBuildingAt(level->grid, cell, building.type, true);
            }
        }
        if (auto* kiosk = dynamic_cast<cRepairableBuilding*>(level->grid.BuildingAt(kKioskCell)))
        {
            kiosk->Break();
        }
        while (cTourist::LiveCount() < kTourists)
        {
            new cTourist("walker", level);
        }
        Frames(kWarmFrames);
        return static_cast<int>(level->grid.buildings.size()) >= kBuildings;
    }

    // One frame of the game's loop, its update and its draw timed apart.
    void TimedFrame(double& update, double& draw, double& processor)
    {
        harness.clock.Advance(GameHarness::kStep);
        harness.PumpEvents();
        const double processorStart = ProcessMs();
        const Clock::time_point start = Clock::now();
        game->Update(GameHarness::kStep);
        const Clock::time_point updated = Clock::now();
        game->Render();
        const Clock::time_point drawn = Clock::now();
        processor += ProcessMs() - processorStart;
        update += std::chrono::duration<double, std::milli>(updated - start).count();
        draw += std::chrono::duration<double, std::milli>(drawn - updated).count();
    }

    cLevel* level = nullptr;
};

struct Figures
{
    double update = 0.0;
    double draw = 0.0;
    double processor = 0.0; // update and draw, every thread of the process
    int tourists = 0;
    size_t buildings = 0;
    size_t objects = 0;
    double cachedDraws = 0.0; // a frame's draws put back as a kept picture
    bool ok = false;
};

size_t CountObjects(const cGameObject* object)
{
    size_t count = 1;
    for (const cGameObject* child : object->GetChildren())
    {
        count += CountObjects(child);
    }
    return count;
}

Figures Measure(const gfx::DeviceDesc* device)
{
    Figures figures;
    auto run = std::make_unique<LevelRun>(device);
    if (run->Enter())
    {
        double update = 0.0;
        double draw = 0.0;
        double processor = 0.0;
        const uint64_t cachedBefore = CachedDraws();
        for (int i = 0; i < kFrames; ++i)
        {
            run->TimedFrame(update, draw, processor);
        }
        figures.cachedDraws = static_cast<double>(CachedDraws() - cachedBefore) / kFrames;
        figures.update = update / kFrames;
        figures.draw = draw / kFrames;
        figures.processor = processor / kFrames;
        figures.tourists = cTourist::LiveCount();
        figures.buildings = run->level->grid.buildings.size();
        figures.objects = CountObjects(run->harness.manager->camera);
        figures.ok = true;
    }
    run->TearDown();
    return figures;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0.0 : (n % 2 != 0 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0);
}

void BM_Location1Frame(benchmark::State& state)
{
    if (GlDevice(Form::After) == nullptr)
    {
        state.SkipWithError("no GL context");
        return;
    }
    std::vector<Figures> before;
    std::vector<Figures> uncached;
    std::vector<Figures> after;
    Figures recorded;
    for (auto _ : state)
    {
        for (int round = 0; round < kRounds; ++round)
        {
            before.push_back(Measure(GlDevice(Form::Before)));
            uncached.push_back(Measure(GlDevice(Form::Uncached)));
            after.push_back(Measure(GlDevice(Form::After)));
        }
        recorded = Measure(QuietDevice());
        for (const std::vector<Figures>* runs : {&before, &uncached, &after})
        {
            for (const Figures& run : *runs)
            {
                if (!run.ok)
                {
                    state.SkipWithError("location1 was not reached");
                    return;
                }
            }
        }
        if (!recorded.ok)
        {
            state.SkipWithError("location1 was not reached");
            return;
        }
        state.SetIterationTime((after.back().update + after.back().draw) / 1000.0);
    }
    auto median = [](const std::vector<Figures>& runs, double Figures::*field)
    {
        std::vector<double> values;
        for (const Figures& run : runs)
        {
            values.push_back(run.*field);
        }
        return Median(values);
    };
    auto ratio = [](double a, double b) { return b > 0.0 ? a / b : 0.0; };
    const double beforeDraw = median(before, &Figures::draw);
    const double uncachedDraw = median(uncached, &Figures::draw);
    const double afterDraw = median(after, &Figures::draw);
    const double beforeProcessor = median(before, &Figures::processor);
    const double uncachedProcessor = median(uncached, &Figures::processor);
    const double afterProcessor = median(after, &Figures::processor);
    const Figures& gl = after.front();
    std::printf(
        "location1, %d tourists, %zu buildings on the grid, %zu scene objects, %d frames at 1024 x 768, "
        "%d turns:\n",
        gl.tourists, gl.buildings, gl.objects, kFrames, kRounds);
    for (size_t i = 0; i < before.size(); ++i)
    {
        std::printf("  turn %zu  before:   update %.3f ms, draw %.3f ms, processor %.3f ms per frame\n"
                    "          uncached: update %.3f ms, draw %.3f ms, processor %.3f ms per frame\n"
                    "          after:    update %.3f ms, draw %.3f ms, processor %.3f ms per frame, "
                    "%.1f draws a frame from the kept picture\n",
                    i + 1, before[i].update, before[i].draw, before[i].processor, uncached[i].update,
                    uncached[i].draw, uncached[i].processor, after[i].update, after[i].draw,
                    after[i].processor, after[i].cachedDraws);
    }
    std::printf("  medians: draw %.3f / %.3f / %.3f ms (after / before %.2f, after / uncached %.2f)\n"
                "           processor %.3f / %.3f / %.3f ms (after / before %.2f, after / uncached %.2f)\n",
                beforeDraw, uncachedDraw, afterDraw, ratio(afterDraw, beforeDraw),
                ratio(afterDraw, uncachedDraw), beforeProcessor, uncachedProcessor, afterProcessor,
                ratio(afterProcessor, beforeProcessor), ratio(afterProcessor, uncachedProcessor));
    const double outside = ratio(recorded.draw, afterDraw);
    std::printf("  recording device: update %.3f ms, draw %.3f ms per frame (%d tourists, %zu objects)\n"
                "  draw outside the driver (after): %.1f %%\n",
                recorded.update, recorded.draw, recorded.tourists, recorded.objects, outside * 100.0);
    state.counters["update_ms"] = gl.update;
    state.counters["draw_before_ms"] = beforeDraw;
    state.counters["draw_uncached_ms"] = uncachedDraw;
    state.counters["draw_after_ms"] = afterDraw;
    state.counters["draw_ratio"] = ratio(afterDraw, beforeDraw);
    state.counters["processor_before_ms"] = beforeProcessor;
    state.counters["processor_uncached_ms"] = uncachedProcessor;
    state.counters["processor_after_ms"] = afterProcessor;
    state.counters["processor_ratio"] = ratio(afterProcessor, beforeProcessor);
    state.counters["processor_ratio_uncached"] = ratio(afterProcessor, uncachedProcessor);
    state.counters["cached_draws"] = median(after, &Figures::cachedDraws);
    state.counters["draw_outside_driver"] = outside;
}
BENCHMARK(BM_Location1Frame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
