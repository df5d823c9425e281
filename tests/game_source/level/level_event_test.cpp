// The level event types' registry: the five types in order, the first
// registration of a name winning, and what each creator makes.

#include "game_source/source/level/level_event.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

TEST(LevelEventRegistryTest, TheFiveTypesInOrderEachMakingItsClassForTheLevel)
{
    cEventActionFactory factory;
    RegisterLevelEventTypes(factory);
    const char* const names[] = {"breakdown", "drown_tourist", "run_out_of_stock", "building_sale", "sale_by_type"};
    ASSERT_EQ(factory.creators.size(), 5u);
    cLevel* const owner = reinterpret_cast<cLevel*>(0x10);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(factory.GetTypeId(names[i]), i) << names[i];
        std::unique_ptr<cLevelEvent> event(factory.Create(names[i], owner));
        ASSERT_NE(event, nullptr) << names[i];
        EXPECT_EQ(event->owner, owner);
        EXPECT_EQ(event->typeName, names[i]);
        EXPECT_EQ(event->elapsed, 0.0f);
        EXPECT_EQ(event->time, 0.0f);
        EXPECT_FALSE(event->periodic);
        EXPECT_TRUE(event->targets.empty());
        EXPECT_FALSE(event->Check("hotel_button_0"));
    }
    EXPECT_NE(dynamic_cast<cBreakdownEvent*>(std::unique_ptr<cLevelEvent>(factory.Create("breakdown", owner)).get()),
              nullptr);
    EXPECT_NE(dynamic_cast<cSaleByTypeEvent*>(std::unique_ptr<cLevelEvent>(factory.Create("sale_by_type", owner)).get()),
              nullptr);
}

TEST(LevelEventRegistryTest, TheFirstRegistrationOfANameWins)
{
    cEventActionFactory factory;
    RegisterBreakdownEvent(factory);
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
