// The decorative tourists of location1 in the running game: one sets out
// every 2 s of real time (also while the goals window holds the level),
// never more than 15 walk, each keeps to the road cells and fades out and
// goes at the end of its way; an island without a work cell gets none and
// keeps running.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game_source/source/level/level.h"
#include "game_source/source/walkers/tourist.h"
#include "tests/game_source/support/game_fixture.h"

namespace
{

using game_test::kFramesPerSecond;

namespace fs = std::filesystem;

class TouristGameTest : public game_test::GameFixture
{
protected:
    TouristGameTest() : GameFixture("pl_tourist_game_test") {}

    cLevel* StartLocation1() { return NewPlayerOnMap() ? EnterLocation1() : nullptr; }

    static std::vector<cTourist*> Tourists(const cLevel* level)
    {
        std::vector<cTourist*> found;
        for (cGameObject* child : level->GetChildren())
        {
            if (auto* tourist = dynamic_cast<cTourist*>(child);
                tourist != nullptr && !tourist->IsMarkedForDelete())
            {
                found.push_back(tourist);
            }
        }
        return found;
    }
};

TEST_F(TouristGameTest, OneSetsOutEveryTwoSecondsUpToFifteenOnRoadsAndEachFadesOutAtItsEnd)
{
    cLevel* level = StartLocation1();
    ASSERT_NE(level, nullptr);
    // Held by the goals window: the spawn runs on real time all the same.
    const int first = static_cast<int>(Tourists(level).size());
    Frames(2 * kFramesPerSecond + 2);
    EXPECT_EQ(static_cast<int>(Tourists(level).size()), first + 1);
    CloseGoals();

    int most = 0;
    bool sawFade = false;
    cTourist* followed = nullptr;
    float followedFor = 0.0f;
    bool followedGone = false;
    for (int frame = 0; frame < 90 * kFramesPerSecond; ++frame)
    {
        Frame();
        const std::vector<cTourist*> tourists = Tourists(level);
        most = std::max(most, static_cast<int>(tourists.size()));
        ASSERT_LE(cTourist::LiveCount(), 15);
        for (const cTourist* tourist : tourists)
        {
            for (const PolylinePoint& point : tourist->path.points)
            {
                int32_t column = 0;
                int32_t row = 0;
                ASSERT_TRUE(level->grid.WorldToCell(point.position, column, row));
                ASSERT_EQ(level->grid.cells[static_cast<size_t>(level->grid.CellIndex(column, row))].occupant,
                          kCellRoad);
            }
        }
        if (followed == nullptr)
        {
            auto arrived =
                std::find_if(tourists.begin(), tourists.end(), [](const cTourist* t) { return t->arrived; });
            if (arrived != tourists.end())
            {
                followed = *arrived;
                followedFor = 0.0f;
            }
        }
        // A tourist born at the address of the deleted one is another
        // tourist: it has not arrived.
        else if (!followedGone && std::find(tourists.begin(), tourists.end(), followed) != tourists.end() &&
                 followed->arrived)
        {
            followedFor += GameHarness::kStep;
            sawFade = sawFade || followed->transform.ownColor.alpha < 1.0f;
            // A second's fade, with room for the frames a loaded machine
            // stretches; one that stayed would be here for good.
            ASSERT_LT(followedFor, 3.0f) << "an arrived tourist stays";
        }
        else
        {
            followedGone = true;
        }
        // A short first trip can end before the fifteenth sets out (the
        // trips are drawn at random): both have to be seen.
        if (followedGone && most == 15)
        {
            break;
        }
    }
    EXPECT_EQ(most, 15);
    EXPECT_TRUE(sawFade) << "no tourist reached the end of its way";
}

TEST_F(TouristGameTest, AnIslandWithoutAWorkCellGetsNoTouristAndRuns)
{
    // location1's description without its work cell.
    const fs::path description = fs::path(data) / "levels" / "location1.xml";
    std::ifstream in(description);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const std::string work = " work=\"True\"";
    const size_t at = text.find(work);
    ASSERT_NE(at, std::string::npos);
    text.erase(at, work.size());
    std::ofstream(description) << text;

    cLevel* level = StartLocation1();
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(level->workAreas.empty());
    CloseGoals();
    Frames(10 * kFramesPerSecond);
    EXPECT_TRUE(Tourists(level).empty());
    EXPECT_EQ(cTourist::LiveCount(), 0);
    EXPECT_EQ(level->GetState(), cWindow::kWorking);
}

} // namespace
