// The level information record: defaults, copies that share the location's
// XML resource, and the table lookup.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/source/resource/resource.h"
#include "game_source/source/level_info/level_info.h"

namespace
{

// A registered "xml" resource over a document in memory.
class RegisteredXml
{
public:
    explicit RegisteredXml(const std::string& name)
        : text("<location><settings gold_money=\"50\"/></location>"),
          resource(name, ResourceSource(new cMemoryStream(text.data(), static_cast<uint32_t>(text.size())), ""))
    {
        resource.Register();
    }

    ~RegisteredXml() { resource.Unregister(); }

    RegisteredXml(const RegisteredXml&) = delete;
    RegisteredXml& operator=(const RegisteredXml&) = delete;

    int32_t Count() const { return resource.GetReferenceCount(); }

    std::string text;
    cResourceXml resource;
};

LevelInfo FilledRecord(const std::string& xmlName)
{
    LevelInfo info;
    info.xml.Assign(xmlName);
    info.moneyByResult = {0, 10, 20, 30, 50};
    info.ratingByResult = {0, 1, 2, 3, 4};
    info.island = 2;
    info.money = 100;
    info.income = 5;
    info.tourist = 40;
    info.level = 3;
    info.quest = 7;
    info.buildingTypes = {"hotel", "cafe"};
    return info;
}

void ExpectSameValues(const LevelInfo& copy, const LevelInfo& source)
{
    EXPECT_EQ(copy.xml.Get(), source.xml.Get());
    EXPECT_EQ(copy.moneyByResult, source.moneyByResult);
    EXPECT_EQ(copy.ratingByResult, source.ratingByResult);
    EXPECT_EQ(copy.island, source.island);
    EXPECT_EQ(copy.money, source.money);
    EXPECT_EQ(copy.income, source.income);
    EXPECT_EQ(copy.tourist, source.tourist);
    EXPECT_EQ(copy.level, source.level);
    EXPECT_EQ(copy.quest, source.quest);
    EXPECT_EQ(copy.buildingTypes, source.buildingTypes);
}

TEST(LevelInfo, DefaultsAreThoseOfALocationWithoutDescription)
{
    const LevelInfo info;
    EXPECT_FALSE(info.xml);
    for (int result = 0; result < LevelInfo::kResultCount; ++result)
    {
        EXPECT_EQ(info.moneyByResult[result], 0);
        EXPECT_EQ(info.ratingByResult[result], 0);
    }
    EXPECT_EQ(info.island, -1);
    EXPECT_EQ(info.money, -1);
    EXPECT_EQ(info.income, 0);
    EXPECT_EQ(info.tourist, 0);
    EXPECT_EQ(info.level, -1);
    EXPECT_EQ(info.quest, -1);
    EXPECT_TRUE(info.buildingTypes.empty());
}

TEST(LevelInfo, CopiesHoldTheirOwnReferenceToTheXml)
{
    RegisteredXml location("location1");
    auto source = std::make_unique<LevelInfo>(FilledRecord("location1"));
    ASSERT_TRUE(source->xml);
    EXPECT_EQ(location.Count(), 1);
    EXPECT_TRUE(location.resource.IsLoaded());

    LevelInfo copy(*source);
    EXPECT_EQ(location.Count(), 2);
    ExpectSameValues(copy, *source);
    copy.buildingTypes.push_back("shop");
    EXPECT_EQ(source->buildingTypes.size(), 2u);

    // The copy keeps the location's document loaded after its source is gone.
    source.reset();
    EXPECT_EQ(location.Count(), 1);
    EXPECT_TRUE(location.resource.IsLoaded());
    EXPECT_EQ(copy.xml->GetDocument().GetRoot().name, "location");
}

TEST(LevelInfo, AssignmentReleasesTheHeldXmlFirst)
{
    RegisteredXml first("location1");
    RegisteredXml second("location2");
    const LevelInfo source = FilledRecord("location2");
    LevelInfo destination = FilledRecord("location1");
    destination.buildingTypes = {"old", "older", "oldest"};
    EXPECT_EQ(first.Count(), 1);
    EXPECT_EQ(second.Count(), 1);

    destination = source;
    EXPECT_EQ(first.Count(), 0);
    EXPECT_EQ(second.Count(), 2);
    ExpectSameValues(destination, source);

    // Assigning a record to itself or to one sharing its XML changes no count.
    const LevelInfo& alias = destination;
    destination = alias;
    destination = source;
    EXPECT_EQ(second.Count(), 2);
}

TEST(LevelInfo, DestructionReleasesTheXml)
{
    RegisteredXml location("location1");
    {
        LevelInfoTable table;
        FindLevelInfo(table, "location1") = FilledRecord("location1");
        LevelInfo copy = table["location1"];
        EXPECT_EQ(location.Count(), 2);
    }
    EXPECT_EQ(location.Count(), 0);
    EXPECT_FALSE(location.resource.IsLoaded());
}

TEST(LevelInfo, LookingUpAnUnknownNameEntersTheDefaults)
{
    LevelInfoTable table;
    LevelInfo& found = FindLevelInfo(table, "location9");
    EXPECT_EQ(table.size(), 1u);
    EXPECT_EQ(found.island, -1);
    EXPECT_FALSE(found.xml);
    found.money = 250;
    EXPECT_EQ(&FindLevelInfo(table, "location9"), &found);
    EXPECT_EQ(FindLevelInfo(table, "location9").money, 250);
    EXPECT_EQ(table.size(), 1u);
}

} // namespace
