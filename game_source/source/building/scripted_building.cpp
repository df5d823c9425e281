/*
 * Turns script commands into menu buttons, jobs and hint popups, and turns clicks and finished
 * jobs back into calls of script functions. RunCommand finds the handler in a table the
 * constructor fills; most handlers work on the button list or on a button's popup. OnMenuClick
 * binds the buttons to the menu, ShowMenu asks each button's check and shows it, and OnButtonClick
 * finds the button again by the control's name. Popups are kept by scene name and shared by the
 * buttons that name the same scene. A check may change the button list while the menu is being
 * filled, so buttons are copied first and looked up again by name.
 */
#include "game_source/source/building/scripted_building.h"

#include <algorithm>
#include <utility>

#include "engine/source/gui/popup/hint_manager.h"
#include "engine/source/gui/popup/popup_window.h"
#include "engine/source/log/log.h"
#include "engine/source/scene/object_steps.h"
#include "engine/source/script/script_interface.h"
#include "engine/source/script/script_server.h"
#include "engine/source/windows/screen_build/screen_build.h"
#include "game_source/source/building/building_links.h"
#include "game_source/source/building/building_manager.h"
#include "game_source/source/building_menu/building_menu.h"
#include "game_source/source/script_answer/script_answer.h"

namespace
{

// How often the menu asks the checks again while the building is selected.
constexpr float kMenuRefreshSeconds = 2.0f;

// The value starts empty, so an argument that GetString does not fill reads as an empty string.
std::string StringArgument(const cScriptCall& call, int position)
{
    std::string value;
    call.GetString(position, value);
    return value;
}

} // namespace

// A static inside the function is made at the first call, so the list exists before the first
// building registers, whatever the order in which global objects are set up.
std::vector<cScriptedBuilding*>& ScriptedBuildings()
{
    static std::vector<cScriptedBuilding*> buildings;
    return buildings;
}

cScriptedBuilding::cScriptedBuilding(const std::string& type, cGameObject* level) : cBuilding(type, level)
{
    // One delegate serves all the buttons; OnButtonClick tells them apart by the name of the
    // clicked control.
    clickHandler = MakeDelegate(this, &cScriptedBuilding::OnButtonClick);
    commands["add_button"] = &cScriptedBuilding::AddButton;
    commands["run_job"] = &cScriptedBuilding::RunJob;
    commands["remove_button"] = &cScriptedBuilding::RemoveButton;
    commands["hint_icon"] = &cScriptedBuilding::HintIcon;
    commands["hint_update"] = &cScriptedBuilding::HintUpdate;
    ScriptedBuildings().push_back(this);
}

cScriptedBuilding::~cScriptedBuilding()
{
    auto& all = ScriptedBuildings();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    // The popups are this building's own: left under the hint manager, every
    // restart or visit of the level would add one more.
    cBuildingMenu* menu = Menu();
    cHintManager* hintManager = menu != nullptr ? menu->hintManager : nullptr;
    for (auto& [scene, popup] : popups)
    {
        if (popup == nullptr)
        {
            continue;
        }
        // The handler points at this building, and the popup's deletion may be reported after the
        // building is gone, so it is cleared even on a popup that is not deleted here.
        popup->SetEventHandler("on_delete", SharedPointer<cDelegate>());
        // Only a popup still under the current menu's hint manager is taken out and deleted.
        // Without a menu there is no manager to compare with, and the popups are left alone.
        if (hintManager != nullptr && popup->GetParent() == hintManager)
        {
            hintManager->ForgetPopup(popup);
            popup->MarkForDelete();
        }
    }
}

cScriptedBuilding* CreateScriptedBuilding(cGameObject* level, const std::string& type)
{
    auto* building = new cScriptedBuilding(type, level);
    const SceneResourceHandle& scene = cBuildingManager::Instance()->buildingsScene;
    const SceneNode* node = scene ? scene->FindDescription("buildings/" + type) : nullptr;
    // Without the scene FindDescription is never called, so the missing node is reported here. The
    // building is still returned, only without its parts.
    if (!scene)
    {
        cSceneResource::ReportMissingObject("buildings/" + type);
    }
    if (node != nullptr)
    {
        building->BuildFromScene(*node);
    }
    object_steps::PlayOnBoth(building, "working");
    return building;
}

void cScriptedBuilding::RunCommand(const std::string& command, const cScriptCall& call)
{
    auto found = commands.find(command);
    if (found != commands.end())
    {
        (this->*found->second)(call);
    }
}

// The index holds only until the list changes, since RemoveButton shifts the buttons behind the
// erased one. Names are unique because AddButton refuses a second button of the same name.
int32_t cScriptedBuilding::FindButton(const std::string& buttonName) const
{
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        if (buttons[i].name == buttonName)
        {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// Arguments 3 to 6 are the name, the click function, the check function and the popup's scene.
// Adding a name that is already there keeps the old button with its old functions and only
// refreshes the menu.
void cScriptedBuilding::AddButton(const cScriptCall& call)
{
    Button button{StringArgument(call, 3), StringArgument(call, 4), StringArgument(call, 5),
                  StringArgument(call, 6), nullptr};
    if (FindButton(button.name) < 0)
    {
        // A reference into the map, so the popup made below is stored there too. Without a menu
        // the entry stays null, and a later button with this scene tries again.
        cPopupWindow*& popup = popups[button.popupScene];
        cBuildingMenu* menu = Menu();
        cGameObject* hintParent = menu != nullptr ? menu->hintManager : nullptr;
        if (popup == nullptr && hintParent != nullptr)
        {
            popup = new cPopupWindow(button.popupScene, hintParent, false);
            if (SceneExists(button.popupScene))
            {
                BuildFromNamedScene(popup, button.popupScene);
            }
            popup->anchor = cPopupWindow::kAnchorBelow;
            popup->flip = false;
            Matrix4 local = popup->transform.local;
            local.SetTranslation(Vector3(0.0f, 0.0f, -1500.0f));
            popup->transform.SetLocalMatrix(local);
            // The hint manager's side can delete the popup before the building goes; this handler
            // is what keeps the stored pointers from dangling.
            popup->SetEventHandler("on_delete", MakeDelegate(this, &cScriptedBuilding::OnPopupDeleted));
        }
        button.popup = popup;
        buttons.push_back(button);
    }
    if (Selected() == this)
    {
        ShowMenu();
    }
}

// Arguments 3 to 6 are the bar's scene, the workers, the seconds and the function to call at the
// end. If the bar's scene does not exist no job starts, but the callback is still replaced and the
// menu still closes.
void cScriptedBuilding::RunJob(const cScriptCall& call)
{
    const std::string barScene = StringArgument(call, 3);
    int workers = 0;
    float seconds = 0.0f;
    call.GetInt(4, workers);
    call.GetFloat(5, seconds);
    jobCallback = StringArgument(call, 6);
    if (SceneExists(barScene))
    {
        SceneResourceHandle bar;
        bar.Assign(barScene);
        StartJob(bar, workers, seconds);
    }
    CloseBuildingMenu();
}

// The popup stays in the map after its button goes, because other buttons may share it and a later
// button with the same scene takes it up again.
void cScriptedBuilding::RemoveButton(const cScriptCall& call)
{
    const int32_t index = FindButton(StringArgument(call, 3));
    if (index >= 0)
    {
        buttons.erase(buttons.begin() + index);
    }
    if (Selected() == this)
    {
        ShowMenu();
    }
}

// Null both for an unknown button and for a button without a popup, so the callers have one test
// for the two cases.
cPopupWindow* cScriptedBuilding::PopupOf(const std::string& buttonName) const
{
    const int32_t index = FindButton(buttonName);
    return index >= 0 ? buttons[static_cast<size_t>(index)].popup : nullptr;
}

void cScriptedBuilding::HintIcon(const cScriptCall& call)
{
    cPopupWindow* popup = PopupOf(StringArgument(call, 3));
    const std::string childName = StringArgument(call, 4);
    bool visible = false;
    call.GetBool(5, visible);
    if (popup == nullptr)
    {
        return;
    }
    if (cGameObject* child = popup->childList->FindChild(childName))
    {
        // A script sets it while the popup may be open: drawn in the same frame.
        object_steps::ShowNow(child, visible);
    }
}

// Arguments 3 to 6 are the button, the path of an object inside its popup, the property and the
// new value, which is handed on as text.
void cScriptedBuilding::HintUpdate(const cScriptCall& call)
{
    cPopupWindow* popup = PopupOf(StringArgument(call, 3));
    if (popup == nullptr)
    {
        return;
    }
    if (cGameObject* object = popup->childList->FindByPath(StringArgument(call, 4)))
    {
        object->state.SetProperty(StringArgument(call, 5), StringArgument(call, 6));
    }
}

// Clears the pointer in the map and in the buttons. Neither loop stops at the first match, as
// several buttons may hold the same popup. The map keeps its entry with null, which lets AddButton
// make a new popup for that scene.
int cScriptedBuilding::OnPopupDeleted(intptr_t deleted)
{
    auto* gone = reinterpret_cast<cGameObject*>(deleted);
    for (auto& [scene, popup] : popups)
    {
        if (popup == gone)
        {
            popup = nullptr;
        }
    }
    for (Button& button : buttons)
    {
        if (button.popup == gone)
        {
            button.popup = nullptr;
        }
    }
    return 0;
}

// False also stands for no running level, no script, an empty function name and a function that
// returns nothing. An empty name is thus a valid way to have a button or a job without a callback.
bool cScriptedBuilding::CallWithSelf(const std::string& functionName)
{
    cScriptInterface* script = RunningLevelLink != nullptr ? RunningLevelLink->Script() : nullptr;
    if (script == nullptr || functionName.empty())
    {
        return false;
    }
    // The handle build_custom gave the script.
    script->PushPointer(static_cast<cGameObject*>(this));
    script->CallFunction(functionName);
    bool result = false;
    if (script->GetResultCount() > 0)
    {
        script->PopBoolResult(result);
    }
    return result;
}

void cScriptedBuilding::OnMenuClick()
{
    cBuildingMenu* menu = Menu();
    if (menu == nullptr)
    {
        return;
    }
    for (const Button& button : buttons)
    {
        menu->BindAction(button.name, clickHandler);
        if (button.popup != nullptr)
        {
            menu->AddButtonHint(button.popup, button.name);
        }
    }
    // A click asks the failed checks again at once instead of waiting for the refresh timer.
    retryFailedChecks = true;
    ShowMenu();
}

// The button passed in may be a copy, so the outcome is written to the one in the list. A check
// that failed answers false without a script call until a retry: at 60 frames a second that is one
// call in about 2 seconds instead of about 120.
bool cScriptedBuilding::AskCheck(const Button& button, bool retry)
{
    if (button.checkFailed && !retry)
    {
        return false;
    }
    cScriptInterface* script = RunningLevelLink != nullptr ? RunningLevelLink->Script() : nullptr;
    const ScriptAnswer answer =
        AskScriptWithId(script, button.check, ScriptObjectTable::IdOf(static_cast<cGameObject*>(this)));
    // Found again: the check may have changed the list.
    const int32_t index = FindButton(button.name);
    if (index < 0)
    {
        return answer.value;
    }
    bool& failed = buttons[static_cast<size_t>(index)].checkFailed;
    if (answer.failed && !failed)
    {
        // Once per run of failures, however often it is asked again: the
        // script's own error too.
        LOGF(2, "%s: the check \"%s\" of \"%s\" failed (%s); the button is disabled while it fails\n",
             GetName().c_str(), button.check.c_str(), button.name.c_str(), answer.error.c_str());
    }
    failed = answer.failed;
    return answer.value;
}

void cScriptedBuilding::ShowMenu()
{
    cBuildingMenu* menu = Menu();
    if (menu == nullptr || !menu->HideAll(this))
    {
        return;
    }
    // Set before the checks are asked, so that Update does not fill the menu a second time in this
    // frame.
    menuFilled = true;
    // Read and cleared together, so one filling uses up the retry. It comes after the HideAll
    // test: a filling that is refused leaves the retry waiting for the next one.
    const bool retry = std::exchange(retryFailedChecks, false);
    // Copied: a check function may add or remove buttons.
    const std::vector<Button> shown = buttons;
    for (const Button& button : shown)
    {
        const bool enabled = AskCheck(button, retry);
        // The check may have left the level (and its panel) behind.
        menu = Menu();
        if (menu == nullptr)
        {
            return;
        }
        menu->ShowAction(button.name, true, enabled);
    }
    menu->UpdatePage();
}

int cScriptedBuilding::OnButtonClick(intptr_t clicked)
{
    const auto* control = reinterpret_cast<const cGameObject*>(clicked);
    if (control == nullptr)
    {
        return 0;
    }
    const int32_t index = FindButton(control->GetName());
    if (index < 0)
    {
        return 0;
    }
    // A click on a scripted action ends the hold at the level's start.
    if (LevelPanelLink != nullptr)
    {
        LevelPanelLink->ClearFrozen();
    }
    CallWithSelf(buttons[static_cast<size_t>(index)].onClick);
    return 0;
}

void cScriptedBuilding::Update(float dt)
{
    // The base fills the menu every frame while the building is selected
    // and idle; the refresh timer covers the frames it does not, so the
    // checks run at most once a frame.
    menuFilled = false;
    cBuilding::Update(dt);
    if (Selected() != this)
    {
        return;
    }
    // The timer runs only while the building is selected. It starts at 0, so the first selected
    // frame with time passing already brings it below 0 and causes a refresh.
    menuRefreshTimer -= dt;
    if (menuRefreshTimer < 0.0f)
    {
        // If the base has already filled the menu in this frame, the flag stays set and the next
        // filling does the retry.
        retryFailedChecks = true;
        if (!menuFilled)
        {
            ShowMenu();
        }
        menuRefreshTimer = kMenuRefreshSeconds;
    }
}

void cScriptedBuilding::OnProgressDone()
{
    // The base runs first because the test below needs the state it leaves: the script hears of
    // the job only when the building is working afterwards.
    cBuilding::OnProgressDone();
    if (buildState == kBuildingWorking)
    {
        CallWithSelf(jobCallback);
    }
}
