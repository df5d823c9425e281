#include "game_source/source/global_panel/global_panel.h"

#include "engine/source/core/property_table.h"
#include "engine/source/windows/screen_build/screen_build.h"
#include "game_source/source/profile/game_profile.h"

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
    cGameObject* money = childList->FindByPath("money");
    if (money != nullptr && CurrentGameProfile->wealth != shownWealth)
    {
        shownWealth = CurrentGameProfile->wealth;
        money->state.SetProperty("text", std::to_string(shownWealth));
    }
}

void cGlobalPanel::IncreaseIncome()
{
    FireEvent("on_increase_income");
}
