/*
 * Fills the hover popups of the lab's items. The shared base reads price and time from the
 * research record once, in its constructor, and writes the texts each time the popup is placed;
 * the derived kinds read their own figures from the building configs and add them through
 * FillTexts. Which time and progress labels show depends on the research running in the profile at
 * that moment.
 */
#include "game_source/source/research_lab/research_popups.h"

#include <cstdlib>

#include "engine/source/resource/scene/scene_resource.h"
#include "engine/source/scene/object_steps.h"
#include "game_source/source/building/building_manager.h"
#include "game_source/source/game_panel/status_panel.h"
#include "game_source/source/object_steps/object_steps.h"
#include "game_source/source/profile/game_profile.h"

namespace
{

using game_objects::SetTimeText;
using object_steps::ShowAtFirstUpdate;

const BuildingConfig* ConfigOf(const std::string& type)
{
    return cBuildingManager::IsAlive() ? cBuildingManager::Instance()->FindConfig(type) : nullptr;
}

// "inn#2" gives "inn". Without a '#' the search returns npos and the whole name is kept.
std::string BaseType(const std::string& name)
{
    return name.substr(0, name.find('#'));
}

} // namespace

cResearchPopup::cResearchPopup(const std::string& researchName, const SceneNode* layout, cGameObject* parent)
    : cPopupWindow(researchName, parent, false)
{
    anchor = 0;
    // Without a layout the popup has no children from a scene, so the pointers looked up below may
    // be null and are checked before their texts are set.
    if (layout != nullptr)
    {
        BuildFromScene(*layout);
    }
    nameText = childList->FindChild("name");
    descText = childList->FindChild("desc");
    timeLabel = childList->FindChild("text_time");
    timeText = childList->FindChild("time");
    inProcess = childList->FindChild("research_process");
    anotherResearch = childList->FindChild("another_research");
    const ResearchConfig* record =
        cBuildingManager::IsAlive() ? cBuildingManager::Instance()->FindResearch(researchName) : nullptr;
    if (record != nullptr)
    {
        price = record->moneyTime;
        time = record->time;
    }
}

// Also switches the object off right away instead of at the next update; PlaceAt switches it on
// again.
void cResearchPopup::Hide()
{
    cPopupWindow::Hide();
    object_steps::ShowNow(this, false);
}

// Layouts differ in the children they have, so a missing one is passed over.
void cResearchPopup::SetText(const char* child, const std::string& text)
{
    if (cGameObject* object = childList->FindChild(child))
    {
        object->state.SetProperty("text", text);
    }
}

// Does the filling on each hover, as the running research may have changed since the last one.
// FillTexts comes in between for the figures of the derived kind.
void cResearchPopup::PlaceAt(cGameObject* target)
{
    cPopupWindow::PlaceAt(target);
    ShowAtFirstUpdate(this, true);
    if (nameText != nullptr)
    {
        nameText->state.SetProperty("text_id", GetName());
    }
    if (descText != nullptr)
    {
        // The doubled backslash is one character in the id: for "inn#2" it is research\inn#2.
        descText->state.SetProperty("text_id", "research\\" + GetName());
    }
    FillTexts();
    SetText("cost", std::to_string(price));
    SetTimeText(timeText, time);

    const cGameProfile* profile = CurrentGameProfile;
    const bool running = profile != nullptr && profile->researchRunning;
    const bool timed = time > 0.0f;
    // Kinds that do not follow the running research show their time whenever they have one and
    // neither of the two progress labels.
    if (!FollowsRunningResearch())
    {
        ShowAtFirstUpdate(timeText, timed);
        ShowAtFirstUpdate(timeLabel, timed);
        ShowAtFirstUpdate(inProcess, false);
        ShowAtFirstUpdate(anotherResearch, false);
        return;
    }
    // While any research runs the time gives way to the labels below.
    ShowAtFirstUpdate(timeText, timed && !running);
    ShowAtFirstUpdate(timeLabel, timed && !running);
    if (!running)
    {
        ShowAtFirstUpdate(inProcess, false);
        ShowAtFirstUpdate(anotherResearch, false);
    }
    else if (profile->researchItem == GetName())
    {
        ShowAtFirstUpdate(inProcess, true);
        ShowAtFirstUpdate(anotherResearch, false);
    }
    else
    {
        ShowAtFirstUpdate(inProcess, false);
        // Only a timed research has to wait for the other one; an instant one can still be bought,
        // so it gets no such label.
        ShowAtFirstUpdate(anotherResearch, timed);
    }
}

// The name carries type and level: "inn#2" reads "income_2" from the config of "inn". With 15 per
// guest and 4 guests the popup shows 60. A name without '#' counts as level 0, and the texts are
// made once because the figures come from the config alone.
cHotelResearchPopup::cHotelResearchPopup(const std::string& researchName, const SceneNode* layout,
                                         cGameObject* parent)
    : cResearchPopup(researchName, layout, parent)
{
    const size_t mark = researchName.find('#');
    const int32_t level = mark != std::string::npos ? std::atoi(researchName.c_str() + mark + 1) : 0;
    const BuildingConfig* config = ConfigOf(BaseType(researchName));
    const int32_t perGuest = ConfigInt(config, "income_" + std::to_string(level), 0);
    const int32_t guests = ConfigInt(config, "max_people", 0);
    incomeText = std::to_string(perGuest * guests);
    touristsText = std::to_string(guests);
}

void cHotelResearchPopup::FillTexts()
{
    SetText("income", incomeText);
    SetText("tourists", touristsText);
}

cIncomeResearchPopup::cIncomeResearchPopup(const std::string& researchName, const SceneNode* layout,
                                           cGameObject* parent)
    : cResearchPopup(researchName, layout, parent)
{
    // With no config for the type, income keeps its initial value.
    if (const BuildingConfig* config = ConfigOf(BaseType(researchName)))
    {
        income = config->income;
    }
}

void cIncomeResearchPopup::FillTexts()
{
    SetText("income", std::to_string(income));
}

cRatingResearchPopup::cRatingResearchPopup(const std::string& researchName, const SceneNode* layout,
                                           cGameObject* parent)
    : cResearchPopup(researchName, layout, parent)
{
    // Looked up under the whole name, not the part before a '#', with 1 as the fallback.
    people = ConfigInt(ConfigOf(researchName), "people", 1);
}

void cRatingResearchPopup::FillTexts()
{
    SetText("bag", std::to_string(people));
}
