// The helicopter's flight on location1 through the game, with a swimmer
// whose focus is turned: the helicopter takes the focus's turn when it is
// called and keeps it while it flies in, only its position moving.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/game_source/level/level_play_fixture.h"

namespace
{

namespace fs = std::filesystem;

class RescueFlightTest : public level_test::LevelPlay
{
protected:
    RescueFlightTest() : LevelPlay("pl_rescue_flight_test") {}
};

// The upper 3 x 3 of a world matrix: its turn and scale.
void ExpectSameTurn(const Matrix4& a, const Matrix4& b)
{
    const float left[] = {a._11, a._12, a._13, a._21, a._22, a._23, a._31, a._32, a._33};
    const float right[] = {b._11, b._12, b._13, b._21, b._22, b._23, b._31, b._32, b._33};
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_NEAR(left[i], right[i], 1e-5f) << "element " << i;
    }
}

TEST_F(RescueFlightTest, TheHelicopterKeepsTheFocussTurnWhileItFlies)
{
    // The first swimmer's focus a quarter turn about z.
    const fs::path rescueScene = fs::path(data) / "scenes" / "rescue.resource";
    std::ifstream in(rescueScene);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const std::string focus = "<object name=\"focus\" />";
    const size_t at = text.find(focus);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, focus.size(), "<object name=\"focus\" local=\"0 1 0 -1 0 0 0 0 1 0 0 0\" />");
    std::ofstream(rescueScene) << text;

    ASSERT_NO_FATAL_FAILURE(PlayLocation1());
    Lua("play_time(49.99)");
    ASSERT_TRUE(FramesUntil([this]() -> bool { return level->rescueTourists[0]->state.visible; }, 1.0f));
    cGameObject* swimmer = level->rescueTourists[level->rescueIndex];
    const cGameObject* turned = swimmer->childList->FindByPath("tourist/focus");
    ASSERT_NE(turned, nullptr);
    ASSERT_NEAR(turned->transform.world._12, 1.0f, 1e-5f) << "the focus is not turned";
    // location1's first swimmer comes with the rescue tip.
    ASSERT_NO_FATAL_FAILURE(CloseTip());
    ClickOn(swimmer, "tourist/click_area");
    ASSERT_EQ(level->rescueState, 1);
    ExpectSameTurn(level->helicopter->transform.world, turned->transform.world);
    const Vector3 start = GetTranslationOf(level->helicopter->transform.world);
    Frames(20);
    const Vector3 now = GetTranslationOf(level->helicopter->transform.world);
    ASSERT_NE(now.x, start.x) << "it did not fly";
    ExpectSameTurn(level->helicopter->transform.world, turned->transform.world);
}

} // namespace
