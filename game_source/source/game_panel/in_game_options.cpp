/*
 * Builds the pause window with an options window of its own and turns clicks into events fired on
 * this window. Leaving for the map or the main menu takes two passes through one handler: the
 * button's click puts up the question, and its Yes calls the handler again to fire the events. If
 * the scene cannot be built, the constructor stops early and the options window stays null, which
 * the other methods test for.
 */
#include "game_source/source/game_panel/in_game_options.h"

#include "engine/source/settings/settings.h"
#include "engine/source/text/text_manager.h"
#include "engine/source/windows/message_box/message_boxes.h"
#include "engine/source/windows/options_menu/options_menu.h"
#include "engine/source/windows/screen_build/screen_build.h"
#include "game_source/source/object_steps/object_steps.h"

namespace
{

constexpr const char* kOptionsScene = "in_game_options";
constexpr const char* kSystemCursor = "window_options/systemcursor";

} // namespace

cInGameOptions::cInGameOptions(const std::string& objectName, cGameObject* parent)
    : cModalWindow(objectName, parent, true)
{
    for (const char* event : {"on_restart", "on_map", "on_main_menu", "on_leave"})
    {
        // The index expression is used for its side effect of making an entry under each name. It
        // stands before the build, so the names are there even after the early return.
        events[event];
    }
    if (!SceneExists(kOptionsScene) || !BuildFromNamedScene(this, kOptionsScene))
    {
        return;
    }
    // After the build, which gives the window its scene root's place: this
    // window and the options window it opens stand in front of the level.
    transform.SetLocalMatrix(game_objects::InFrontOfTheLevel());
    optionsMenu = new cOptionsMenu("options");
    optionsMenu->frontDepth = game_objects::kModalWindowDepth;
    mapButton = childList->FindByPath("window_options/map");
    mainMenuButton = childList->FindByPath("window_options/to_main_menu");
    // These two handlers are kept because each serves twice, as the button's click and as the Yes
    // of its question.
    mapHandler = MakeDelegate(this, &cInGameOptions::OnMapClick);
    mainMenuHandler = MakeDelegate(this, &cInGameOptions::OnMainMenuClick);
    BindChildEvent("window_options/restart", "on_click", MakeDelegate(this, &cInGameOptions::OnRestartClick));
    BindChildEvent("window_options/map", "on_click", mapHandler);
    BindChildEvent("window_options/to_main_menu", "on_click", mainMenuHandler);
    BindChildEvent("window_options/options", "on_click", MakeDelegate(this, &cInGameOptions::OnOptionsClick));
    BindChildEvent("window_options/close", "on_click", MakeDelegate(this, &cInGameOptions::OnCloseClick));
}

cInGameOptions::~cInGameOptions() = default;

void cInGameOptions::Show()
{
    cModalWindow::Show();
    // The box belongs to the options window but is refreshed here, when the pause window opens;
    // OnOptionsClick does not read the setting again.
    cGameObject* box = optionsMenu != nullptr ? optionsMenu->childList->FindByPath(kSystemCursor) : nullptr;
    if (box != nullptr && cSettings::IsAlive())
    {
        box->state.SetProperty("checked", cSettings::Instance()->Get("system_cursor"));
    }
}

void cInGameOptions::BindSystemCursor(const SharedPointer<cDelegate>& handler)
{
    if (optionsMenu != nullptr)
    {
        optionsMenu->BindChildEvent(kSystemCursor, "on_click", handler);
    }
}

int cInGameOptions::OnRestartClick(intptr_t button)
{
    FireEvent("on_restart", reinterpret_cast<cGameObject*>(button));
    Hide();
    return 0;
}

int cInGameOptions::OnMapClick(intptr_t caller)
{
    // The null test matters: a caller of 0 would otherwise equal a button that was not found, and
    // the question would be asked instead of the choice carried out.
    if (mapButton != nullptr && reinterpret_cast<cGameObject*>(caller) == mapButton)
    {
        game_objects::AskInFrontOfTheLevel("warning_title", "warning_message", mapHandler,
                                           SharedPointer<cDelegate>());
        return 0;
    }
    FireEvent("on_leave");
    FireEvent("on_map");
    Hide();
    return 0;
}

int cInGameOptions::OnMainMenuClick(intptr_t caller)
{
    if (mainMenuButton != nullptr && reinterpret_cast<cGameObject*>(caller) == mainMenuButton)
    {
        game_objects::AskInFrontOfTheLevel("warning_title", "warning_message", mainMenuHandler,
                                           SharedPointer<cDelegate>());
        return 0;
    }
    // The order differs from OnMapClick: this window is told to hide before "on_main_menu" is
    // fired, while "on_map" is fired before Hide.
    FireEvent("on_leave");
    Hide();
    FireEvent("on_main_menu");
    return 0;
}

int cInGameOptions::OnOptionsClick(intptr_t)
{
    if (optionsMenu != nullptr)
    {
        optionsMenu->Show();
    }
    return 0;
}

int cInGameOptions::OnCloseClick(intptr_t)
{
    Hide();
    return 0;
}
