#pragma once

// The level's events: timed or periodic happenings of a running level (a
// building breaks down, a tourist drowns, ...), made by type name through
// the process-wide registry. Each type adds only its two operations, which
// take one of the event's targets (a building type name, a cell index in
// decimal, ...).

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class cLevel;

class cLevelEvent
{
public:
    explicit cLevelEvent(cLevel* ownerLevel);
    virtual ~cLevelEvent();
    cLevelEvent(const cLevelEvent&) = delete;
    cLevelEvent& operator=(const cLevelEvent&) = delete;

    virtual void Perform(const std::string& target) = 0;
    virtual bool Check(const std::string& target) = 0;

    // Periodic events get the frame's effective step, timed ones the level
    // time. True when the event fired: then the first target whose check
    // passes is performed, and a firing counts whether or not one did.
    bool Tick(float x);

    // Seconds since the last firing (periodic events).
    float elapsed = 0.0f;
    // The level time a timed event fires at; the period of a periodic one.
    float time = 0.0f;
    std::string typeName;
    std::vector<std::string> targets;
    bool periodic = false;
    float duration = 0.0f;
    cLevel* owner;
};

// The gameplay gives these their effects; until then an event never
// applies and performs nothing.
class cBreakdownEvent : public cLevelEvent
{
public:
    using cLevelEvent::cLevelEvent;
    void Perform(const std::string& target) override;
    bool Check(const std::string& target) override;
};

class cDrownTouristEvent : public cLevelEvent
{
public:
    using cLevelEvent::cLevelEvent;
    void Perform(const std::string& target) override;
    bool Check(const std::string& target) override;
};

class cRunOutOfStockEvent : public cLevelEvent
{
public:
    using cLevelEvent::cLevelEvent;
    void Perform(const std::string& target) override;
    bool Check(const std::string& target) override;
};

class cBuildingSaleEvent : public cLevelEvent
{
public:
    using cLevelEvent::cLevelEvent;
    void Perform(const std::string& target) override;
    bool Check(const std::string& target) override;
};

class cSaleByTypeEvent : public cLevelEvent
{
public:
    using cLevelEvent::cLevelEvent;
    void Perform(const std::string& target) override;
    bool Check(const std::string& target) override;
};

using LevelEventCreator = cLevelEvent* (*)(cLevel* owner);

// The level event types by name. Written only at start-up, before the
// loader thread runs; read afterwards.
class cEventActionFactory
{
public:
    // The process-wide registry the level reads.
    static cEventActionFactory& Instance();

    // The first registration of a name wins; a later one changes nothing.
    void Register(const std::string& typeName, LevelEventCreator creator);
    // -1 for an unknown name.
    int32_t GetTypeId(const std::string& typeName) const;
    // A new event of the type, owned by the caller; null for an unknown name.
    cLevelEvent* Create(const std::string& typeName, cLevel* owner) const;

    std::vector<LevelEventCreator> creators;
    std::map<std::string, int32_t> typeIds;
};

cLevelEvent* CreateBreakdownEvent(cLevel* owner);
cLevelEvent* CreateDrownTouristEvent(cLevel* owner);
cLevelEvent* CreateRunOutOfStockEvent(cLevel* owner);
cLevelEvent* CreateBuildingSaleEvent(cLevel* owner);
cLevelEvent* CreateSaleByTypeEvent(cLevel* owner);

void RegisterBreakdownEvent(cEventActionFactory& factory);
void RegisterDrownTouristEvent(cEventActionFactory& factory);
void RegisterRunOutOfStockEvent(cEventActionFactory& factory);
void RegisterBuildingSaleEvent(cEventActionFactory& factory);
void RegisterSaleByTypeEvent(cEventActionFactory& factory);

// The five, in the order above.
void RegisterLevelEventTypes(cEventActionFactory& factory);
