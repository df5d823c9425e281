// The level settings: names bound in the level's property table, so the
// description's "settings", a scene or any property write sets them. The
// counters go to the current profile, the medal times to the status panel.

#include <cmath>
#include <functional>
#include <utility>

#include "engine/source/core/property_table.h"
#include "engine/source/log/log.h"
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

// A number setting's new value, or false with a record: one that is no finite
// number (a NaN period fired its event every frame; a NaN medal time is never
// reached) or, where it must not be, a negative one keeps the value it had.
bool ReadSetting(const char* setting, const std::string& text, bool negativeAllowed, float& value)
{
    const float read = StringToFloat(text);
    if (!std::isfinite(read) || (!negativeAllowed && read < 0.0f))
    {
        LOGF(2, "level setting \"%s\" has the value \"%s\", which is no %s; it keeps %s", setting,
             text.c_str(), negativeAllowed ? "finite number" : "finite number of 0 or more",
             FloatText(value).c_str());
        return false;
    }
    value = read;
    return true;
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
        [member]()
        { return std::to_string(CurrentGameProfile != nullptr ? CurrentGameProfile->*member : 0); });
}

// One of the status panel's medal times.
cProperty* MedalTime(const char* setting, float cStatusPanel::*member)
{
    return new cSettingProperty(
        [setting, member](const std::string& text)
        {
            if (cGamePanel* panel = cLevel::Panel())
            {
                ReadSetting(setting, text, false, panel->status.*member);
            }
        },
        [member]()
        {
            const cGamePanel* panel = cLevel::Panel();
            return FloatText(panel != nullptr ? panel->status.*member : 0.0f);
        });
}

cProperty* LevelFloat(const char* setting, float* member)
{
    return new cSettingProperty([setting, member](const std::string& text)
                                { ReadSetting(setting, text, true, *member); },
                                [member]() { return FloatText(*member); });
}

} // namespace

void cLevel::BindSettings()
{
    cPropertyTable& table = state.properties;
    table.Bind("road_load",
               new cSettingProperty([this](const std::string& text) { LoadRoads(text); },
                                    [this]() { return roadLayout != nullptr ? roadLayout->GetName() : ""; }));
    table.Bind("road_speed", LevelFloat("road_speed", &WorkerRoadSpeed));
    table.Bind("drown_probability", LevelFloat("drown_probability", &drownProbability));
    table.Bind("max_people", ProfileCounter(&cGameProfile::maxPeople));
    table.Bind("initial_people", ProfileCounter(&cGameProfile::initialPeople));
    table.Bind("gold_time", MedalTime("gold_time", &cStatusPanel::goldTime));
    table.Bind("silver_time", MedalTime("silver_time", &cStatusPanel::silverTime));
    table.Bind("bronze_time", MedalTime("bronze_time", &cStatusPanel::bronzeTime));
    // The periodic events are built at the start, before the script's
    // "Initialize" reads the description: a period read later reaches them.
    for (const auto& [setting, member] : {std::pair<const char*, float*>{"refill_check", &refillCheck},
                                          {"repair_check", &repairCheck},
                                          {"drown_check", &drownCheck}})
    {
        table.Bind(setting, new cSettingProperty(
                                [this, name = setting, period = member](const std::string& text)
                                {
                                    if (ReadSetting(name, text, false, *period))
                                    {
                                        ApplyCheckPeriods();
                                    }
                                },
                                [period = member]() { return FloatText(*period); }));
    }
    table.Bind("money", ProfileCounter(&cGameProfile::money));
    table.Bind("workers", ProfileCounter(&cGameProfile::workers));
    table.Bind("materials", ProfileCounter(&cGameProfile::materials));
}
