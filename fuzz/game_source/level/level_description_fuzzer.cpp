// A level description ("settings", "available_building_types", "buildings",
// "cells", "events") from arbitrary bytes, read by the level the way the
// script's load_xml reads it. Each input gets a fresh level without a scene
// (no window, no device): a 24 x 16 field of 40-unit cells as the shipped
// islands have, the building types of the game on offer and a player of its
// own, so no input sees what an earlier one placed. The events must come in
// time order, each time and duration a finite number (the events step waits
// on the first one), and a second read doubles nothing.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/platform/system/files/debug_output.h"
#include "engine/source/math/random.h"
#include "engine/source/resource/resource.h"
#include "engine/source/xml/xml.h"
#include "engine/sources/win32/streams/stream.h"
#include "game_source/source/building/building_manager.h"
#include "game_source/source/level/level.h"
#include "game_source/source/level/level_event.h"
#include "game_source/source/profile/game_profile.h"
#include "game_source/source/walkers/worker.h"

namespace
{

constexpr int32_t kWidth = 24;
constexpr int32_t kHeight = 16;
constexpr float kCell = 40.0f;

// The shipped types with their footprints, and the shipped cell type.
const char kBuildingConfig[] = R"(<config><building_config>
<building name="hotel_button_0" pad_type="land" size="2, 2"/>
<building name="hotel_button_1" pad_type="land" size="2, 2"/>
<building name="income_button_0" pad_type="land" size="2, 2"/>
<building name="raiting_button_0" pad_type="land" size="1, 1"/>
<building name="help_button_0" pad_type="land" size="1, 1"/>
<building name="help_button_2" pad_type="other" size="1, 2"/>
<building name="ground" pad_type="land" size="2, 2"/>
<building name="lighthouse" pad_type="land" size="1, 1"/>
</building_config><cell_type_values><cell_type_value cell_type="beach" value="50"/></cell_type_values></config>)";

// What the game sets up before any level: the building catalogue and the
// level event types.
void SetUpGame()
{
    RegisterLevelEventTypes(cEventActionFactory::Instance());
    cMemoryStream stream(kBuildingConfig, static_cast<uint32_t>(std::strlen(kBuildingConfig)));
    cXmlDocument document;
    if (!document.Load(stream))
    {
        std::abort();
    }
    cBuildingManager::Instance()->ReadConfig(document.GetRoot());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The records of a damaged description would cost more than the reading.
    plat::SetDebugOutputCapture([](void*, const char*, size_t) {}, nullptr);
    static const bool configured = (SetUpGame(), true);
    (void)configured;
    // The same bytes take the same way: the random draws start alike, and
    // the walkers' road speed a "road_speed" setting writes is given back.
    SetRandomSeed(1);
    const float roadSpeed = WorkerRoadSpeed;

    cResourceXml description("fuzz_description",
                             ResourceSource(new cMemoryStream(data, static_cast<uint32_t>(size)), ""));
    description.Register();
    {
        cGameProfile player;
        CurrentGameProfile = &player;
        auto* level = new cLevel("fuzz_level", LevelInfo());
        auto* field = new cGameObject("field", level);
        field->state.SetProperty("width", std::to_string(kWidth));
        field->state.SetProperty("height", std::to_string(kHeight));
        field->transform.localBounds =
            BoundingBox(Vector3(0, 0, 0), Vector3(kWidth * kCell, kHeight * kCell, 0));
        level->grid.BuildFromGround(level, field);

        // Held across both reads, so the bytes are parsed once.
        XmlResourceHandle held;
        held.Assign("fuzz_description");
        level->LoadXml("fuzz_description");
        const size_t events = level->timedEvents.size();
        const size_t workAreas = level->workAreas.size();
        const size_t types = cBuildingManager::Instance()->availableTypes.size();
        // A second read replaces the first: the events, the work areas and
        // the types on offer are not doubled, and what it frees is not used.
        level->LoadXml("fuzz_description");
        held.Release();
        if (level->timedEvents.size() != events || level->workAreas.size() != workAreas ||
            cBuildingManager::Instance()->availableTypes.size() != types)
        {
            std::abort();
        }

        if (level->grid.cells.size() != static_cast<size_t>(kWidth * kHeight))
        {
            std::abort();
        }
        // The events step fires them front first: by time, each a finite number.
        for (size_t i = 0; i < level->timedEvents.size(); ++i)
        {
            const cLevelEvent& event = *level->timedEvents[i];
            if (!std::isfinite(event.time) || !std::isfinite(event.duration) ||
                (i > 0 && event.time < level->timedEvents[i - 1]->time))
            {
                std::abort();
            }
        }
        for (const CellRect& area : level->workAreas)
        {
            if (!level->grid.IsOnGrid(area.firstColumn, area.firstRow))
            {
                std::abort();
            }
        }
        delete level;
        CurrentGameProfile = nullptr;
    }
    WorkerRoadSpeed = roadSpeed;
    description.Unregister();
    return 0;
}
