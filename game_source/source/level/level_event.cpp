#include "game_source/source/level/level_event.h"

#include <cstdlib>

#include "engine/source/math/random.h"
#include "game_source/source/building/building.h"
#include "game_source/source/building/building_manager.h"
#include "game_source/source/level/level.h"

namespace
{

// A sale found by type runs this long, whatever the event's duration says.
constexpr float kSaleByTypeSeconds = 20.0f;

// The building standing on the cell of that decimal index (an empty or
// non-numeric text reads as cell 0), or null.
cBuilding* BuildingOnCell(cLevel* level, const std::string& cellText)
{
    if (level == nullptr)
    {
        return nullptr;
    }
    const long cell = std::strtol(cellText.c_str(), nullptr, 10);
    if (cell < 0 || cell > INT32_MAX)
    {
        return nullptr;
    }
    cGridBuilding* placed = level->grid.BuildingAt(static_cast<int32_t>(cell));
    return placed != nullptr ? dynamic_cast<cBuilding*>(placed->GridObject()) : nullptr;
}

// The offerable buildings of the grid that have the type or no
// configuration at all.
std::vector<cBuilding*> OfferableOfType(cLevel* level, const std::string& type)
{
    std::vector<cBuilding*> found;
    if (level == nullptr)
    {
        return found;
    }
    for (cGridBuilding* placed : level->grid.buildings)
    {
        auto* building = dynamic_cast<cBuilding*>(placed->GridObject());
        if (building != nullptr && building->IsOfferable() &&
            (building->config == nullptr || building->config->name == type))
        {
            found.push_back(building);
        }
    }
    return found;
}

template <class Event>
cLevelEvent* CreateEvent(cLevel* owner, const char* typeName)
{
    cLevelEvent* event = new Event(owner);
    event->typeName = typeName;
    return event;
}

} // namespace

cLevelEvent::cLevelEvent(cLevel* ownerLevel) : owner(ownerLevel) {}

cLevelEvent::~cLevelEvent() = default;

bool cLevelEvent::Tick(float x)
{
    if (periodic)
    {
        elapsed += x;
        if (elapsed < time)
        {
            return false;
        }
        // The overshoot is dropped.
        elapsed = 0.0f;
    }
    else if (x < time)
    {
        return false;
    }
    for (const std::string& target : targets)
    {
        if (Check(target))
        {
            Perform(target);
            break;
        }
    }
    return true;
}

// The breakdown's two registries come with the repairable buildings; until
// then no building is due and nothing breaks.
void cBreakdownEvent::Perform(const std::string&) {}

bool cBreakdownEvent::Check(const std::string&)
{
    return false;
}

void cDrownTouristEvent::Perform(const std::string&)
{
    if (owner != nullptr)
    {
        owner->OnTouristDrown();
    }
}

bool cDrownTouristEvent::Check(const std::string&)
{
    return true;
}

// Hotels running out of stock have no effect: the event is kept so that the
// level's periodic list stays as the description expects it.
void cRunOutOfStockEvent::Perform(const std::string&) {}

bool cRunOutOfStockEvent::Check(const std::string&)
{
    return false;
}

void cBuildingSaleEvent::Perform(const std::string& target)
{
    if (target.empty())
    {
        return;
    }
    if (cBuilding* building = BuildingOnCell(owner, target))
    {
        building->OnForSale(duration);
    }
}

bool cBuildingSaleEvent::Check(const std::string& target)
{
    const cBuilding* building = BuildingOnCell(owner, target);
    return building != nullptr && building->IsOfferable();
}

void cSaleByTypeEvent::Perform(const std::string& target)
{
    std::vector<cBuilding*> offerable = OfferableOfType(owner, target);
    if (offerable.empty())
    {
        return;
    }
    offerable[static_cast<size_t>(Random()) % offerable.size()]->OnForSale(kSaleByTypeSeconds);
}

bool cSaleByTypeEvent::Check(const std::string& target)
{
    return !OfferableOfType(owner, target).empty();
}

cEventActionFactory& cEventActionFactory::Instance()
{
    static cEventActionFactory factory;
    return factory;
}

void cEventActionFactory::Register(const std::string& typeName, LevelEventCreator creator)
{
    auto found = typeIds.find(typeName);
    if (found != typeIds.end() && found->second != -1)
    {
        return;
    }
    creators.push_back(creator);
    typeIds[typeName] = static_cast<int32_t>(creators.size() - 1);
}

int32_t cEventActionFactory::GetTypeId(const std::string& typeName) const
{
    auto found = typeIds.find(typeName);
    return found != typeIds.end() ? found->second : -1;
}

cLevelEvent* cEventActionFactory::Create(const std::string& typeName, cLevel* owner) const
{
    const int32_t id = GetTypeId(typeName);
    if (id < 0 || static_cast<size_t>(id) >= creators.size() || creators[static_cast<size_t>(id)] == nullptr)
    {
        return nullptr;
    }
    return creators[static_cast<size_t>(id)](owner);
}

cLevelEvent* CreateBreakdownEvent(cLevel* owner)
{
    return CreateEvent<cBreakdownEvent>(owner, "breakdown");
}

cLevelEvent* CreateDrownTouristEvent(cLevel* owner)
{
    return CreateEvent<cDrownTouristEvent>(owner, "drown_tourist");
}

cLevelEvent* CreateRunOutOfStockEvent(cLevel* owner)
{
    return CreateEvent<cRunOutOfStockEvent>(owner, "run_out_of_stock");
}

cLevelEvent* CreateBuildingSaleEvent(cLevel* owner)
{
    return CreateEvent<cBuildingSaleEvent>(owner, "building_sale");
}

cLevelEvent* CreateSaleByTypeEvent(cLevel* owner)
{
    return CreateEvent<cSaleByTypeEvent>(owner, "sale_by_type");
}

void RegisterBreakdownEvent(cEventActionFactory& factory)
{
    factory.Register("breakdown", CreateBreakdownEvent);
}

void RegisterDrownTouristEvent(cEventActionFactory& factory)
{
    factory.Register("drown_tourist", CreateDrownTouristEvent);
}

void RegisterRunOutOfStockEvent(cEventActionFactory& factory)
{
    factory.Register("run_out_of_stock", CreateRunOutOfStockEvent);
}

void RegisterBuildingSaleEvent(cEventActionFactory& factory)
{
    factory.Register("building_sale", CreateBuildingSaleEvent);
}

void RegisterSaleByTypeEvent(cEventActionFactory& factory)
{
    factory.Register("sale_by_type", CreateSaleByTypeEvent);
}

void RegisterLevelEventTypes(cEventActionFactory& factory)
{
    RegisterBreakdownEvent(factory);
    RegisterDrownTouristEvent(factory);
    RegisterRunOutOfStockEvent(factory);
    RegisterBuildingSaleEvent(factory);
    RegisterSaleByTypeEvent(factory);
}
