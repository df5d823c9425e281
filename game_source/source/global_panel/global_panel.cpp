#include "game_source/source/global_panel/global_panel.h"

#include "engine/source/core/property_table.h"
#include "game_source/source/profile/game_profile.h"
#include "game_source/source/screen_build/screen_build.h"

cGlobalPanel::cGlobalPanel(const std::string& objectName, cGameObject* parent)
    : cWindow(objectName, nullptr, false)
{
    events["on_increase_income"];
    BuildFromNamedScene(this, "global_panel");
    QueueAttach(this, parent);
}

cGlobalPanel::~cGlobalPanel() = default;

void cGlobalPanel::Tick(float)
{
    if (CurrentGameProfile == nullptr)
    {
        return;
    }
    if (cGameObject* money = childList->FindByPath("money"))
    {
        const std::string wealth = std::to_string(CurrentGameProfile->wealth);
        if (money->state.GetProperty("text") != wealth)
        {
            money->state.SetProperty("text", wealth);
        }
    }
}

void cGlobalPanel::IncreaseIncome()
{
    FireEvent("on_increase_income");
}
