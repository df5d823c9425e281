#include "game_source/source/game_panel/building_info_popup.h"

#include "engine/source/windows/screen_build/screen_build.h"
#include "game_source/source/game_panel/status_panel.h"

namespace
{

// Beside the button, a little above it.
constexpr float kRaise = 56.0f;

} // namespace

cBuildingInfoPopup::cBuildingInfoPopup(const std::string& typeName, cGameObject* shared, cGameObject* parent)
    : cPopupWindow(typeName, parent, false), infoPanel(shared)
{
    anchor = kAnchorAbove;
    extraOffset = Vector3(0.0f, kRaise, 0.0f);
    BuildFromNamedScene(this, "button_popup");
}

void cBuildingInfoPopup::PlaceAt(cGameObject* target)
{
    cPopupWindow::PlaceAt(target);
    if (infoPanel == nullptr)
    {
        return;
    }
    // The support page names its label differently.
    cGameObject* label = infoPanel->childList->FindChild("name");
    if (label == nullptr)
    {
        label = infoPanel->childList->FindChild("name01");
    }
    if (label != nullptr)
    {
        label->state.SetProperty("text_id", GetName());
    }
    ShowObject(infoPanel, true);
}
