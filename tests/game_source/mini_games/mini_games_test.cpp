// The mini-games opened by the test script through show_ispy and show_game
// on the game's scenes "ispy_1" and "cards_1", played with clicks: busy
// while shown, the callback by name once closed, nothing called into a
// script that has gone meanwhile.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "game_source/source/mini_games/mini_games.h"
#include "tests/game_source/dialog/dialog_fixture.h"

namespace
{

using dialog_test::DialogTest;

class MiniGameTest : public DialogTest
{
protected:
    // Where the player sees the object: its world place on the GUI screen.
    void ClickObject(const cGameObject* object)
    {
        Click(object->transform.world._41, object->transform.world._42);
    }

    static void MoveOnto(cGameObject* object, const cGameObject* onto)
    {
        Matrix4 local = object->transform.local;
        local._41 = onto->transform.local._41;
        local._42 = onto->transform.local._42;
        object->transform.SetLocalMatrix(local);
    }

    template <class T>
    T* Open(const char* opener, const char* sceneName)
    {
        Call(opener, sceneName);
        T* window = Find<T>(sceneName);
        if (window != nullptr)
        {
            UntilWorking(window);
        }
        return window;
    }

    cGameObject* Card(cCardGame* cards, const char* name) { return cards->childList->FindChild(name); }

    static bool FaceUp(const cGameObject* card) { return card->motionAnimator->GetCurrentName() == "turn_1"; }
};

TEST_F(MiniGameTest, CardPairsLeaveTheTableAMismatchTurnsBackAndTheLastPairWinsAndCallsBackOnce)
{
    cCardGame* cards = Open<cCardGame>("open_game", "cards_1");
    ASSERT_NE(cards, nullptr);
    ASSERT_EQ(cards->cards.size(), 4u);
    // The end's line waits clear until the last pair is found.
    const cGameObject* done = cards->childList->FindByPath("back/done");
    ASSERT_NE(done, nullptr);
    EXPECT_LT(done->transform.effectiveColor.alpha, 0.01f);
    EXPECT_EQ(cards->cards[0]->GetName(), "card_11");
    EXPECT_EQ(cards->cards[2]->GetName(), "card_21");
    EXPECT_TRUE(dialogs->IsBusy());
    EXPECT_NE(Card(cards, "card_11")->childList->FindChild("sfx"), nullptr);

    // A and B: they differ, both turn back and stay in play.
    ClickObject(Card(cards, "card_11"));
    EXPECT_EQ(cards->firstOpen, Card(cards, "card_11"));
    // The open card again: nothing.
    ClickObject(Card(cards, "card_11"));
    EXPECT_EQ(cards->secondOpen, nullptr);
    ClickObject(Card(cards, "card_12"));
    EXPECT_TRUE(cards->pairOpen || cards->firstOpen == nullptr);
    // While the pair waits, other cards do not turn.
    ClickObject(Card(cards, "card_21"));
    EXPECT_FALSE(FaceUp(Card(cards, "card_21")));
    Seconds(0.5f);
    EXPECT_FALSE(cards->pairOpen);
    EXPECT_EQ(Card(cards, "card_11")->motionAnimator->GetCurrentName(), "turn_2");
    EXPECT_TRUE(Card(cards, "card_11")->state.enabled);
    EXPECT_TRUE(Card(cards, "card_12")->state.enabled);

    // The two A cards: matched, disabled, gone for good.
    ClickObject(Card(cards, "card_11"));
    ClickObject(Card(cards, "card_21"));
    Seconds(0.5f);
    EXPECT_FALSE(Card(cards, "card_11")->state.enabled);
    EXPECT_FALSE(Card(cards, "card_21")->state.enabled);
    EXPECT_EQ(Card(cards, "card_21")->motionAnimator->GetCurrentName(), "hide");
    EXPECT_FALSE(cards->IsFinished());
    ClickObject(Card(cards, "card_11"));
    EXPECT_EQ(cards->firstOpen, nullptr);

    // The last pair wins; the callback runs once the window has closed.
    ClickObject(Card(cards, "card_12"));
    ClickObject(Card(cards, "card_22"));
    Seconds(0.4f);
    EXPECT_TRUE(cards->IsFinished());
    EXPECT_EQ(Calls("game_done"), 0);
    // The window stays while "win" shows that every pair is found.
    Seconds(0.5f);
    EXPECT_GT(done->transform.effectiveColor.alpha, 0.5f);
    EXPECT_EQ(Calls("game_done"), 0);
    Seconds(2.0f);
    EXPECT_EQ(Calls("game_done"), 1);
    EXPECT_FALSE(dialogs->IsBusy());
    EXPECT_EQ(Find<cCardGame>("cards_1"), nullptr);
}

TEST_F(MiniGameTest, OnePressOverThreeCardsTurnsOnlyTheFirstTwo)
{
    cCardGame* cards = Open<cCardGame>("open_game", "cards_1");
    ASSERT_NE(cards, nullptr);
    MoveOnto(Card(cards, "card_12"), Card(cards, "card_11"));
    MoveOnto(Card(cards, "card_21"), Card(cards, "card_11"));
    Seconds(0.1f);
    ClickObject(Card(cards, "card_11"));
    EXPECT_EQ(cards->firstOpen, Card(cards, "card_11"));
    EXPECT_EQ(cards->secondOpen, Card(cards, "card_12"));
    Seconds(0.5f);
    EXPECT_FALSE(cards->pairOpen);
    EXPECT_EQ(Card(cards, "card_11")->motionAnimator->GetCurrentName(), "turn_2");
    EXPECT_EQ(Card(cards, "card_12")->motionAnimator->GetCurrentName(), "turn_2");
    // The third card never turned, so it does not lie face up for ever.
    EXPECT_EQ(Card(cards, "card_21")->motionAnimator->GetCurrentName(), "");
}

struct SkipCase
{
    const char* name;
    const char* opener;
    const char* scene;
    const char* callback;
    bool scriptGoneFirst;
};

void PrintTo(const SkipCase& test, std::ostream* out)
{
    *out << test.name;
}

const SkipCase kSkips[] = {
    {"ispy", "open_ispy", "ispy_1", "ispy_done", false},
    {"cards", "open_game", "cards_1", "game_done", false},
    {"ispy_after_its_script_went", "open_ispy", "ispy_1", "ispy_done", true},
    {"cards_after_its_script_went", "open_game", "cards_1", "game_done", true},
};

class MiniGameSkip : public MiniGameTest, public ::testing::WithParamInterface<SkipCase>
{
};

TEST_P(MiniGameSkip, SkipClosesAtTheNextUpdateAndCallsBackOnlyAStillLoadedScript)
{
    const SkipCase& test = GetParam();
    cMiniGameWindow* game = Open<cMiniGameWindow>(test.opener, test.scene);
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(dialogs->IsBusy());
    EXPECT_EQ(harness.manager->GetActiveModal(), game);
    if (test.scriptGoneFirst)
    {
        script.Release();
        lua = nullptr;
    }
    ClickObject(game->childList->FindByPath("back/interface/skip"));
    EXPECT_TRUE(game->IsFinished());
    EXPECT_NE(game->GetState(), cWindow::kWorking);
    Seconds(0.5f);
    EXPECT_FALSE(dialogs->IsBusy());
    EXPECT_EQ(Calls(test.callback), test.scriptGoneFirst ? 0 : 1);
    EXPECT_EQ(Find<cMiniGameWindow>(test.scene), nullptr);
    EXPECT_TRUE(dialogs->GetOpenWindows().empty());
}

INSTANTIATE_TEST_SUITE_P(Games, MiniGameSkip, ::testing::ValuesIn(kSkips),
                         [](const ::testing::TestParamInfo<SkipCase>& entry) { return entry.param.name; });

TEST_F(MiniGameTest, AFoundObjectFliesItsIconHomeAndFadesAndTheLastOneWinsAndCallsBackOnce)
{
    cIspyGame* ispy = Open<cIspyGame>("open_ispy", "ispy_1");
    ASSERT_NE(ispy, nullptr);
    ASSERT_EQ(ispy->entries.size(), 3u);
    EXPECT_TRUE(dialogs->IsBusy());
    cGameObject* shell = ispy->hiddenObjects[0];
    cGameObject* item = ispy->entries[0]->childList->FindChild("item");
    cGameObject* contour = ispy->entries[0]->childList->FindChild("contour");
    const float slotX = item->transform.world._41;
    const float slotY = item->transform.world._42;
    EXPECT_FALSE(item->state.visible);

    ClickObject(shell);
    EXPECT_FALSE(shell->state.enabled);
    EXPECT_TRUE(item->state.visible);
    ASSERT_EQ(ispy->flights.size(), 1u);
    // The icon waits on the object for the effect (0.3 s), then flies 0.5 s.
    EXPECT_NEAR(item->transform.world._41, shell->transform.world._41, 0.5f);
    Seconds(0.4f);
    EXPECT_FALSE(shell->state.visible) << "the fade lasts 0.4 s";
    EXPECT_FALSE(contour->state.visible);
    EXPECT_EQ(ispy->flights.size(), 1u);
    EXPECT_GT(std::abs(item->transform.world._41 - slotX), 1.0f);
    Seconds(0.5f);
    EXPECT_TRUE(ispy->flights.empty());
    EXPECT_NEAR(item->transform.world._41, slotX, 0.5f);
    EXPECT_NEAR(item->transform.world._42, slotY, 0.5f);
    // A press on a found object does nothing.
    ClickObject(shell);
    EXPECT_TRUE(ispy->flights.empty());

    // Two overlapping objects: one press finds the first of the inventory.
    Matrix4 onto = ispy->hiddenObjects[2]->transform.local;
    onto._41 = ispy->hiddenObjects[1]->transform.local._41;
    onto._42 = ispy->hiddenObjects[1]->transform.local._42;
    ispy->hiddenObjects[2]->transform.SetLocalMatrix(onto);
    Seconds(0.1f);
    ClickObject(ispy->hiddenObjects[1]);
    EXPECT_FALSE(ispy->hiddenObjects[1]->state.enabled);
    EXPECT_TRUE(ispy->hiddenObjects[2]->state.enabled);
    EXPECT_FALSE(ispy->IsFinished());
    ClickObject(ispy->hiddenObjects[2]);
    EXPECT_FALSE(ispy->IsFinished()) << "the last flight and fades run first";
    Seconds(0.5f);
    EXPECT_FALSE(ispy->IsFinished());
    EXPECT_EQ(Calls("ispy_done"), 0);
    Seconds(1.5f);
    EXPECT_EQ(Calls("ispy_done"), 1);
    EXPECT_FALSE(dialogs->IsBusy());
    EXPECT_EQ(Find<cIspyGame>("ispy_1"), nullptr);
}

} // namespace
