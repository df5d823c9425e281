/*
 * Decides when level events fire and what they do to the level's buildings and swimmers. The
 * caller passes time to Tick, which asks Check about the targets in order and hands the first that
 * passes to Perform. Check keeps nothing for Perform, so Perform searches the buildings again and
 * may still do nothing. Events are made by name through a registry, which must be filled before
 * Create can find a type.
 */
#include "game_source/source/level/level_event.h"

#include <cstdlib>

#include "engine/source/math/random.h"
#include "game_source/source/building/building.h"
#include "game_source/source/building/building_manager.h"
#include "game_source/source/building/hotel.h"
#include "game_source/source/building/repairable_building.h"
#include "game_source/source/level/level.h"

namespace
{

// A sale found by type runs this long, whatever the event's duration says.
constexpr float kSaleByTypeSeconds = 20.0f;

// The building's configuration is of the type.
bool IsOfType(const cBuilding& building, const std::string& type)
{
    return building.config != nullptr && building.config->name == type;
}

// The building standing on the cell of that decimal index (an empty or
// non-numeric text reads as cell 0), or null.
cBuilding* BuildingOnCell(cLevel* level, const std::string& cellText)
{
    if (level == nullptr)
    {
        return nullptr;
    }
    // Parsing stops at the first non-digit, so "12abc" is cell 12. The range test below comes
    // before the cast, so that a large number can't turn into another cell.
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
    // Stays empty without a level, which makes Check fail and Perform return early.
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

// Sets the type name on the new event, since the constructor takes only the level. The caller owns
// the result.
template <class Event>
cLevelEvent* CreateEvent(cLevel* owner, const char* typeName)
{
    cLevelEvent* event = new Event(owner);
    event->typeName = typeName;
    return event;
}

} // namespace

// The level is kept as a plain pointer and not deleted here; it must outlive the event unless it
// is null.
cLevelEvent::cLevelEvent(cLevel* ownerLevel) : owner(ownerLevel) {}

cLevelEvent::~cLevelEvent() = default;

bool cLevelEvent::Tick(float x)
{
    if (periodic)
    {
        // With time 10, elapsed 9.9 and a step of 0.3, the event fires and elapsed restarts at 0,
        // not 0.2.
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
        // A timed event keeps no mark of having fired: once x reaches time, each further call
        // fires it again, so the caller has to drop it after a true.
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

// One pass both counts the buildings in service and collects those that may break, then one
// candidate is picked at random.
void cBreakdownEvent::Perform(const std::string& target)
{
    int inService = 0;
    std::vector<cRepairableBuilding*> candidates;
    for (cRepairableBuilding* building : RepairableBuildings)
    {
        // Broken, unowned or not yet working buildings neither count as in service nor become
        // candidates.
        if (building->IsBroken() || building->buildState != kBuildingWorking || !building->owned)
        {
            continue;
        }
        const bool jobRunning = building->progressBar != nullptr;
        // A running job counts as service but rules the building out as a candidate. So a due
        // hotel beside one building with a job gives a count of 2, and the hotel may break.
        if (jobRunning || building->IsHotel() || building->GetCycleIncome() > 0)
        {
            ++inService;
        }
        if (!jobRunning && building->IsBreakdownDue() && IsOfType(*building, target))
        {
            candidates.push_back(building);
        }
    }
    // A level with a single building in service never has it break.
    if (candidates.empty() || inService < 2)
    {
        return;
    }
    cRepairableBuilding* chosen = candidates[static_cast<size_t>(Random()) % candidates.size()];
    // If the chosen building's countdown is still above 0, nothing breaks in this firing; no other
    // candidate is tried.
    if (chosen->breakdownCountdown <= 0.0f)
    {
        chosen->Break();
    }
}

// Applies the same conditions as the candidates in Perform, but not the minimum of two in service.
// A target can therefore pass here and still break nothing, and Tick doesn't go on to the next
// one.
bool cBreakdownEvent::Check(const std::string& target)
{
    for (const cRepairableBuilding* building : RepairableBuildings)
    {
        if (building->IsBreakdownDue() && IsOfType(*building, target) && building->owned &&
            !building->IsBroken() && building->buildState == kBuildingWorking &&
            building->progressBar == nullptr)
        {
            return true;
        }
    }
    return false;
}

void cDrownTouristEvent::Perform(const std::string&)
{
    if (owner != nullptr)
    {
        owner->OnTouristDrown();
    }
}

// Accepts whatever target comes first; OnTouristDrown itself decides whether a tourist can drown
// now. The event still needs at least one target, as Tick calls Perform only from its loop over
// them.
bool cDrownTouristEvent::Check(const std::string&)
{
    return true;
}

// Hotels running out of stock have no effect yet: the event finds the
// hotels it would stock and leaves them as they are.
void cRunOutOfStockEvent::Perform(const std::string&) {}

bool cRunOutOfStockEvent::Check(const std::string& target)
{
    for (const cHotel* hotel : Hotels)
    {
        if (IsOfType(*hotel, target) && hotel->owned && !hotel->IsBroken())
        {
            return true;
        }
    }
    return false;
}

void cBuildingSaleEvent::Perform(const std::string& target)
{
    // Without this, an empty text would be read as cell 0 and could put the building there on
    // sale.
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

// Picks one building at random from a freshly built list: with 3 offerable and a random value of
// 7, index 7 % 3 = 1 is put on sale.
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

// Built on the first call, so registration can't come before the registry exists.
cEventActionFactory& cEventActionFactory::Instance()
{
    static cEventActionFactory factory;
    return factory;
}

void cEventActionFactory::Register(const std::string& typeName, LevelEventCreator creator)
{
    auto found = typeIds.find(typeName);
    // An entry holding -1 counts as unregistered and may still be filled.
    if (found != typeIds.end() && found->second != -1)
    {
        return;
    }
    creators.push_back(creator);
    // The id is the creator's index in the list, hence the push first: the first type gets 0.
    // Removing or reordering creators would break the ids already given out.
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
    // Covers an unknown name (-1) as well as a type registered with a null creator.
    if (id < 0 || static_cast<size_t>(id) >= creators.size() || creators[static_cast<size_t>(id)] == nullptr)
    {
        return nullptr;
    }
    return creators[static_cast<size_t>(id)](owner);
}

// A plain function for each type, because the registry stores function pointers of this one
// signature.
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

// The name registered here is the key for Create and should stay equal to the typeName its creator
// sets.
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

// On an empty registry the order gives "breakdown" id 0 and "sale_by_type" id 4. Calling it again
// changes nothing, as names already registered are kept.
void RegisterLevelEventTypes(cEventActionFactory& factory)
{
    RegisterBreakdownEvent(factory);
    RegisterDrownTouristEvent(factory);
    RegisterRunOutOfStockEvent(factory);
    RegisterBuildingSaleEvent(factory);
    RegisterSaleByTypeEvent(factory);
}
