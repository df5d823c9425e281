/*
 * Fills and places a hint popup for one map location. The constructor collects the scene's row
 * objects and copies the location's record; each PlaceAt then reads the location's criteria texts
 * again, splits them into kind and argument, and sets the matching row. Amounts come from the
 * copied record, while the player's side comes from the current profile at that moment, so ticks
 * follow progress between showings.
 */
#include "game_source/source/world_map/criteria_window.h"

#include "engine/source/core/property_table.h"
#include "engine/source/scene/object_manager.h"
#include "engine/source/scene/object_steps.h"
#include "engine/source/windows/screen_build/screen_build.h"
#include "game_source/source/profile/game_profile.h"
#include "game_source/source/world_map/world_map.h"

namespace
{

// Strips spaces and control characters (codes up to 0x20) from both ends; a blank text becomes
// empty. The unsigned cast keeps bytes above 0x7F, such as those of UTF-8 letters, from comparing
// as negative and being cut.
std::string Trimmed(const std::string& text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) <= 0x20)
    {
        ++first;
    }
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= 0x20)
    {
        --last;
    }
    return text.substr(first, last - first);
}

void SetValue(cGameObject* kindObject, int32_t value)
{
    if (cGameObject* text = kindObject->childList->FindChild("text"))
    {
        text->state.SetProperty("text", std::to_string(value));
    }
}

} // namespace

cCriteriaWindow::cCriteriaWindow(const std::string& sceneName, cGameObject* locationObject,
                                 cWorldMap* worldMap)
    : cPopupWindow(sceneName, worldMap, false), location(locationObject), map(worldMap)
{
    if (SceneExists(sceneName))
    {
        BuildFromNamedScene(this, sceneName);
        std::vector<cGameObject*> slots;
        if (cGameObject* root = childList->FindChild("root"))
        {
            root->childList->CollectNumbered(slots, "slot_", 1);
        }
        for (cGameObject* slot : slots)
        {
            Row row;
            row.completeBack = slot->childList->FindChild("complete_back");
            row.check = slot->childList->FindChild("check");
            if (cGameObject* criteria = slot->childList->FindChild("criteria"))
            {
                row.kinds = criteria->GetChildren();
            }
            // A slot lacking some parts still gets its row, which keeps row i matched to the
            // property "check" plus i + 1.
            rows.push_back(row);
        }
    }
    const auto record = map->levels.find(location->GetName());
    if (record != map->levels.end())
    {
        // A copy by value: later changes to the map's record do not reach this window. Without a
        // record, info keeps its defaults.
        info = record->second;
    }
}

cCriteriaWindow::~cCriteriaWindow() = default;

// "building, hotel" gives "building" and "hotel". Later commas stay in the argument, and a text
// without a comma is all kind, with an empty argument.
void cCriteriaWindow::SplitCriterion(const std::string& text, std::string& kind, std::string& argument)
{
    const size_t comma = text.find(',');
    kind = Trimmed(text.substr(0, comma));
    argument = comma == std::string::npos ? std::string() : Trimmed(text.substr(comma + 1));
}

// Shows the object named after the kind and hides the row's others, so an empty or unknown kind
// leaves the row blank and unticked. Without a profile the kind still appears, but its value is
// not set and the answer is false. The argument matters only for "building" and "level".
bool cCriteriaWindow::FillRow(const Row& row, const std::string& kind, const std::string& argument)
{
    const cGameProfile* profile = CurrentGameProfile;
    bool tick = false;
    for (cGameObject* kindObject : row.kinds)
    {
        const bool shown = !kind.empty() && kindObject->GetName() == kind;
        object_steps::ShowNow(kindObject, shown);
        if (!shown || profile == nullptr)
        {
            continue;
        }
        // Strictly more than asked: an equal amount opens the location
        // without a tick.
        if (kind == "money")
        {
            SetValue(kindObject, info.money);
            tick = profile->wealth > info.money;
        }
        else if (kind == "people")
        {
            SetValue(kindObject, info.tourist);
            tick = profile->touristsTotal > info.tourist;
        }
        else if (kind == "income")
        {
            SetValue(kindObject, info.income);
            tick = profile->income > info.income;
        }
        else if (kind == "building")
        {
            for (cGameObject* picture : kindObject->GetChildren())
            {
                // Of the building pictures, only the one named by the argument stays visible.
                object_steps::ShowNow(picture, picture->GetName() == argument);
            }
            tick = IsResearched(profile->research, argument);
        }
        else if (kind == "level")
        {
            // The location to finish first: done once it has a result.
            const auto result = profile->levelResults.find(argument);
            // An entry alone is not enough; its medal must be above zero.
            tick = result != profile->levelResults.end() && result->second.medal > 0;
        }
    }
    return tick;
}

void cCriteriaWindow::PlaceAt(cGameObject* target)
{
    // Returns before the base call, so a closed route leaves the popup as it was.
    if (!map->IsRouteOpen(location))
    {
        return;
    }
    cPopupWindow::PlaceAt(target);
    for (size_t i = 0; i < rows.size(); ++i)
    {
        std::string kind;
        std::string argument;
        SplitCriterion(location->state.GetProperty("check" + std::to_string(i + 1)), kind, argument);
        const bool tick = FillRow(rows[i], kind, argument);
        if (rows[i].check != nullptr)
        {
            object_steps::ShowNow(rows[i].check, tick);
        }
        if (rows[i].completeBack != nullptr)
        {
            object_steps::ShowNow(rows[i].completeBack, tick);
        }
    }
    if (cObjectManager::IsAlive())
    {
        // Brings the location's world matrix up to date before it is copied below; otherwise the
        // popup could take an old position.
        cObjectManager::Instance()->UpdateTransforms(location);
    }
    // Set after the base PlaceAt, so the location decides the final position, and target serves
    // only the base call.
    transform.SetWorldMatrix(location->transform.world);
}
