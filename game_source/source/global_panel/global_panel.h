#pragma once

// The world map's top panel: the player's wealth, the world-map income, the
// time until the wealth reaches the target at that income, the research
// points, and the characters the profile has enabled, at whose slots the
// quests' dialogs appear. It also runs the world-map income: every 30 s of
// play (in Tick, also during levels) the income is added to the wealth and
// "on_increase_income" is raised.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/source/gui/window/window.h"

class cGameProfile;

// Recomputes the current profile's world-map totals (income and tourists,
// which the profile file does not keep); false while nothing can compute
// them yet. The world map provides it.
using WorldTotalsSource = bool (*)();
// Any thread.
void SetWorldTotalsSource(WorldTotalsSource source);

class cGlobalPanel : public cWindow
{
public:
    static constexpr float kIncomePeriod = 30.0f;
    static constexpr double kWealthTarget = 10000000.0;
    static constexpr float kCharacterDepth = -500.0f;
    static constexpr float kDialogDepth = -50.0f;
    // The time text of a profile that has had no income yet.
    static constexpr const char* kNoRemainingTime = "-:--:--";

    // Built from the scene "global_panel", the characters from the scene
    // "characters" under "line/chars"; queued for attachment under the
    // parent.
    cGlobalPanel(const std::string& objectName, cGameObject* parent);
    ~cGlobalPanel() override;

    // A press on a character raises "on_character_click" with it; the panel's
    // buttons work only while the player has control and no dialog runs.
    bool HandleInput() override;
    // Announces a raised income while working.
    void Update(float dt) override;
    // Shows the dialogs that waited for the panel to work.
    void ChangeState(int32_t newState) override;
    void Show() override;

    // Per frame, called by the game object: the counters follow the current
    // profile and the income timer runs; nothing while none is current. A
    // profile that has just become current has its totals recomputed
    // first, so that a payment in the main menu pays its real income.
    void Tick(float dt);
    // Raises "on_increase_income" with the panel.
    void IncreaseIncome();

    // The profile's enabled characters on the slots, in list order.
    void ArrangeCharacters();
    // "_r" on one of the first three slots, "_l" on a later one, "" when
    // the character is not on the panel.
    std::string GetCharacterSide(const std::string& character) const;
    // The dialog shown at the character's slot; queued until the panel
    // works.
    void ShowCharacterDialog(const std::string& character, cWindow* dialog);

    // Hours unpadded, minutes and seconds with two digits: "0:15:00".
    static std::string FormatRemainingTime(float seconds);

    cGameObject* incomeText = nullptr;
    cGameObject* moneyText = nullptr;
    cGameObject* timeText = nullptr;
    cGameObject* researchPointsText = nullptr;
    std::vector<cGameObject*> slots;
    std::vector<cGameObject*> characters;
    // The character shown on each slot, null for none.
    std::vector<cGameObject*> slotCharacters;

    // The values the texts show; each text is written only when it changes.
    int32_t shownResearchPoints = -1;
    int32_t shownIncome = -1;
    int32_t shownWealth = -1;
    float shownTime = -1.0f;
    int32_t announcedIncome = -1;
    const cGameProfile* announcedProfile = nullptr;
    // The profile whose totals Tick has had recomputed.
    const cGameProfile* totalsProfile = nullptr;
    // The profile the time text counts down for.
    const cGameProfile* timeProfile = nullptr;
    std::vector<std::pair<std::string, cWindow*>> queuedDialogs;

private:
    void PlaceDialog(const std::string& character, cWindow* dialog);
};

// The panel once it is built, from any thread; null before and after.
cGlobalPanel* GlobalPanel();
