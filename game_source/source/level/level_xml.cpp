// The level description: an XML resource with the settings, the building
// types on offer, the buildings standing at the start, the cells and the
// timed events. Booleans are exactly "True".

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/source/core/property_table.h"
#include "engine/source/log/log.h"
#include "engine/source/resource/resource.h"
#include "game_source/source/building/building.h"
#include "game_source/source/building/building_manager.h"
#include "game_source/source/game_panel/game_panel.h"
#include "game_source/source/level/level.h"
#include "game_source/source/profile/game_profile.h"

namespace
{

bool IsTrue(const cXmlNode* attribute)
{
    // The comparison is exact: "true", "1" and a missing attribute all count as false.
    return attribute != nullptr && attribute->value == "True";
}

// One record of "events", read before the records are merged.
struct EventRecord
{
    float time = 0.0f;
    float duration = 0.0f;
    std::string type;
    std::string target;
    // Set once the record's target has been added to an earlier event, so that ReadEvents does not
    // build a second event from it.
    bool merged = false;
};

// An event's "time" or "duration". A value that is no finite number ("nan",
// "inf", "1e999") would leave the events out of time order, and the events
// step only ever looks at the first one waiting: it reads as 0.
float EventNumber(const cXmlNode* record, const char* attributeName, size_t position,
                  const std::string& level)
{
    // A missing attribute reads as 0 and is finite, so it passes without a record in the log. The
    // position counts from 0 and the message from 1.
    const float value = GetXmlAttributeFloat(record, attributeName, 0.0f);
    if (std::isfinite(value))
    {
        return value;
    }
    LOGF(2, "level %s: event %zu of \"events\" has the %s \"%s\", which is no finite number; it is read as 0",
         level.c_str(), position + 1, attributeName, GetXmlAttribute(record, attributeName, "").c_str());
    return 0.0f;
}

} // namespace

void cLevel::LoadXml(const std::string& resourceName)
{
    // The events still pending are the ones replaced here; and the work
    // areas come again with the cells, so they are not doubled.
    pendingEvents.clear();
    // Counts each replacement of the list, so a value noted earlier shows whether the events have
    // been exchanged since.
    ++timedEventsGeneration;
    if (tickingEvents)
    {
        // Called from inside a firing: that event finishes first.
        for (auto& event : timedEvents)
        {
            // Moving the events out keeps the one that is running from being destroyed by the
            // clear() below while its code is still on the stack.
            retiredEvents.push_back(std::move(event));
        }
    }
    timedEvents.clear();
    workAreas.clear();
    cBuildingManager::Instance()->availableTypes.clear();
    cGamePanel* panel = Panel();

    XmlResourceHandle description;
    description.Assign(resourceName);
    if (description)
    {
        const cXmlNode& root = description->GetDocument().GetRoot();
        // Elements are handled in document order, and that order matters: a cell type gives its
        // bonus only to a building already standing, so "buildings" has to come before "cells" for
        // the bonus to arrive. A missing description skips the loop, but the lists above are
        // already empty and the refresh below still runs.
        for (const cXmlNode* element = root.firstChild; element != nullptr; element = element->next)
        {
            if (element->name == "settings")
            {
                for (const cXmlNode* attribute = element->firstAttribute; attribute != nullptr;
                     attribute = attribute->next)
                {
                    // BindSettings has bound the known names, so writing "money" here changes the
                    // profile's counter, and a check period reaches the periodic events at once.
                    state.SetProperty(attribute->name, attribute->value);
                }
            }
            else if (element->name == "buildings")
            {
                for (const cXmlNode* building = element->firstChild; building != nullptr;
                     building = building->next)
                {
                    if (building->name == "building")
                    {
                        PlaceBuildingFromXml(building);
                    }
                }
            }
            else if (element->name == "cells")
            {
                for (const cXmlNode* cell = element->firstChild; cell != nullptr; cell = cell->next)
                {
                    if (cell->name == "cell")
                    {
                        SetCellFromXml(cell);
                    }
                }
            }
            else if (element->name == "available_building_types")
            {
                for (const cXmlNode* type = element->firstChild; type != nullptr; type = type->next)
                {
                    if (type->name == "building")
                    {
                        cBuildingManager::Instance()->AddAvailableType(GetXmlAttribute(type, "name", ""));
                        if (panel != nullptr)
                        {
                            panel->RefreshPageButtons();
                        }
                    }
                }
            }
            else if (element->name == "events")
            {
                ReadEvents(element);
            }
        }
    }
    else
    {
        LOGF(2, "level: no description \"%s\"; no buildings, cells or events are read", resourceName.c_str());
    }

    const cGameProfile* profile = CurrentGameProfile;
    if (panel != nullptr && profile != nullptr)
    {
        // The settings write the counters to the profile and not to the panel, so the panel is
        // brought up to date once everything has been read.
        panel->status.SetMoney(profile->money);
        panel->status.SetMaterials(profile->materials);
        panel->status.SetWorkers(profile->workers, 0);
    }
    for (cRoadTile* road : grid.roads)
    {
        // Done after the whole document, when every road tile it places is in the grid; a tile
        // updated while the cells were being read could miss a neighbour from a later record.
        road->UpdateConnections();
    }
    if (grid.IsOverlayVisible())
    {
        grid.RebuildOverlay();
    }
}

void cLevel::PlaceBuildingFromXml(const cXmlNode* element)
{
    // A record without an index means cell 0.
    const int32_t index = ParseInt(GetXmlAttribute(element, "index", "0"));
    cGridBuilding* building = PlaceBuildingAt(grid, index, GetXmlAttribute(element, "type", ""), true);
    if (building == nullptr || building->GridObject() == nullptr)
    {
        return;
    }
    cGameObject* object = building->GridObject();
    for (const cXmlNode* attribute = element->firstAttribute; attribute != nullptr;
         attribute = attribute->next)
    {
        if (attribute->name == "player_own")
        {
            // Ownership is the building's to apply once buildings exist.
            object->state.SetProperty("player_own", IsTrue(attribute) ? "1" : "0");
        }
        else if (attribute->name == "cost")
        {
            // Both ends of the range get the same value, so cost="300" leaves a single price of
            // 300.
            object->state.SetProperty("min_cost", attribute->value);
            object->state.SetProperty("max_cost", attribute->value);
        }
        else if (attribute->name == "upgrade")
        {
            object->state.SetProperty("upgrade", attribute->value);
        }
    }
}

void cLevel::SetCellFromXml(const cXmlNode* element)
{
    // Attributes may come in any order, the index last among them, so all are gathered before the
    // cell is touched. The defaults count as well: a record that leaves out "unavailable" and
    // "water" makes its cell available and dry, whatever it was before.
    int32_t index = 0;
    bool unavailable = false;
    bool water = false;
    bool road = false;
    bool work = false;
    std::string cellType;
    const cBuildingManager* buildings = cBuildingManager::Instance();
    for (const cXmlNode* attribute = element->firstAttribute; attribute != nullptr;
         attribute = attribute->next)
    {
        float typeValue = 0.0f;
        if (attribute->name == "index")
        {
            index = attribute->GetInt();
        }
        else if (attribute->name == "unavailable")
        {
            unavailable = IsTrue(attribute);
        }
        else if (attribute->name == "water")
        {
            water = IsTrue(attribute);
        }
        else if (attribute->name == "road")
        {
            road = IsTrue(attribute);
        }
        else if (attribute->name == "work")
        {
            work = IsTrue(attribute);
        }
        else if (IsTrue(attribute) && buildings->FindCellTypeValue(attribute->name, typeValue))
        {
            cellType = attribute->name;
        }
    }
    // A record that names a cell outside the grid is dropped whole, before anything is changed.
    if (index < 0 || static_cast<size_t>(index) >= grid.cells.size())
    {
        return;
    }
    MapCell& cell = grid.cells[static_cast<size_t>(index)];
    cell.available = unavailable ? 0 : 1;
    // Without a type the cell keeps the one it has, unlike the availability and water flags, which
    // are written each time.
    if (!cellType.empty())
    {
        cell.typeName = cellType;
        if (cGridBuilding* building = grid.BuildingAt(index))
        {
            building->AddCellBonus(cellType);
        }
    }
    cell.water = water ? 1 : 0;
    if (road)
    {
        grid.PlaceRoad(index);
    }
    if (work)
    {
        // Cells are numbered row by row. With a width of 10, index 23 gives x 3 and y 2, and the
        // rectangle 3, 2, 4, 3: a single cell, its far edges one past it.
        const int32_t x = index % static_cast<int32_t>(grid.width);
        const int32_t y = index / static_cast<int32_t>(grid.width);
        workAreas.push_back(CellRect{x, y, x + 1, y + 1});
    }
}

void cLevel::ReadEvents(const cXmlNode* element)
{
    std::vector<EventRecord> records;
    for (const cXmlNode* child = element->firstChild; child != nullptr; child = child->next)
    {
        EventRecord record;
        // The number of records read so far is the event's position in the document; it has to be
        // taken now, because sorting changes the order.
        record.time = EventNumber(child, "time", records.size(), GetName());
        record.duration = EventNumber(child, "duration", records.size(), GetName());
        record.type = GetXmlAttribute(child, "type", "");
        record.target = GetXmlAttribute(child, "target", "");
        records.push_back(record);
    }
    // Equal times keep their record order, so merged targets are tried in it.
    std::stable_sort(records.begin(), records.end(),
                     [](const EventRecord& a, const EventRecord& b) { return a.time < b.time; });
    const cEventActionFactory& factory = cEventActionFactory::Instance();
    for (size_t i = 0; i < records.size(); ++i)
    {
        if (records[i].merged)
        {
            continue;
        }
        cLevelEvent* event = factory.Create(records[i].type, this);
        // A type the factory does not know gives no event, and its record is passed over.
        if (event == nullptr)
        {
            continue;
        }
        event->periodic = false;
        event->time = records[i].time;
        event->duration = records[i].duration;
        event->targets.push_back(records[i].target);
        // Sorting has put equal times side by side, so the search can stop at the first different
        // time. Two records of one type at time 10 become one event with two targets, even with
        // another type between them. The duration is that of the first record; those of the merged
        // ones are not used.
        for (size_t j = i + 1; j < records.size() && records[j].time == records[i].time; ++j)
        {
            if (!records[j].merged && records[j].type == records[i].type)
            {
                records[j].merged = true;
                event->targets.push_back(records[j].target);
            }
        }
        timedEvents.emplace_back(event);
    }
}
