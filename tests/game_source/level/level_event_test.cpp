// The level event types' registry: the five types in order, the first
// registration of a name winning, and what each creator makes; and the
// firing of timed and periodic events.

#include "game_source/source/level/level_event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

TEST(LevelEventRegistryTest, TheFiveTypesInOrderEachMakingItsClassForTheLevel)
{
    cEventActionFactory factory;
    RegisterLevelEventTypes(factory);
    const char* const names[] = {"breakdown", "drown_tourist", "run_out_of_stock", "building_sale",
                                 "sale_by_type"};
    ASSERT_EQ(factory.creators.size(), 5u);
    // A made-up address that serves only for comparing pointers. Creating an event may store it
    // but must not read through it, and for that reason Check is called below on events made with
    // a null level instead.
    cLevel* const owner = reinterpret_cast<cLevel*>(0x10);
    for (int i = 0; i < 5; ++i)
    {
        // A type's id is its place in the order of registration, so reordering the registrations
        // changes the ids.
        EXPECT_EQ(factory.GetTypeId(names[i]), i) << names[i];
        std::unique_ptr<cLevelEvent> event(factory.Create(names[i], owner));
        ASSERT_NE(event, nullptr) << names[i];
        EXPECT_EQ(event->owner, owner);
        EXPECT_EQ(event->typeName, names[i]);
        EXPECT_EQ(event->elapsed, 0.0f);
        EXPECT_EQ(event->time, 0.0f);
        EXPECT_FALSE(event->periodic);
        EXPECT_TRUE(event->targets.empty());
    }
    // Without a level only the drowning, which always applies, passes.
    for (int i = 0; i < 5; ++i)
    {
        std::unique_ptr<cLevelEvent> event(factory.Create(names[i], nullptr));
        // Index 1 is "drown_tourist"; the other four must refuse a null level instead of reading
        // through it.
        EXPECT_EQ(event->Check("0"), i == 1) << names[i];
    }
    // The temporary owner keeps the event alive until the whole comparison is done; the pointer
    // from the cast is not used afterwards.
    EXPECT_NE(dynamic_cast<cBreakdownEvent*>(
                  std::unique_ptr<cLevelEvent>(factory.Create("breakdown", owner)).get()),
              nullptr);
    EXPECT_NE(dynamic_cast<cSaleByTypeEvent*>(
                  std::unique_ptr<cLevelEvent>(factory.Create("sale_by_type", owner)).get()),
              nullptr);
}

TEST(LevelEventRegistryTest, TheFirstRegistrationOfANameWins)
{
    cEventActionFactory factory;
    RegisterBreakdownEvent(factory);
    // The same name with another creator: it must neither replace the first nor add a second
    // entry, or the size and the class checked below would differ.
    factory.Register("breakdown", CreateSaleByTypeEvent);
    RegisterBreakdownEvent(factory);
    ASSERT_EQ(factory.creators.size(), 1u);
    std::unique_ptr<cLevelEvent> event(factory.Create("breakdown", nullptr));
    EXPECT_NE(dynamic_cast<cBreakdownEvent*>(event.get()), nullptr);
}

TEST(LevelEventRegistryTest, AnUnknownNameMakesNothing)
{
    cEventActionFactory factory;
    RegisterLevelEventTypes(factory);
    EXPECT_EQ(factory.GetTypeId("flood"), -1);
    EXPECT_EQ(factory.Create("flood", nullptr), nullptr);
    EXPECT_EQ(factory.Create("", nullptr), nullptr);
}

} // namespace

namespace
{

// Notes what the level asks of it; the targets starting with "ok" pass.
class cProbeEvent : public cLevelEvent
{
public:
    using cLevelEvent::cLevelEvent;
    void Perform(const std::string& target) override { performed.push_back(target); }
    bool Check(const std::string& target) override
    {
        checked.push_back(target);
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test: "ok_b" passes, "no_a" does not.
        return target.rfind("ok", 0) == 0;
    }

    // Refused targets are noted too, so a test can see where the search for a target stopped.
    std::vector<std::string> checked;
    std::vector<std::string> performed;
};

TEST(LevelEventTickTest, APeriodicEventFiresWhenItsPeriodIsReachedAndDropsTheOvershoot)
{
    cProbeEvent event(nullptr);
    event.periodic = true;
    event.time = 10.0f;
    event.targets = {"ok"};
    struct Step
    {
        float x;
        bool fires;
        float elapsedAfter;
    };
    // The third step brings 9.5 to 10.25, which fires and leaves 0, not the 0.25 left over. The
    // last one reaches exactly 10, which is enough to fire.
    const Step steps[] = {{4.0f, false, 4.0f},
                          {5.5f, false, 9.5f},
                          {0.75f, true, 0.0f},
                          {9.0f, false, 9.0f},
                          {1.0f, true, 0.0f}};
    for (const Step& step : steps)
    {
        EXPECT_EQ(event.Tick(step.x), step.fires) << step.x;
        EXPECT_FLOAT_EQ(event.elapsed, step.elapsedAfter) << step.x;
    }
    EXPECT_EQ(event.performed.size(), 2u);
}

TEST(LevelEventTickTest, ATimedEventFiresAtItsTimeOnTheFirstTargetThatPasses)
{
    cProbeEvent event(nullptr);
    event.time = 30.0f;
    event.targets = {"no_a", "ok_b", "ok_c"};
    EXPECT_FALSE(event.Tick(29.9f));
    // Before its time an event does not even ask its targets, so a target's fitness is judged at
    // the moment of firing.
    EXPECT_TRUE(event.checked.empty());
    EXPECT_TRUE(event.Tick(30.0f));
    // "no_a" is refused, "ok_b" passes and ends the search, and "ok_c" is not asked.
    EXPECT_EQ(event.checked, (std::vector<std::string>{"no_a", "ok_b"}));
    EXPECT_EQ(event.performed, std::vector<std::string>{"ok_b"});

    // At time 0 the first tick fires; with no target passing it fires all
    // the same and performs nothing.
    cProbeEvent none(nullptr);
    none.targets = {"no"};
    // A true result says that the event's time has come, not that anything was performed.
    EXPECT_TRUE(none.Tick(0.0f));
    EXPECT_TRUE(none.performed.empty());
}

} // namespace
