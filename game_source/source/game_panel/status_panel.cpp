/*
 * Writes the level's figures to the panel and pays the income at the end of each cycle. Money,
 * workers, materials and played time come from the current profile, while tourists, rating and
 * income per cycle are counted here and begin at zero with Reset. Bind has to come first, since it
 * finds the objects the other methods write to. Update moves everything that takes time: arriving
 * tourists, the floating money text, the income cycle and the medal icons.
 */
#include "game_source/source/game_panel/status_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "engine/source/dsound/sound_player.h"
#include "engine/source/log/log.h"
#include "engine/source/scene/game_object.h"
#include "engine/source/scene/object_steps.h"
#include "game_source/source/building/hotel.h"
#include "game_source/source/building/repairable_building.h"
#include "game_source/source/game_panel/game_panel.h"
#include "game_source/source/object_steps/object_steps.h"
#include "game_source/source/pages/supply_page.h"
#include "game_source/source/profile/game_profile.h"

namespace
{

using game_objects::SetText;
using game_objects::SetTimeText;
using object_steps::PlayOnBoth;
using object_steps::PlaysOnEither;
using object_steps::ShowAtFirstUpdate;

// Beyond every medal: the goal time is hidden.
constexpr float kNoGoalTime = 3601.0f;

void SetTexts(const std::vector<cGameObject*>& objects, const std::string& text)
{
    for (cGameObject* object : objects)
    {
        SetText(object, text);
    }
}

bool PlaysAnything(const cGameObject* object)
{
    // Both animators have to stop before the object counts as finished; a null object plays
    // nothing.
    return object != nullptr &&
           (object->modelAnimator->IsAnyPlaying() || object->motionAnimator->IsAnyPlaying());
}

bool IsCurrent(const cGameObject* object, const std::string& clip)
{
    return object != nullptr &&
           (object->modelAnimator->GetCurrent() == clip || object->motionAnimator->GetCurrentName() == clip);
}

// The clip, where it is the current one, at its last frame.
void EndClip(cGameObject* object, const std::string& clip)
{
    if (object != nullptr)
    {
        // The model animator takes a fraction of the clip, so 1 is its end. The motion animator
        // takes a time, and the largest float lies past the end of a clip of any length.
        object->modelAnimator->SetPositionIfCurrent(clip, 1.0f);
        object->motionAnimator->SetTimeIfCurrent(clip, std::numeric_limits<float>::max());
    }
}

cGameObject* Find(const cGamePanel* panel, const char* path)
{
    cGameObject* object = panel->childList->FindByPath(path);
    if (object == nullptr)
    {
        LOGF(2, "status panel: object[%s] not found", path);
    }
    return object;
}

std::vector<cGameObject*> FindAll(const cGamePanel* panel, std::initializer_list<const char*> paths)
{
    // Paths that are not found are logged and left out, so the list can be shorter than the paths,
    // or empty, but holds no null.
    std::vector<cGameObject*> found;
    for (const char* path : paths)
    {
        if (cGameObject* object = Find(panel, path))
        {
            found.push_back(object);
        }
    }
    return found;
}

int32_t Seconds(float time)
{
    return SaturatedInt(time);
}

} // namespace

cStatusPanel::cStatusPanel()
{
    completeSound.Assign("turn_complete");
}

cStatusPanel::~cStatusPanel()
{
    completeSound.Release();
}

void cStatusPanel::Bind(cGamePanel* owner)
{
    panel = owner;
    floatText = Find(panel, "small_money");
    moneyText = Find(panel, "money_icon/money");
    workerTexts = FindAll(panel, {"back_5/worker_icon/worker", "page_5/worker_big_icon/worker"});
    crew.parent = panel;
    // The crew writes the worker counters itself and needs these texts before the first
    // SetWorkers.
    crew.texts = workerTexts;
    materialTexts = FindAll(panel, {"back_4/material_icon/material", "page_4/material_big_icon/material"});
    incomeProgress = Find(panel, "income_progress");
    incomeText = Find(panel, "income");
    touristTexts = FindAll(panel, {"back_0/tourist/tourist", "page_0/tourist_big_icon/tourist"});
    bagTexts = FindAll(panel, {"back_1/bag_icon/bag", "page_1/bag_big_icon/bag"});
    goldIcon = Find(panel, "line/gold");
    silverIcon = Find(panel, "line/silver");
    bronzeIcon = Find(panel, "line/bronze");
    curTimeText = Find(panel, "line/cur_time");
    goalTimeText = Find(panel, "line/goal_time");
    noMaterialIcons = FindAll(panel, {"back_4/no_material", "page_4/no_material"});
    bagAnimations = FindAll(panel, {"back_1/bag_animated", "page_1/bag_animated"});
    plusIndicator = Find(panel, "line/plus");
    minusIndicator = Find(panel, "line/minus");
    for (cGameObject* icon : noMaterialIcons)
    {
        // The clip is started once here; Update afterwards only shows or hides the icons.
        PlayOnBoth(icon, "no_material");
    }
    // Without the clip nothing would ever play on the progress object and
    // every frame would pay a cycle.
    fallbackCycle =
        incomeProgress == nullptr || (incomeProgress->modelAnimator->GetMaxLengthOf("income") <= 0.0f &&
                                      incomeProgress->motionAnimator->GetMaxLengthOf("income") <= 0.0f);
    // The choice is made once: a clip longer than zero on either animator is enough for the
    // animation to time the income.
    if (fallbackCycle)
    {
        LOGF(1, "status panel: \"income_progress\" has no \"income\" clip; income is paid every %g s",
             static_cast<double>(kFallbackCycle));
    }
}

void cStatusPanel::ChangeMoney(int32_t amount, bool silent)
{
    // A silent or zero change shows no floating text, but the balance below is still written and a
    // refresh requested.
    if (amount != 0 && !silent && floatText != nullptr)
    {
        ShowAtFirstUpdate(floatText, true);
        // Only the plus needs adding, as to_string writes the minus itself: 250 becomes "+250" and
        // -40 stays "-40".
        std::string text = amount > 0 ? "+" : "";
        text += std::to_string(amount);
        floatText->state.SetProperty("text", text);
        floatText->state.SetProperty("font_id", amount > 0 ? "39" : "40");
        PlayOnBoth(floatText, "appear");
        // State 1 starts the sequence in Update from its beginning, also when an earlier amount is
        // still on show.
        floatState = 1;
    }
    int32_t money = 0;
    if (CurrentGameProfile != nullptr)
    {
        AddSaturated(CurrentGameProfile->money, amount);
        // Read back from the profile, because a saturating addition need not give the plain sum.
        money = CurrentGameProfile->money;
    }
    SetMoney(money);
    refreshPending = true;
}

void cStatusPanel::SetMoney(int32_t value)
{
    // Only the text changes, not the profile's money. That is why Reset can show 0 without taking
    // the player's balance.
    SetText(moneyText, std::to_string(value));
}

void cStatusPanel::SetMaterials(int32_t value)
{
    SetTexts(materialTexts, std::to_string(value));
}

void cStatusPanel::SetBags(int32_t value)
{
    SetTexts(bagTexts, std::to_string(value));
}

void cStatusPanel::ShowIncome()
{
    SetText(incomeText, std::to_string(incomePerCycle));
}

void cStatusPanel::SetWorkers(int32_t total, int32_t busy)
{
    crew.SetWorkers(total, busy);
}

void cStatusPanel::AddWorkers(int32_t amount)
{
    if (CurrentGameProfile != nullptr)
    {
        CurrentGameProfile->workers += amount;
        SetWorkers(CurrentGameProfile->workers, CurrentGameProfile->busyWorkers);
    }
    refreshPending = true;
}

bool cStatusPanel::DispatchWorkers(int32_t count, cBuilding* building)
{
    return crew.DispatchWorkers(count, building);
}

void cStatusPanel::ReleaseWorkers(cBuilding* building)
{
    crew.ReleaseWorkers(building);
}

void cStatusPanel::AddRating(int32_t amount)
{
    // The rating stops at zero: 3 with a change of -5 gives 0, and a later +2 gives 2.
    rating = std::max(0, rating + amount);
}

void cStatusPanel::AddTourists(int32_t amount)
{
    // Only arrivals queue an animation. With 4 tourists, +3 gives 7 and three pending arrivals; a
    // following -10 gives 0 tourists and leaves the three pending.
    if (amount > 0)
    {
        pendingArrivals += amount;
    }
    tourists = std::max(0, tourists + amount);
}

int32_t cStatusPanel::GetMedal() const
{
    // Played time and limits go through the same conversion, so they compare as whole numbers and
    // reaching a limit exactly still earns its medal. With gold at 60 and silver at 90, 60 gives 1
    // and 61 gives 2; past bronze the result is 0. The order of the tests relies on the limits
    // rising from gold to bronze.
    const int32_t played = Seconds(CurrentGameProfile != nullptr ? CurrentGameProfile->levelTime : 0.0f);
    if (played <= Seconds(goldTime))
    {
        return 1;
    }
    if (played <= Seconds(silverTime))
    {
        return 2;
    }
    if (played <= Seconds(bronzeTime))
    {
        return 3;
    }
    return 0;
}

void cStatusPanel::Reset()
{
    ShowAtFirstUpdate(floatText, false);
    floatState = 0;
    tourists = 0;
    rating = 0;
    lastIncome = 0;
    incomePerCycle = 0;
    fallbackElapsed = 0.0f;
    ShowIncome();
    SetMoney(0);
    SetWorkers(0, 0);
    SetMaterials(0);
    if (incomeProgress != nullptr)
    {
        incomeProgress->modelAnimator->SetPosition(0.0f);
        // The cycle's clip is a motion clip too: the next payment waits
        // for both to end.
        incomeProgress->motionAnimator->SetTimeIfCurrent("income", 0.0f);
    }
    // A level starts frozen and its panel stands still: a fade would wait
    // for the player's first action, so the marks go at once, and the
    // warning is judged afresh.
    HideIndicators();
    EndClip(plusIndicator, "plus_hide");
    EndClip(minusIndicator, "minus_hide");
    // The flag and the normal colour are restored together. UpdateShortageWarning returns early
    // when the flag already matches, so a colour left over from a warning would otherwise stay.
    shortage = false;
    if (incomeText != nullptr && panel != nullptr)
    {
        incomeText->transform.SetOwnColor(panel->incomeColor);
    }
}

void cStatusPanel::RefreshCounters()
{
    shortage = false;
    // Zero keeps Update from taking the level's first income for a change and judging the shortage
    // by it.
    lastIncome = 0;
    pendingArrivals = 0;
    if (CurrentGameProfile != nullptr)
    {
        SetMoney(CurrentGameProfile->money);
        SetWorkers(CurrentGameProfile->workers, CurrentGameProfile->busyWorkers);
        SetMaterials(CurrentGameProfile->materials);
    }
}

void cStatusPanel::StartIncomeCycle()
{
    // Without a running clip the next Update would find the cycle finished and pay at once. The
    // fallback's clock restarts too, so either way of timing begins a full cycle.
    PlayOnBoth(incomeProgress, "income");
    fallbackElapsed = 0.0f;
}

void cStatusPanel::HideIndicators()
{
    // A mark fades only if its show clip is the current one; otherwise a mark that is already gone
    // would play its hide clip.
    if (IsCurrent(plusIndicator, "plus_show"))
    {
        PlayOnBoth(plusIndicator, "plus_hide");
    }
    if (IsCurrent(minusIndicator, "minus_show"))
    {
        PlayOnBoth(minusIndicator, "minus_hide");
    }
}

bool cStatusPanel::BedsOutnumberGuests() const
{
    int32_t freePlaces = 0;
    for (const cHotel* hotel : Hotels)
    {
        if (hotel->owned)
        {
            freePlaces += hotel->FreePlaces();
        }
    }
    // Only places in owned hotels count, against the guests the rating still allows. With a rating
    // of 20 and 12 tourists, 8 more can come: 9 free places are too many, 8 are not.
    return freePlaces > rating - tourists;
}

bool cStatusPanel::AnyBuildingBroken()
{
    return std::any_of(RepairableBuildings.begin(), RepairableBuildings.end(),
                       [](const cRepairableBuilding* building) { return building->IsBroken(); });
}

void cStatusPanel::UpdateShortageWarning()
{
    const bool isShort = BedsOutnumberGuests() || AnyBuildingBroken();
    // Only a change goes further, so repeated calls do not restart the clip.
    if (isShort == shortage)
    {
        return;
    }
    shortage = isShort;
    // This has to come before "minus_show" is started below, or the new mark would be found
    // current and faded out at once.
    HideIndicators();
    if (incomeText == nullptr || panel == nullptr)
    {
        return;
    }
    if (isShort)
    {
        PlayOnBoth(minusIndicator, "minus_show");
        incomeText->transform.SetOwnColor(panel->warningColor);
    }
    else
    {
        incomeText->transform.SetOwnColor(panel->incomeColor);
    }
}

void cStatusPanel::PayIncome()
{
    ChangeMoney(incomePerCycle, false);
    // Restarting the clip begins the next cycle. Left out, nothing would play on the progress
    // object and Update would pay again on its next call.
    PlayOnBoth(incomeProgress, "income");
    if (panel != nullptr)
    {
        PlayOnBoth(panel, "income_done");
    }
    PlayOnBoth(levelObject, "income");
    PlayOnce(completeSound);
}

void cStatusPanel::Update(float dt)
{
    // Arrivals play one after another, with the first bag's animators telling when the next may
    // start: three pending arrivals give three runs. Without bag objects the count just waits.
    if (pendingArrivals > 0 && !bagAnimations.empty() && !PlaysAnything(bagAnimations.front()))
    {
        --pendingArrivals;
        for (cGameObject* bag : bagAnimations)
        {
            PlayOnBoth(bag, "tourist_in");
        }
    }

    // The floating text goes from appear (1) through working (2) and disappear (3) to idle (0).
    // Each state waits for its own clip to end, and an update takes at most one step.
    switch (floatState)
    {
    case 1:
        if (!PlaysOnEither(floatText, "appear"))
        {
            PlayOnBoth(floatText, "working");
            floatState = 2;
        }
        break;
    case 2:
        if (!PlaysOnEither(floatText, "working"))
        {
            PlayOnBoth(floatText, "disappear");
            floatState = 3;
        }
        break;
    case 3:
        if (!PlaysOnEither(floatText, "disappear"))
        {
            floatState = 0;
            ShowAtFirstUpdate(floatText, false);
        }
        break;
    default:
        break;
    }

    const bool frozen = panel != nullptr && panel->frozen;
    ShowAtFirstUpdate(incomeText, !frozen);
    const bool noMaterials = CurrentGameProfile == nullptr || CurrentGameProfile->materials <= 0;
    for (cGameObject* icon : noMaterialIcons)
    {
        ShowAtFirstUpdate(icon, noMaterials);
    }

    // A rise from 0 to 50 is not judged, since lastIncome was 0; a change from 50 to 80, or from
    // 50 to 0, is.
    if (lastIncome > 0 && incomePerCycle != lastIncome)
    {
        UpdateShortageWarning();
    }
    lastIncome = incomePerCycle;

    if (fallbackCycle)
    {
        fallbackElapsed += dt;
        if (fallbackElapsed >= kFallbackCycle)
        {
            // The overshoot is kept rather than set to zero, so payments do not drift with the
            // frame length. An update pays at most once, and a longer delay is made up in the
            // following ones.
            fallbackElapsed -= kFallbackCycle;
            PayIncome();
        }
    }
    else if (!PlaysAnything(incomeProgress))
    {
        PayIncome();
    }

    const int32_t medal = GetMedal();
    const auto hiddenByScript = [this](const cGameObject* icon)
    {
        // The icons are set anew on each update, so without this test one hidden by a script would
        // come back as soon as its medal applied.
        return panel != nullptr && std::find(panel->hiddenObjects.begin(), panel->hiddenObjects.end(),
                                             icon) != panel->hiddenObjects.end();
    };
    ShowAtFirstUpdate(goldIcon, medal == 1 && !hiddenByScript(goldIcon));
    ShowAtFirstUpdate(silverIcon, medal == 2 && !hiddenByScript(silverIcon));
    ShowAtFirstUpdate(bronzeIcon, medal == 3 && !hiddenByScript(bronzeIcon));

    // Written on each update because AddTourists changes only the number.
    SetTexts(touristTexts, std::to_string(tourists));

    SetTimeText(curTimeText, CurrentGameProfile != nullptr ? CurrentGameProfile->levelTime : 0.0f);
    // The time shown is the limit of the best medal still in reach: with gold at 60 and silver at
    // 90, it changes from 60 to 90 when 61 seconds have been played.
    const float goal = medal == 1   ? goldTime
                       : medal == 2 ? silverTime
                       : medal == 3 ? bronzeTime
                                    : kNoGoalTime;
    SetTimeText(goalTimeText, goal);
}
