/*
 * Runs the world-map income clock, mirrors the current profile's counters into text objects, and
 * places character figures and their dialogs on the panel's slots. Tick pays the income and
 * refreshes the shown values, which Update then compares with the last announced income to present
 * a change. ArrangeCharacters fills slotCharacters in parallel with slots, and the side lookup and
 * the dialog placement both read that pairing. Dialogs requested before the window works wait in a
 * queue that ChangeState empties.
 */
#include "game_source/source/global_panel/global_panel.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/source/core/property_table.h"
#include "engine/source/core/published_pointer.h"
#include "engine/source/input/input_manager.h"
#include "engine/source/scene/object_manager.h"
#include "engine/source/scene/object_steps.h"
#include "engine/source/windows/screen_build/screen_build.h"
#include "game_source/source/dialog/dialog_manager.h"
#include "game_source/source/object_steps/object_steps.h"
#include "game_source/source/player_control/player_control.h"
#include "game_source/source/profile/game_profile.h"

namespace
{

using game_objects::SetText;

constexpr size_t kRightSideSlots = 3;

// Stored with release and loaded with acquire, so what the registering thread wrote beforehand is
// visible to Tick.
std::atomic<WorldTotalsSource> worldTotals{nullptr};
cPublishedPointer<cGlobalPanel> publishedPanel;

void UpdateTransforms(cGameObject* object)
{
    if (cObjectManager::IsAlive() && object != nullptr)
    {
        cObjectManager::Instance()->UpdateTransforms(object);
    }
}

// A translation to the point, at the depth.
Matrix4 PlacedAt(const Matrix4& world, float depth)
{
    // Only x and y come from the source matrix, so an anchor's rotation or scale does not reach
    // the dialog.
    Matrix4 placed;
    placed.SetTranslation(Vector3(world._41, world._42, depth));
    return placed;
}

} // namespace

cGlobalPanel::cGlobalPanel(const std::string& objectName, cGameObject* parent)
    : cWindow(objectName, nullptr, false)
{
    events["on_increase_income"];
    events["on_character_click"];
    BuildFromNamedScene(this, "global_panel");
    // Without "line" the text pointers stay null and the slot and character lists stay empty, yet
    // the panel is still attached and published.
    cGameObject* line = childList->FindChild("line");
    if (line != nullptr)
    {
        incomeText = line->childList->FindByPath("income");
        moneyText = line->childList->FindByPath("money_icon/money");
        timeText = line->childList->FindByPath("time");
        researchPointsText = line->childList->FindByPath("research_points");
        if (cGameObject* panel = line->childList->FindChild("panel"))
        {
            panel->childList->CollectNumbered(slots, "character_", 1);
        }
        auto* chars = new cGameObject("chars", line);
        BuildFromNamedScene(chars, "characters");
        characters = chars->GetChildren();
        // Every figure starts hidden; ArrangeCharacters later reveals the ones that get a slot.
        for (cGameObject* character : characters)
        {
            object_steps::ShowNow(character, false);
        }
    }
    QueueAttach(this, parent);
    // Published last, so a caller of GlobalPanel never receives a panel whose fields are still
    // being filled.
    publishedPanel = this;
}

cGlobalPanel::~cGlobalPanel()
{
    publishedPanel.Withdraw(this);
}

cGlobalPanel* GlobalPanel()
{
    return publishedPanel;
}

void SetWorldTotalsSource(WorldTotalsSource source)
{
    worldTotals.store(source, std::memory_order_release);
}

void cGlobalPanel::Tick(float dt)
{
    cGameProfile* profile = CurrentGameProfile;
    if (profile == nullptr)
    {
        return;
    }
    // The profile is remembered only after the source succeeds, so a missing or unready source is
    // tried again on the next Tick. This precedes the income text and the payment because both
    // read the recomputed income.
    if (profile != totalsProfile)
    {
        const WorldTotalsSource source = worldTotals.load(std::memory_order_acquire);
        if (source != nullptr && source())
        {
            totalsProfile = profile;
        }
    }
    if (profile->researchPoints != shownResearchPoints)
    {
        shownResearchPoints = profile->researchPoints;
        SetText(researchPointsText, std::to_string(shownResearchPoints));
    }
    if (profile->income != shownIncome)
    {
        shownIncome = profile->income;
        SetText(incomeText, std::to_string(shownIncome));
    }
    if (profile->wealth != shownWealth)
    {
        shownWealth = profile->wealth;
        SetText(moneyText, std::to_string(shownWealth));
    }
    // The timer lives in the profile, so each player keeps their own progress through the period.
    // A timer at 29.5 with a step of 1 reaches 30.5, pays, and carries 0.5 over.
    profile->incomeTimer += dt;
    if (profile->incomeTimer > kIncomePeriod)
    {
        // A step longer than a period still pays once.
        profile->incomeTimer = std::fmod(profile->incomeTimer, kIncomePeriod);
        // The wealth text was compared above, so this payment reaches it on the next Tick, while
        // the countdown below already uses the new wealth.
        AddSaturated(profile->wealth, profile->income);
        IncreaseIncome();
    }
    if (profile != timeProfile)
    {
        // Another player's countdown is not this one's: without an income
        // the text would keep it.
        timeProfile = profile;
        // Forgetting the shown time makes the countdown get written again even if both profiles
        // have the same time left.
        shownTime = -1.0f;
        SetText(timeText, kNoRemainingTime);
    }
    if (profile->income != 0)
    {
        // Wealth 9999000 with income 120 and the timer at 10 gives 1000 * 30 / 120 - 10 = 240
        // seconds. The income test above keeps the divisor from being zero.
        const float remaining = static_cast<float>((kWealthTarget - static_cast<double>(profile->wealth)) *
                                                   kIncomePeriod / static_cast<double>(profile->income)) -
                                profile->incomeTimer;
        if (remaining != shownTime)
        {
            shownTime = remaining;
            SetText(timeText, FormatRemainingTime(remaining));
        }
    }
    // The clip position is the paid-for fraction of the period: 15 of 30 seconds gives 0.5.
    modelAnimator->SetPositionIfCurrent("income", profile->incomeTimer / kIncomePeriod);
}

std::string cGlobalPanel::FormatRemainingTime(float seconds)
{
    // Each unit is taken from what the larger one leaves: 3725 seconds is 1 hour, the remaining
    // 125 are 2 minutes, and 5 are left, giving "1:02:05".
    const int hours = SaturatedInt(seconds / 3600.0f);
    const float rest = seconds - static_cast<float>(hours) * 3600.0f;
    const int minutes = SaturatedInt(rest / 60.0f);
    const float secondsLeft = rest - static_cast<float>(minutes) * 60.0f;
    std::string text = std::to_string(hours) + ":";
    if (minutes < 10)
    {
        text += "0";
    }
    text += std::to_string(minutes) + ":";
    if (secondsLeft < 10.0f)
    {
        text += "0";
    }
    text += std::to_string(SaturatedInt(secondsLeft));
    return text;
}

void cGlobalPanel::IncreaseIncome()
{
    FireEvent("on_increase_income");
}

void cGlobalPanel::Show()
{
    cWindow::Show();
    if (const cGameProfile* profile = CurrentGameProfile)
    {
        shownIncome = profile->income;
        shownWealth = profile->wealth;
        SetText(incomeText, std::to_string(shownIncome));
        SetText(moneyText, std::to_string(shownWealth));
    }
    // Started and paused at once, because Tick sets the clip's position from the income timer
    // instead of letting it run.
    modelAnimator->Play("income");
    modelAnimator->PauseIfCurrent("income");
    ArrangeCharacters();
}

void cGlobalPanel::Update(float dt)
{
    cWindow::Update(dt);
    // The announced income stays untouched while the panel is not working, so changes add up: 100
    // growing to 120 and then 150 is announced once as 50.
    if (GetState() != kWorking)
    {
        return;
    }
    const cGameProfile* profile = CurrentGameProfile;
    if (profile != announcedProfile)
    {
        // Another player's income is no raise.
        announcedProfile = profile;
        announcedIncome = shownIncome;
        return;
    }
    if (shownIncome != announcedIncome)
    {
        if (cGameObject* difference = childList->FindByPath("line/dollar/money"))
        {
            SetText(difference, std::to_string(shownIncome - announcedIncome));
        }
        announcedIncome = shownIncome;
        object_steps::PlayOnBoth(this, "map_income_sfx");
    }
}

void cGlobalPanel::ArrangeCharacters()
{
    const cGameProfile* profile = CurrentGameProfile;
    const std::vector<std::string> names =
        profile != nullptr ? profile->enabledCharacters : std::vector<std::string>();
    // Sized by the names, not the slots, so it can be longer than slots; code that indexes both
    // must check both sizes.
    slotCharacters.assign(names.size(), nullptr);
    for (cGameObject* character : characters)
    {
        // A character's position in the enabled list is its slot index. A name without a figure
        // leaves its slot empty instead of moving later characters up.
        const auto found = std::find(names.begin(), names.end(), character->GetName());
        const size_t index = static_cast<size_t>(found - names.begin());
        if (found != names.end() && index < slots.size())
        {
            slotCharacters[index] = character;
        }
        else
        {
            object_steps::ShowNow(character, false);
        }
    }
    if (cGameObject* line = childList->FindChild("line"))
    {
        // The slots' world matrices are read below and must be current first.
        UpdateTransforms(line);
    }
    // Names beyond the slots or without a figure are skipped.
    for (size_t i = slotCharacters.size(); i > 0; --i)
    {
        cGameObject* character = slotCharacters[i - 1];
        if (character == nullptr || i - 1 >= slots.size())
        {
            continue;
        }
        object_steps::ShowAtFirstUpdate(character, true);
        // The figure takes the slot's whole world matrix, including rotation and scale; only the
        // depth is replaced.
        Matrix4 placed = slots[i - 1]->transform.world;
        placed._43 = kCharacterDepth;
        character->transform.SetWorldMatrix(placed);
    }
}

std::string cGlobalPanel::GetCharacterSide(const std::string& character) const
{
    for (size_t i = 0; i < slotCharacters.size(); ++i)
    {
        if (slotCharacters[i] != nullptr && slotCharacters[i]->GetName() == character)
        {
            return i < kRightSideSlots ? "_r" : "_l";
        }
    }
    return "";
}

void cGlobalPanel::ShowCharacterDialog(const std::string& character, cWindow* dialog)
{
    if (dialog == nullptr)
    {
        return;
    }
    if (GetState() != kWorking)
    {
        // The queue holds a plain pointer, so the dialog must stay alive until the panel works.
        queuedDialogs.emplace_back(character, dialog);
        return;
    }
    PlaceDialog(character, dialog);
}

void cGlobalPanel::PlaceDialog(const std::string& character, cWindow* dialog)
{
    // Starts as an out-of-range index meaning "not found"; a dialog whose character has no slot is
    // then left unshown.
    size_t slot = slotCharacters.size();
    for (size_t i = 0; i < slotCharacters.size() && i < slots.size(); ++i)
    {
        if (slotCharacters[i] != nullptr && slotCharacters[i]->GetName() == character)
        {
            slot = i;
            break;
        }
    }
    if (slot >= slotCharacters.size() || slot >= slots.size())
    {
        return;
    }
    // A dialog already on screen goes straight to the working state instead of being shown a
    // second time.
    if (dialog->state.visible)
    {
        dialog->SetState(kWorking);
    }
    else
    {
        dialog->Show();
    }
    // The helper child is optional; without it the dialog is centred on the slot's own position.
    cGameObject* helper = slots[slot]->childList->FindChild("dialog_helper");
    cGameObject* anchor = helper != nullptr ? helper : slots[slot];
    UpdateTransforms(anchor);
    UpdateTransforms(dialog);
    dialog->transform.SetWorldMatrix(PlacedAt(anchor->transform.world, kDialogDepth));
}

void cGlobalPanel::ChangeState(int32_t newState)
{
    cWindow::ChangeState(newState);
    if (newState != kWorking)
    {
        return;
    }
    // Emptied before any dialog is placed, so a dialog queued during placement cannot disturb this
    // loop.
    const auto queued = std::move(queuedDialogs);
    queuedDialogs.clear();
    for (const auto& [character, dialog] : queued)
    {
        PlaceDialog(character, dialog);
    }
}

bool cGlobalPanel::HandleInput()
{
    // Characters are tested before the control and dialog checks, so their clicks are raised even
    // while the panel's buttons are held back.
    if (cInputManager::IsAlive() && cInputManager::Instance()->mouseButtons.WentDown(0))
    {
        for (cGameObject* character : characters)
        {
            // Hidden figures remain in the list, so the flags must be checked; the first hit ends
            // the search and one press raises one event.
            if (character->state.effectivelyEnabled && character->state.effectivelyVisible &&
                character->HitTestMouse())
            {
                FireEvent("on_character_click", character);
                break;
            }
        }
    }
    const bool dialogBusy = cDialogManager::IsAlive() && cDialogManager::Instance()->IsBusy();
    if (!CurrentPlayerControl().IsBlocked() && !dialogBusy && GetState() == kWorking)
    {
        return cWindow::HandleInput();
    }
    return true;
}
