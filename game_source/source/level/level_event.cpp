#include "game_source/source/level/level_event.h"

namespace
{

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

void cBreakdownEvent::Perform(const std::string&) {}

bool cBreakdownEvent::Check(const std::string&)
{
    return false;
}

void cDrownTouristEvent::Perform(const std::string&) {}

bool cDrownTouristEvent::Check(const std::string&)
{
    return false;
}

void cRunOutOfStockEvent::Perform(const std::string&) {}

bool cRunOutOfStockEvent::Check(const std::string&)
{
    return false;
}

void cBuildingSaleEvent::Perform(const std::string&) {}

bool cBuildingSaleEvent::Check(const std::string&)
{
    return false;
}

void cSaleByTypeEvent::Perform(const std::string&) {}

bool cSaleByTypeEvent::Check(const std::string&)
{
    return false;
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
