// The material and worker pages in location1, whose script fills their
// offers: a click pays at once, the delivery lands after its time (the
// material clocks' closing included), with the research bonuses; a hidden
// page keeps delivering, a restart drops the delivery without refund.

#include <gtest/gtest.h>

#include <string>

#include "engine/source/core/string_utils.h"
#include "engine/source/scene_objects/text_object.h"
#include "engine/source/script/script_interface.h"
#include "game_source/source/game_panel/game_panel.h"
#include "game_source/source/level/level.h"
#include "game_source/source/pages/material_page.h"
#include "game_source/source/pages/worker_page.h"
#include "game_source/source/profile/game_profile.h"
#include "tests/game_source/support/game_fixture.h"
#include "tests/script/script_test_support.h"

namespace
{

using game_test::kFramesPerSecond;

// The clocks' "hide" in the panel's scene, and a margin of frames.
constexpr float kHideSeconds = 0.25f;
// Checks stand this many frames before a landing is due and about as many after it, so a frame of
// rounding either way cannot fail them. At 60 frames a second a 10 s delivery is looked at after
// 594 frames, and again once the closing's 15 and twice the margin, 12, have passed: frame 621,
// with the landing due near 615.
constexpr int kMargin = 6;

class SupplyPagesTest : public game_test::GameFixture
{
protected:
    SupplyPagesTest() : GameFixture("pl_supply_test") {}

    // A player in location1 with the material researches as given (absent
    // from the map: researched), its goals closed.
    void StartLevel(bool mat1, bool mat2, bool mat3)
    {
        ASSERT_TRUE(NewPlayerOnMap());
        // All three flags are written out, the false ones too, because a missing entry would count
        // as researched. They go in before the level is entered, so that its script fills the
        // offers with them in place.
        CurrentGameProfile->research["mat_1"] = mat1;
        CurrentGameProfile->research["mat_2"] = mat2;
        CurrentGameProfile->research["mat_3"] = mat3;
        level = EnterLocation1();
        ASSERT_NE(level, nullptr);
        ASSERT_TRUE(UntilWorking(level));
        ASSERT_NO_FATAL_FAILURE(CloseGoals());
        panel = GamePanel();
        // The slots match the numbers in the scene's names: pages[4] goes with button_4, page_4
        // and back_4, pages[5] with button_5 and page_5. A slot holding another class gives null
        // from the cast, and the asserts below stop the test there.
        materials = dynamic_cast<cMaterialPage*>(panel->pages[4]);
        workers = dynamic_cast<cWorkerPage*>(panel->pages[5]);
        ASSERT_NE(materials, nullptr);
        ASSERT_NE(workers, nullptr);
    }

    // The half rounds to the nearest frame, so a product a little under a whole number loses no
    // frame: 2.25 s at 60 frames a second gives 135.5, cut to 135.
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * kFramesPerSecond + 0.5f)); }

    void Lua(const std::string& source) { RunSource(*level->script->GetInterface(), source); }

    std::string TextOf(const std::string& path) const
    {
        // A wrong path or an object of another class yields the marker text, so the comparison
        // fails with a readable message instead of reading through null.
        const auto* text = dynamic_cast<const cText*>(panel->childList->FindByPath(path));
        return text != nullptr ? WideToUtf8(text->GetStoredText()) : std::string("<no text object>");
    }

    cLevel* level = nullptr;
    cGamePanel* panel = nullptr;
    cMaterialPage* materials = nullptr;
    cWorkerPage* workers = nullptr;
};

struct DeliveryCase
{
    // Becomes the ending of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    bool mat2;
    // Seconds from the click to the landing, the clocks' closing aside.
    float seconds;
};

class MaterialDelivery : public SupplyPagesTest, public ::testing::WithParamInterface<DeliveryCase>
{
};

TEST_P(MaterialDelivery, OfferZeroIsPaidAtOnceAndLandsAfterItsTimeAndTheClocksClosing)
{
    const DeliveryCase& test = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartLevel(false, test.mat2, false));
    ClickOn(panel, "button_4");
    Frames(1);
    EXPECT_EQ(TextOf("page_4/material_button_0/lot"), "x20");
    EXPECT_EQ(TextOf("page_4/material_button_0/price"), "500");
    // Without "mat_1" the bonus offer is not shown.
    EXPECT_FALSE(panel->childList->FindByPath("page_4/material_button_bonus")->state.visible);
    const int32_t money = CurrentGameProfile->money;
    const int32_t stock = CurrentGameProfile->materials;
    // Sounds noted so far are dropped, so that Heard speaks for this purchase alone.
    ForgetSounds();
    ClickOn(panel, "page_4/material_button_0");
    EXPECT_EQ(CurrentGameProfile->money, money - 500);
    // The index is that of the offer on its way; -1 means that none is.
    EXPECT_EQ(materials->DeliveryIndex(), 0);
    // The purchase itself has unfrozen the level: no setFreeze call is made here.
    EXPECT_FALSE(panel->frozen);
    EXPECT_TRUE(Heard("material_start"));
    EXPECT_FALSE(panel->childList->FindByPath("page_4/material_button_0")->state.visible);
    EXPECT_TRUE(panel->childList->FindByPath("back_4/clock")->state.visible);

    Frames(static_cast<int>(test.seconds * kFramesPerSecond) - kMargin);
    EXPECT_EQ(CurrentGameProfile->materials, stock);
    EXPECT_FALSE(Heard("delivery_complete"));
    Seconds(kHideSeconds);
    Frames(2 * kMargin);
    EXPECT_EQ(CurrentGameProfile->materials, stock + 20);
    EXPECT_EQ(materials->DeliveryIndex(), -1);
    EXPECT_TRUE(Heard("delivery_complete"));
    EXPECT_EQ(TextOf("back_4/material_icon/material"), std::to_string(stock + 20));
    EXPECT_TRUE(panel->childList->FindByPath("page_4/material_button_0")->state.visible);
    EXPECT_FALSE(panel->childList->FindByPath("back_4/clock")->state.visible);
    // Paid once.
    EXPECT_EQ(CurrentGameProfile->money, money - 500);
}

const DeliveryCase kDeliveries[] = {
    {"plain", false, 10.0f},
    {"mat_2_quarter_sooner", true, 7.5f},
};

INSTANTIATE_TEST_SUITE_P(Offers, MaterialDelivery, ::testing::ValuesIn(kDeliveries),
                         [](const ::testing::TestParamInfo<DeliveryCase>& entry)
                         { return entry.param.name; });

TEST_F(SupplyPagesTest, TheBonusTableOfMat3DeliversTheBonusAmountAndMat1ShowsTheBonusOffer)
{
    ASSERT_NO_FATAL_FAILURE(StartLevel(true, false, true));
    // The fifth argument sends an offer to the bonus table; without it the normal one is filled.
    // Price and time are the same in both calls, so the amount alone, 50 or 80, tells which table
    // the page uses.
    Lua("material_config(2, 50, 300, 2.0) material_config(2, 80, 300, 2.0, true)");
    EXPECT_EQ(materials->NormalOffers()[2].amount, 50);
    EXPECT_EQ(materials->BonusOffers()[2].amount, 80);
    // Outside the buttons: ignored.
    Lua("material_config(4, 1, 1, 1.0) material_config(-1, 1, 1, 1.0)");
    ClickOn(panel, "button_4");
    Frames(1);
    EXPECT_TRUE(panel->childList->FindByPath("page_4/material_button_bonus")->state.visible);
    EXPECT_EQ(TextOf("page_4/material_button_2/lot"), "x80");
    const int32_t stock = CurrentGameProfile->materials;
    ClickOn(panel, "page_4/material_button_2");
    // The bonus button stays hidden while the delivery runs.
    Frames(2);
    EXPECT_FALSE(panel->childList->FindByPath("page_4/material_button_bonus")->state.visible);
    Seconds(2.0f + kHideSeconds);
    Frames(2 * kMargin);
    EXPECT_EQ(CurrentGameProfile->materials, stock + 80);
    EXPECT_TRUE(panel->childList->FindByPath("page_4/material_button_bonus")->state.visible);
}

TEST_F(SupplyPagesTest, AHiddenPageKeepsDeliveringAndARestartDropsTheDeliveryWithoutRefund)
{
    ASSERT_NO_FATAL_FAILURE(StartLevel(false, false, false));
    // Shortens offer 0 to 3 s and fixes the amount 20 and the price 500 that the checks below
    // count on.
    Lua("material_config(0, 20, 500, 3.0)");
    ClickOn(panel, "button_4");
    Frames(1);
    const int32_t stock = CurrentGameProfile->materials;
    ClickOn(panel, "page_4/material_button_0");
    // Opening another page hides this one while its delivery is still under way.
    ClickOn(panel, "button_0");
    Frames(1);
    EXPECT_FALSE(materials->state.visible);
    Seconds(3.0f + kHideSeconds);
    Frames(2 * kMargin);
    EXPECT_EQ(CurrentGameProfile->materials, stock + 20);

    // Again, then the level restarts: nothing lands, nothing comes back.
    ClickOn(panel, "button_4");
    Frames(1);
    ClickOn(panel, "page_4/material_button_0");
    // Read after the click has taken the 500, so paid + 500 is the sum that a refund alone would
    // leave.
    const int32_t paid = CurrentGameProfile->money;
    ClickOn(panel, "menu");
    ASSERT_TRUE(UntilWorking(panel->inGameOptions));
    ClickOn(panel->inGameOptions, "window_options/restart");
    Frames(2);
    EXPECT_EQ(materials->DeliveryIndex(), -1);
    EXPECT_GE(CurrentGameProfile->money, 0);
    EXPECT_NE(CurrentGameProfile->money, paid + 500);
    EXPECT_TRUE(panel->childList->FindByPath("page_4/material_button_0")->state.visible);
}

TEST_F(SupplyPagesTest, AWorkerOfferIsPaidAtOnceAndAddsItsWorkersOnceItsTimeHasPassed)
{
    ASSERT_NO_FATAL_FAILURE(StartLevel(false, false, false));
    ClickOn(panel, "button_5");
    Frames(1);
    EXPECT_EQ(TextOf("page_5/worker_button_1/lot"), "x3");
    EXPECT_EQ(TextOf("page_5/worker_button_1/price"), "1000");
    const int32_t money = CurrentGameProfile->money;
    const int32_t crew = CurrentGameProfile->workers;
    ForgetSounds();
    // The labels above are those of offer 1, the purchase is offer 0: 400 for one worker after 8
    // s.
    ClickOn(panel, "page_5/worker_button_0");
    EXPECT_EQ(CurrentGameProfile->money, money - 400);
    EXPECT_TRUE(Heard("worker_start"));
    EXPECT_EQ(workers->DeliveryIndex(), 0);
    // Unlike the materials, the workers wait for no closing clock, so kHideSeconds is not added:
    // at 60 frames a second the crew is unchanged at frame 474 and one larger by frame 486.
    Frames(8 * kFramesPerSecond - kMargin);
    EXPECT_EQ(CurrentGameProfile->workers, crew);
    Frames(2 * kMargin);
    EXPECT_EQ(CurrentGameProfile->workers, crew + 1);
    EXPECT_TRUE(Heard("delivery_complete"));
    EXPECT_EQ(workers->DeliveryIndex(), -1);
}

} // namespace
