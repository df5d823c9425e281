/*
 * Runs the screen where research points buy researches. The constructor builds the window from its
 * scene, and BuildItems picks the children that have a research record and gives them signs and
 * hover popups. The click handlers write purchases straight into the current profile and then call
 * Refresh, which derives the look of the items from that profile again. Update follows the running
 * research through the profile too, so the window holds only what it last showed. Show and Hide
 * start a fade overlay, and IsAppearDone and IsDisappearDone swap the screens once it covers them.
 */
#include "game_source/source/research_lab/research_lab.h"

#include <algorithm>

#include "engine/source/core/published_pointer.h"
#include "engine/source/gui/popup/hint_manager.h"
#include "engine/source/log/log.h"
#include "engine/source/resource/scene/scene_resource.h"
#include "engine/source/scene/object_steps.h"
#include "engine/source/windows/screen_build/screen_build.h"
#include "game_source/source/building/building_manager.h"
#include "game_source/source/dialog/dialog_manager.h"
#include "game_source/source/game_flow/game_flow.h"
#include "game_source/source/game_panel/status_panel.h"
#include "game_source/source/global_panel/global_panel.h"
#include "game_source/source/level_info/level_info.h"
#include "game_source/source/object_steps/object_steps.h"
#include "game_source/source/profile/game_profile.h"
#include "game_source/source/quest/quest_manager.h"
#include "game_source/source/research_lab/research_popups.h"
#include "game_source/source/world_map/route_bubble.h"
#include "game_source/source/world_map/world_map.h"

namespace
{

using game_objects::SetText;
using game_objects::SetTimeText;
using object_steps::PlayOnBoth;
using object_steps::ShowAtFirstUpdate;

constexpr const char* kSceneName = "research_lab";
// Children of the scene that serve only as patterns for the popups: the constructor hides them and
// BuildItems looks their descriptions up by path. The spelling has to match both the scene and the
// items' "hint" values, since a path is made as hint + "_info".
constexpr const char* kInfoLayouts[] = {"raiting_info", "hotel_info", "bonus_info", "income_info"};
constexpr int32_t kEffectSortKey = 10;
// PlaceAt uses the first font when the points cover the price and the second when they do not.
constexpr const char* kCheapFont = "29";
constexpr const char* kDearFont = "31";

// Set as the constructor's last step and withdrawn as the destructor's first, so ResearchLab()
// does not hand out a lab that is half built or half gone.
cPublishedPointer<cResearchLab> publishedLab;

int32_t Points()
{
    return CurrentGameProfile != nullptr ? CurrentGameProfile->researchPoints : 0;
}

// Null both for a name without a record and while no building manager lives; callers take null as
// "not a research" and leave the object alone.
const ResearchConfig* RecordOf(const std::string& name)
{
    return cBuildingManager::IsAlive() ? cBuildingManager::Instance()->FindResearch(name) : nullptr;
}

// Accepts a null parent, so the constructor can look up parts of "back" even when the scene was
// not built.
cGameObject* Child(cGameObject* parent, const char* path)
{
    return parent != nullptr ? parent->childList->FindByPath(path) : nullptr;
}

// A sign built from its scene below the item, hidden until Refresh wants it.
cGameObject* AddSign(cGameObject* item, const char* name, const std::string& scene)
{
    auto* sign = new cGameObject(name, item);
    // Without the scene the sign stays an empty object, but it still exists under its name.
    if (SceneExists(scene))
    {
        BuildFromNamedScene(sign, scene);
    }
    ShowAtFirstUpdate(sign, false);
    return sign;
}

// The hint picks the class and the name, which is the item's own, tells the popup which research
// it describes. An unknown hint gives null, and the item then gets no popup.
cPopupWindow* MakePopup(const std::string& hint, const std::string& name, const SceneNode* layout,
                        cGameObject* parent)
{
    if (hint == "raiting")
    {
        return new cRatingResearchPopup(name, layout, parent);
    }
    if (hint == "income")
    {
        return new cIncomeResearchPopup(name, layout, parent);
    }
    if (hint == "hotel")
    {
        return new cHotelResearchPopup(name, layout, parent);
    }
    if (hint == "bonus")
    {
        return new cBonusResearchPopup(name, layout, parent);
    }
    return nullptr;
}

} // namespace

// ---- the price bubbles ----

cResearchPriceBubble::cResearchPriceBubble(const std::string& sceneName, const std::string& research,
                                           cGameObject* parent)
    : cPopupWindow(sceneName, parent, false), researchName(research)
{
    BuildFromNamedScene(this, sceneName);
}

// Limits the bubble to the frame, places it at the target and then fills in the price for the
// current points. It runs at each placing, so a change of points shows the next time the bubble
// opens.
void cResearchPriceBubble::PlaceAt(cGameObject* target)
{
    // A box whose min lies beyond its max is empty and would give useless limits, so it is passed
    // over.
    if (frame != nullptr && frame->transform.localBounds.min.x <= frame->transform.localBounds.max.x)
    {
        // Works on a copy moved into world space; the frame's own bounds stay as they are. Only
        // the left and right edges are taken from it.
        BoundingBox box = frame->transform.localBounds;
        box.Transform(frame->transform.world);
        SetScreenLimits(box.min.x, -1.0f, box.max.x, -1.0f);
    }
    const ResearchConfig* record = PlaceResearchBubble(this, researchName, target);
    if (record == nullptr)
    {
        return;
    }
    // The layout decides which price is meant: with a "research/time" child it is the price of the
    // timed research, without one the price of having it at once.
    cGameObject* time = childList->FindByPath("research/time");
    const int32_t price = time != nullptr ? record->moneyTime : record->moneyFast;
    // Points equal to the price are enough: with 8 points a price of 8 is affordable, while a
    // price of 9 gets the other font and the "no_money" sign.
    const bool short_ = Points() < price;
    if (cGameObject* money = childList->FindByPath("research/money"))
    {
        money->state.SetProperty("font_id", short_ ? kDearFont : kCheapFont);
        SetText(money, std::to_string(price));
    }
    ShowAtFirstUpdate(childList->FindByPath("research/no_money"), short_);
    if (time != nullptr)
    {
        SetTimeText(time, record->time);
    }
}

// ---- the lab ----

cResearchLab::cResearchLab(cGameObject* parent, const std::string& objectName)
    : cModalWindow(objectName, nullptr, false)
{
    // Without the scene, hints, back and the texts stay null, which is why the code further down
    // checks them before use.
    if (SceneExists(kSceneName))
    {
        BuildFromNamedScene(this, kSceneName);
        hints = new cHintManager("hints", this);
        hints->hoverDelay = 0.0f;
        back = childList->FindChild("back");
        pointsText = Child(back, "rp");
        progressSign = Child(back, "research_progress");
    }
    else
    {
        LOGF(2, "research lab: no scene \"%s\"; the lab is empty", kSceneName);
    }
    // The lab's own name only fills the research argument here; Update puts in the running
    // research when it brings up the finish button.
    priceBubble = new cResearchPriceBubble("research_buy_bubble", objectName, this);
    // Keeps the bubble within the width of the lab's panel; PlaceAt reads this frame.
    priceBubble->frame = childList->FindByPath("back/panel");
    for (const char* layout : kInfoLayouts)
    {
        ShowAtFirstUpdate(childList->FindChild(layout), false);
    }
    BuildItems();
    finishButton = childList->FindChild("buy");
    if (finishButton != nullptr)
    {
        finishButton->SetEventHandler("on_click", MakeDelegate(this, &cResearchLab::OnFinishClick));
        if (hints != nullptr)
        {
            hints->AttachHint(finishButton, priceBubble, SharedPointer<cDelegate>());
        }
        // The bubble sits beside the button's box, not over its label.
        const BoundingBox& box = finishButton->transform.localBounds;
        // An empty box has min beyond max; the bubble then keeps the hint box it had.
        if (box.min.x <= box.max.x)
        {
            priceBubble->SetHintBox(box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z);
        }
    }
    BindChildEvent("back/back", "on_click", MakeDelegate(this, &cResearchLab::OnBackClick));
    if (cGameObject* shown = childList->FindChild("pictures"))
    {
        // Each picture is named like a research, and Update shows the one whose name equals the
        // running item.
        pictures = shown->GetChildren();
    }
    timeText = Child(back, "time");
    nameText = Child(back, "name");
    leftLabel = Child(back, "left");
    // The base was given no parent; the attachment is queued instead, and without a parent the lab
    // is left unattached.
    if (parent != nullptr)
    {
        QueueAttach(this, parent);
    }
    // Comes last, because from here on other code can reach the lab through ResearchLab().
    publishedLab = this;
}

cResearchLab::~cResearchLab()
{
    publishedLab.Withdraw(this);
    // Children go newest first: the popups would go before the manager
    // that may still show one of them.
    delete hints;
    hints = nullptr;
}

// Collects the items below "back" and equips each with its effect, signs and popup. The new
// objects go under the item or under the lab, not under "back", so the set of children being
// walked stays the same.
void cResearchLab::BuildItems()
{
    if (back == nullptr)
    {
        return;
    }
    // Holds the scene resource while layout nodes are looked up in it and handed to the popup
    // constructors.
    SceneResourceHandle scene;
    scene.Assign(kSceneName);
    for (cGameObject* item : back->GetChildren())
    {
        // Only children named like a research are items: labels, texts and
        // the back button are not.
        if (RecordOf(item->GetName()) == nullptr)
        {
            continue;
        }
        items.push_back(item);
        item->SetEventHandler("on_click", MakeDelegate(this, &cResearchLab::OnBuyClick));
        cGameObject* effect = AddSign(item, "effect", "research_sfx");
        effect->SetSortKey(kEffectSortKey);
        ShowAtFirstUpdate(effect, true);
        const std::string hint = item->state.GetProperty("hint");
        // Such an item is still in the list and can still be bought, since both were set up above;
        // it only lacks the signs and the popup.
        if (hint.empty())
        {
            LOGF(1, "research lab: item \"%s\" has no \"hint\"; it gets no popup and no signs",
                 item->GetName().c_str());
            continue;
        }
        const SceneNode* layout = nullptr;
        if (hint == "raiting" || hint == "income" || hint == "hotel" || hint == "bonus")
        {
            // For the hint "hotel" the path is "research_lab/hotel_info". If it is not found, the
            // popup is still made, only without the children of a layout.
            const std::string path = std::string(kSceneName) + "/" + hint + "_info";
            layout = scene ? scene->FindDescription(path) : nullptr;
            if (layout == nullptr && scene)
            {
                scene->ReportMissingObject(path);
            }
        }
        // Bonus items take the small signs, all other hints the big ones; the child names are the
        // same either way, so Refresh need not tell them apart.
        const bool big = hint != "bonus";
        AddSign(item, "no_stars", big ? "no_stars_big" : "no_stars");
        AddSign(item, "avail", big ? "research_available_big_sfx" : "research_available_sfx");
        if (cPopupWindow* popup = MakePopup(hint, item->GetName(), layout, this))
        {
            popup->anchor = 0;
            ShowAtFirstUpdate(popup, false);
            // Without a hint manager the popup exists but is not attached to the item.
            if (hints != nullptr)
            {
                hints->AttachHint(item, popup, SharedPointer<cDelegate>());
            }
        }
    }
}

bool cResearchLab::ArePrerequisitesDone(const ResearchConfig& record)
{
    return PrerequisitesResearched(record);
}

// Brings the points text and all items in line with the profile. An item ends up in one of three
// states: hidden while its prerequisites are open, marked done, or for sale. Items keep what the
// last call set, so each branch has to switch things off as well as on.
void cResearchLab::Refresh()
{
    // The flag makes the first call write the text whatever the number is; later calls write it
    // only when the points have changed.
    if (!pointsShown || shownPoints != Points())
    {
        shownPoints = Points();
        pointsShown = true;
        SetText(pointsText, std::to_string(shownPoints));
    }
    const cGameProfile* profile = CurrentGameProfile;
    const bool running = profile != nullptr && profile->researchRunning;
    for (cGameObject* item : items)
    {
        const ResearchConfig* record = RecordOf(item->GetName());
        if (record == nullptr)
        {
            continue;
        }
        cGameObject* noStars = item->childList->FindChild("no_stars");
        cGameObject* avail = item->childList->FindChild("avail");
        // Both signs go off first, so the branches that leave early need not clear them.
        ShowAtFirstUpdate(noStars, false);
        ShowAtFirstUpdate(avail, false);
        if (!ArePrerequisitesDone(*record))
        {
            ShowAtFirstUpdate(item, false);
            continue;
        }
        ShowAtFirstUpdate(item, true);
        cGameObject* cost = item->childList->FindChild("cost");
        cGameObject* done = item->childList->FindChild("done");
        if (IsResearched(item->GetName()))
        {
            // A finished research can't be bought again, so its button, price and hover popup go
            // and the "done" mark takes their place.
            item->state.SetEnabled(false);
            ShowAtFirstUpdate(cost, false);
            ShowAtFirstUpdate(done, true);
            if (hints != nullptr)
            {
                hints->EnableHint(item, false);
            }
            continue;
        }
        if (hints != nullptr)
        {
            hints->EnableHint(item, true);
        }
        ShowAtFirstUpdate(cost, true);
        SetText(cost, std::to_string(record->moneyTime));
        ShowAtFirstUpdate(done, false);
        // The exact amount is enough: 10 points buy a research of 10. OnBuyClick compares no price
        // itself; it counts on the enabled state set from this.
        const bool affordable = record->moneyTime <= Points();
        const bool shortOfPoints = !affordable;
        if (!running)
        {
            ShowAtFirstUpdate(avail, affordable);
            ShowAtFirstUpdate(noStars, shortOfPoints);
            item->state.SetEnabled(affordable);
        }
        else
        {
            // Meanwhile only what completes at once can be bought.
            const bool enabled = record->time <= 0.0f && affordable;
            // Timed researches wait for the running one. With 50 points and a timed research of
            // 30, the item is disabled and shows neither sign: it is not available now, yet the
            // points are not what is missing. An instant one of 30 stays enabled.
            item->state.SetEnabled(enabled);
            ShowAtFirstUpdate(avail, affordable && enabled);
            ShowAtFirstUpdate(noStars, shortOfPoints);
        }
    }
}

// Starts from the idle look, even when a research is running: Update brings the progress parts
// back on its next call.
void cResearchLab::Show()
{
    cModalWindow::Show();
    Refresh();
    ShowAtFirstUpdate(progressSign, false);
    ShowAtFirstUpdate(finishButton, false);
    ShowAtFirstUpdate(leftLabel, false);
    // "income" has to be the current animation, since Update moves it with SetPositionIfCurrent.
    // It is paused because its position stands for progress, not for playing time.
    modelAnimator->Play("income");
    modelAnimator->Pause();
    modelAnimator->SetPosition(0.0f);
    for (cGameObject* picture : pictures)
    {
        ShowAtFirstUpdate(picture, false);
    }
    // Starts the overlay's own appearing; IsAppearDone waits for it before the lab becomes
    // visible.
    if (cWindow* fade = TransitionOverlay())
    {
        fade->Show();
    }
    PlayOnBoth(this, "main");
}

void cResearchLab::Hide()
{
    cModalWindow::Hide();
    if (cWindow* fade = TransitionOverlay())
    {
        fade->Show();
    }
}

// Two stages: while the overlay is still appearing the lab is kept fully transparent and reports
// not done. Once the overlay is up it is sent away, the global panel is hidden behind it, and the
// lab's own appearing goes on. Without an overlay the first stage is skipped.
bool cResearchLab::IsAppearDone(float dt)
{
    cWindow* fade = TransitionOverlay();
    ObjectColor color;
    if (fade != nullptr && fade->GetState() == kAppearing)
    {
        color.red = color.green = color.blue = color.alpha = 0.0f;
        transform.SetOwnColor(color);
        return false;
    }
    if (fade != nullptr && fade->GetState() == kWorking)
    {
        fade->Hide();
        if (cGlobalPanel* panel = GameFlow() != nullptr ? GlobalPanel() : nullptr)
        {
            panel->Hide();
        }
    }
    transform.SetOwnColor(color);
    return cModalWindow::IsAppearDone(dt);
}

// The mirror of IsAppearDone: the lab stays visible until the overlay has covered it and turns
// transparent only then, so the change isn't seen.
bool cResearchLab::IsDisappearDone(float dt)
{
    cWindow* fade = TransitionOverlay();
    ObjectColor color;
    if (fade != nullptr && fade->GetState() == kAppearing)
    {
        transform.SetOwnColor(color);
        return false;
    }
    if (fade != nullptr && fade->GetState() == kWorking)
    {
        fade->Hide();
    }
    color.red = color.green = color.blue = color.alpha = 0.0f;
    transform.SetOwnColor(color);
    return cModalWindow::IsDisappearDone(dt);
}

// Keeps the view in step with a profile that can change without a click here. While a research
// runs it redraws the progress and returns; the part below the return cleans up once after the
// research has ended.
void cResearchLab::Update(float dt)
{
    cModalWindow::Update(dt);
    // Points can also change outside the lab's handlers, and they decide which items are enabled.
    if (!pointsShown || shownPoints != Points())
    {
        Refresh();
    }
    cGameProfile* profile = CurrentGameProfile;
    if (profile != nullptr && profile->researchRunning)
    {
        ShowAtFirstUpdate(progressSign, true);
        if (finishButton != nullptr && !finishButton->state.visible)
        {
            ShowAtFirstUpdate(finishButton, true);
            priceBubble->researchName = profile->researchItem;
        }
        for (cGameObject* picture : pictures)
        {
            ShowAtFirstUpdate(picture, picture->GetName() == profile->researchItem);
        }
        if (shownName != profile->researchItem)
        {
            shownName = profile->researchItem;
            if (nameText != nullptr)
            {
                nameText->state.SetProperty("text_id", shownName);
            }
        }
        // Set here as well as in OnBuyClick, so a research that was already running when the lab
        // opened is cleaned up after too.
        wasRunning = true;
        ShowAtFirstUpdate(leftLabel, true);
        if (const ResearchConfig* record = RecordOf(profile->researchItem))
        {
            if (finishButton != nullptr)
            {
                // Checked at each update against the price of finishing at once, which is separate
                // from the price paid at the start.
                finishButton->state.SetEnabled(record->moneyFast <= Points());
            }
            SetTimeText(timeText, record->time - profile->researchElapsed);
            // With a time of 120 and 30 elapsed, 90 is left and the animation stands at 0.25. A
            // time of zero counts as complete, which avoids the division, and the clamp holds the
            // position within the animation if the elapsed time runs past the end.
            const float share = record->time > 0.0f ? profile->researchElapsed / record->time : 1.0f;
            modelAnimator->SetPositionIfCurrent("income", std::clamp(share, 0.0f, 1.0f));
        }
        return;
    }
    // Reached once however the research ended, by time or by the finish button. The flag is
    // cleared so the following updates skip this, and Refresh then marks the item done and opens
    // the timed ones again.
    if (wasRunning)
    {
        ShowAtFirstUpdate(progressSign, false);
        for (cGameObject* picture : pictures)
        {
            ShowAtFirstUpdate(picture, false);
        }
        ShowAtFirstUpdate(finishButton, false);
        ShowAtFirstUpdate(leftLabel, false);
        SetText(timeText, "");
        SetText(nameText, "");
        modelAnimator->SetPositionIfCurrent("income", 0.0f);
        wasRunning = false;
        Refresh();
    }
}

// Takes the price and either starts the research or, when it needs no time, records it as done.
// The argument is the clicked item, whose name is the key to the record and to the profile.
int cResearchLab::OnBuyClick(intptr_t object)
{
    auto* item = reinterpret_cast<cGameObject*>(object);
    cGameProfile* profile = CurrentGameProfile;
    if (item == nullptr || profile == nullptr || IsResearched(item->GetName()))
    {
        return 0;
    }
    const ResearchConfig* record = RecordOf(item->GetName());
    if (record == nullptr)
    {
        return 0;
    }
    // Widened to 64 bits before the minus sign, so negating can't overflow for any 32-bit price.
    AddSaturated(profile->researchPoints, -static_cast<int64_t>(record->moneyTime));
    if (record->time > 0.0f)
    {
        // The item and its zeroed elapsed time belong together with the flag: Update reads all
        // three, and elapsed time left from an earlier research would start this one part done.
        profile->researchItem = item->GetName();
        profile->researchElapsed = 0.0f;
        profile->researchRunning = true;
        wasRunning = true;
    }
    else
    {
        profile->research[item->GetName()] = true;
    }
    PlayOnBoth(item, "research_buy");
    // Has to follow the profile changes, because it reads the new points and the running flag to
    // disable the other timed items.
    Refresh();
    return 0;
}

// Charges the second price on top of the one paid at the start and marks the running research
// done. The progress parts are not touched here; the next Update finds nothing running and hides
// them.
int cResearchLab::OnFinishClick(intptr_t)
{
    cGameProfile* profile = CurrentGameProfile;
    if (profile == nullptr || IsResearched(profile->researchItem))
    {
        return 0;
    }
    const ResearchConfig* record = RecordOf(profile->researchItem);
    if (record == nullptr)
    {
        return 0;
    }
    AddSaturated(profile->researchPoints, -static_cast<int64_t>(record->moneyFast));
    // The item's name stays in the profile, so a further click finds that research done and
    // returns before charging.
    profile->researchRunning = false;
    profile->research[profile->researchItem] = true;
    Refresh();
    return 0;
}

// The lab hides even without a game flow. With one, the map comes back, and so does the global
// panel, which IsAppearDone had hidden.
int cResearchLab::OnBackClick(intptr_t)
{
    Hide();
    if (GameFlow() == nullptr)
    {
        return 0;
    }
    if (cWorldMap* map = WorldMap())
    {
        map->Show();
    }
    if (cGlobalPanel* panel = GlobalPanel())
    {
        panel->Show();
    }
    return 0;
}

int cResearchLab::OnBuyRoute(intptr_t object)
{
    const auto* route = reinterpret_cast<const cGameObject*>(object);
    cGameProfile* profile = CurrentGameProfile;
    if (route == nullptr || profile == nullptr || IsResearched(route->GetName()))
    {
        return 0;
    }
    const ResearchConfig* record = RecordOf(route->GetName());
    if (record == nullptr)
    {
        return 0;
    }
    // A route costs the at-once price, and its time is not looked at.
    AddSaturated(profile->researchPoints, -static_cast<int64_t>(record->moneyFast));
    // Bought done at once, beside the running research: taking that one's
    // place would throw away what the player paid for it.
    profile->research[route->GetName()] = true;
    Refresh();
    return 0;
}

// Sends "on_input" and returns false only when the window has finished appearing, no dialog is
// busy and the quests leave the player in control. A manager that does not exist blocks nothing.
// During the fades the state is not kWorking, so the event is held back then too.
bool cResearchLab::HandleInput()
{
    const bool questsAllow = !cQuestManager::IsAlive() || !cQuestManager::Instance()->IsControlBlocked();
    const bool busy = cDialogManager::IsAlive() && cDialogManager::Instance()->IsBusy();
    if (questsAllow && !busy && GetState() == kWorking)
    {
        FireEvent("on_input");
        return false;
    }
    return true;
}

cResearchLab* ResearchLab()
{
    return publishedLab;
}
