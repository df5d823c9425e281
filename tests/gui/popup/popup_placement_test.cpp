// Where a popup lands beside its target: the anchor, the fallback to the
// target's side near the top or bottom, the clamp, fixed coordinates and
// the screen limits.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/gui/popup/popup_support.h"

namespace gui_test
{
namespace
{

// Places a popup beside a target and compares its world position with values worked out by hand.
// The popup is 100 by 40 and the hint box reaches 10 to each side of the target, so an anchor
// shifts the popup by 50 + 10 = 60 across and 20 + 10 = 30 up or down. Other tests check where the
// popup's box comes from, how limits merge and what the anchor codes mean.
struct PlacementCase
{
    std::string name;
    Vector3 target;
    bool flip = true;
    // -1 leaves x to the anchor; 100 overrides it, while y still follows the anchor.
    float fixedX = -1.0f;
    float limits[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    Vector3 expected;
};

class PopupPlacementTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        Mount();
    }
};

TEST_F(PopupPlacementTest, PlacesByAnchorFlipsNearTheEdgesAndClamps)
{
    // With limits of 1024 by 768, a target at y 740 would put the popup's top at 740 + 30 + 20 =
    // 790, so it moves to the left side, 500 - 60 = 440, and keeps y 740. Without flip it is
    // clamped to 768 - 20 = 748. At x 20 the left side would begin at 20 - 60 - 50 = -90, so the
    // right side is taken. At x 1000, 1060 is clamped to 1024 - 50 = 974.
    const std::vector<PlacementCase> cases = {
        {"right and above",
         Vector3(500.0f, 300.0f, 0.0f),
         true,
         -1.0f,
         {-1, -1, -1, -1},
         Vector3(560.0f, 330.0f, 0.0f)},
        {"top edge moves to the left side",
         Vector3(500.0f, 740.0f, 0.0f),
         true,
         -1.0f,
         {-1, -1, -1, -1},
         Vector3(440.0f, 740.0f, 0.0f)},
        {"flip off only clamps",
         Vector3(500.0f, 740.0f, 0.0f),
         false,
         -1.0f,
         {-1, -1, -1, -1},
         Vector3(560.0f, 748.0f, 0.0f)},
        {"fixed x",
         Vector3(500.0f, 300.0f, 0.0f),
         true,
         100.0f,
         {-1, -1, -1, -1},
         Vector3(100.0f, 330.0f, 0.0f)},
        {"left edge near the top goes right, centred",
         Vector3(20.0f, 740.0f, 0.0f),
         true,
         -1.0f,
         {-1, -1, -1, -1},
         Vector3(80.0f, 740.0f, 0.0f)},
        {"right edge clamps",
         Vector3(1000.0f, 300.0f, 0.0f),
         true,
         -1.0f,
         {-1, -1, -1, -1},
         Vector3(974.0f, 330.0f, 0.0f)},
        // Only the bottom limit moves: 30 + 330 - 20 is below 400, so the
        // popup goes beside the target and is then clamped up.
        {"raised bottom limit",
         Vector3(500.0f, 20.0f, 0.0f),
         true,
         -1.0f,
         {-1, 400.0f, -1, -1},
         Vector3(440.0f, 420.0f, 0.0f)},
    };
    for (const PlacementCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* target = new cGameObject("target", harness.manager->camera);
        Place(target, nullptr, c.target.x, c.target.y, 0.0f);
        auto* popup = MakePopup("popup");
        popup->flip = c.flip;
        popup->fixedPosition.x = c.fixedX;
        popup->SetScreenLimits(c.limits[0], c.limits[1], c.limits[2], c.limits[3]);
        popup->SetHintBox(-10.0f, -10.0f, 0.0f, 10.0f, 10.0f, 0.0f);
        harness.Frame();
        popup->PlaceAt(target);
        // Read with no frame after PlaceAt, so the popup's world matrix has to be current when
        // that call returns.
        const Vector3 at = WorldPosition(popup);
        EXPECT_FLOAT_EQ(at.x, c.expected.x);
        EXPECT_FLOAT_EQ(at.y, c.expected.y);
        EXPECT_TRUE(popup->state.visible);
        delete popup;
        delete target;
    }
}

TEST_F(PopupPlacementTest, BoxComesFromTheContentsBboxWhichIsHidden)
{
    auto* popup = MakePopup("popup");
    EXPECT_EQ(popup->popupBox, kPopupBox);
    EXPECT_FALSE(popup->GetChildren().front()->childList->FindChild("bbox")->state.visible);

    // Without a "bbox" the content root itself gives the box.
    auto* bare = new cPopupWindow("bare", nullptr, true);
    auto* content = new cGameObject("content", bare);
    content->transform.localBounds = kPopupBox;
    content->transform.boundsDirty = true;
    // The content has to exist by now, because the box is taken from it during this call.
    bare->OnCreated();
    EXPECT_EQ(bare->popupBox, kPopupBox);
    EXPECT_TRUE(content->state.visible);
}

TEST_F(PopupPlacementTest, LimitsKeepEveryNegativeValue)
{
    auto* popup = MakePopup("popup");
    EXPECT_EQ(popup->limits, BoundingBox(Vector3(0.0f, 0.0f, 0.0f), Vector3(1024.0f, 768.0f, 0.0f)));
    popup->SetScreenLimits(-1.0f, 50.0f, -1.0f, -1.0f);
    EXPECT_EQ(popup->limits, BoundingBox(Vector3(0.0f, 50.0f, 0.0f), Vector3(1024.0f, 768.0f, 0.0f)));
}

TEST_F(PopupPlacementTest, AnchorCodesAndExtraOffset)
{
    auto* popup = MakePopup("popup");
    popup->SetHintBox(-10.0f, -10.0f, 0.0f, 10.0f, 10.0f, 0.0f);
    // The codes combine bits: 1 is up, 2 down, 16 left and 32 right, so 33 = 32 + 1 gives (60,
    // 30). Opposite bits together give no shift on that axis, as with 3 and 48.
    struct
    {
        int32_t code;
        float x;
        float y;
    } const offsets[] = {{0, 0, 0},     {1, 0, 30},     {2, 0, -30}, {16, -60, 0},
                         {17, -60, 30}, {18, -60, -30}, {32, 60, 0}, {33, 60, 30},
                         {34, 60, -30}, {3, 0, 0},      {48, 0, 0}};
    for (const auto& o : offsets)
    {
        SCOPED_TRACE(o.code);
        const Vector3 offset = popup->GetAnchorOffset(o.code);
        EXPECT_FLOAT_EQ(offset.x, o.x);
        EXPECT_FLOAT_EQ(offset.y, o.y);
        EXPECT_FLOAT_EQ(offset.z, 0.0f);
    }

    auto* target = new cGameObject("target", harness.manager->camera);
    Place(target, nullptr, 500.0f, 300.0f, 0.0f);
    harness.Frame();
    popup->extraOffset = Vector3(5.0f, -7.0f, 0.0f);
    popup->PlaceAt(target);
    // 500 + 60 + 5 = 565 and 300 + 30 - 7 = 323: the extra offset is added to the default anchor,
    // right and above.
    EXPECT_FLOAT_EQ(WorldPosition(popup).x, 565.0f);
    EXPECT_FLOAT_EQ(WorldPosition(popup).y, 323.0f);
}

} // namespace
} // namespace gui_test

namespace gui_test
{
namespace
{

TEST_F(PopupPlacementTest, TheHintSceneGivesItsBboxAsTheBoxAndHidesIt)
{
    const SceneNode* description = Scene("hint_test");
    ASSERT_NE(description, nullptr);
    auto* popup = new cPopupWindow("hint_test", nullptr, true);
    // No separate OnCreated call follows, so building from the scene has to measure and hide the
    // bbox as well.
    popup->BuildFromScene(*description);
    ASSERT_FALSE(popup->GetChildren().empty());
    const cGameObject* box = popup->GetChildren().front()->childList->FindChild("bbox");
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->state.visible);
    // The exact size is left to the scene; the box only has to enclose the popup's origin on both
    // axes.
    EXPECT_LT(popup->popupBox.min.x, 0.0f);
    EXPECT_GT(popup->popupBox.max.x, 0.0f);
    EXPECT_LT(popup->popupBox.min.y, 0.0f);
    EXPECT_GT(popup->popupBox.max.y, 0.0f);
}

} // namespace
} // namespace gui_test
