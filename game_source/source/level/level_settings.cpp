// The level settings: names bound in the level's property table, so the
// description's "settings", a scene or any property write sets them. The
// counters go to the current profile, the medal times to the status panel.

#include <functional>
#include <utility>

#include "engine/source/core/property_table.h"
#include "game_source/source/game_panel/game_panel.h"
#include "game_source/source/level/level.h"
#include "game_source/source/profile/game_profile.h"
#include "game_source/source/walkers/worker.h"

namespace
{

// A setting read and written through two functions.
class cSettingProperty : public cProperty
{
public:
    cSettingProperty(std::function<void(const std::string&)> setter, std::function<std::string()> getter)
        : set(std::move(setter)), get(std::move(getter))
    {
    }

    void Set(const std::string& text) override { set(text); }
    void Get(std::string& output) const override { output = get(); }

private:
    std::function<void(const std::string&)> set;
    std::function<std::string()> get;
};

std::string FloatText(float value)
{
    return std::to_string(value);
}

// The profile's counter of that member; writes without a profile are lost.
cProperty* ProfileCounter(int32_t cGameProfile::*member)
{
    return new cSettingProperty(
        [member](const std::string& text)
        {
            if (CurrentGameProfile != nullptr)
            {
                CurrentGameProfile->*member = ParseInt(text);
            }
        },
        [member]() { return std::to_string(CurrentGameProfile != nullptr ? CurrentGameProfile->*member : 0); });
}

// One of the status panel's medal times.
cProperty* MedalTime(float cStatusPanel::*member)
{
    return new cSettingProperty(
        [member](const std::string& text)
        {
            if (cGamePanel* panel = cLevel::Panel())
            {
                panel->status.*member = StringToFloat(text);
            }
        },
        [member]()
        {
            const cGamePanel* panel = cLevel::Panel();
            return FloatText(panel != nullptr ? panel->status.*member : 0.0f);
        });
}

cProperty* LevelFloat(float* member)
{
    return new cSettingProperty([member](const std::string& text) { *member = StringToFloat(text); },
                                [member]() { return FloatText(*member); });
}

} // namespace

void cLevel::BindSettings()
{
    cPropertyTable& table = state.properties;
    table.Bind("road_load", new cSettingProperty([this](const std::string& text) { LoadRoads(text); },
                                                 [this]() { return roadLayout != nullptr ? roadLayout->GetName() : ""; }));
    table.Bind("road_speed", LevelFloat(&WorkerRoadSpeed));
    table.Bind("drown_probability", LevelFloat(&drownProbability));
    table.Bind("max_people", ProfileCounter(&cGameProfile::maxPeople));
    table.Bind("initial_people", ProfileCounter(&cGameProfile::initialPeople));
    table.Bind("gold_time", MedalTime(&cStatusPanel::goldTime));
    table.Bind("silver_time", MedalTime(&cStatusPanel::silverTime));
    table.Bind("bronze_time", MedalTime(&cStatusPanel::bronzeTime));
    // The periodic events are built at the start, before the script's
    // "Initialize" reads the description: a period read later reaches them.
    for (const auto& [setting, member] : {std::pair<const char*, float*>{"refill_check", &refillCheck},
                                       {"repair_check", &repairCheck},
                                       {"drown_check", &drownCheck}})
    {
        table.Bind(setting, new cSettingProperty(
                             [this, period = member](const std::string& text)
                             {
                                 *period = StringToFloat(text);
                                 ApplyCheckPeriods();
                             },
                             [period = member]() { return FloatText(*period); }));
    }
    table.Bind("money", ProfileCounter(&cGameProfile::money));
    table.Bind("workers", ProfileCounter(&cGameProfile::workers));
    table.Bind("materials", ProfileCounter(&cGameProfile::materials));
}
