#pragma once

// A building whose actions the level's script defines: the script places it
// (build_custom) and drives it through its commands (custom_command): menu
// buttons whose clicks and enabled checks are script functions, jobs with a
// bar whose end calls the script, and the buttons' hint popups. It is never
// offered for sale and never breaks.
//
// The menu it fills is the selected-building menu's "special" group on
// page 6 of the in-level panel (the panel link's Menu); a building without
// a panel keeps its buttons and shows nothing.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game_source/source/building/building.h"

class cPopupWindow;
class cScriptCall;

class cScriptedBuilding : public cBuilding
{
public:
    struct Button
    {
        std::string name;
        std::string onClick;
        std::string check;
        std::string popupScene;
        cPopupWindow* popup = nullptr;
        // The last ask of the check raised an error: logged once, and asked
        // again at each menu refresh (not every frame, as each error is
        // logged), so the button follows a mended check.
        bool checkFailed = false;
    };

    using Command = void (cScriptedBuilding::*)(const cScriptCall& call);

    cScriptedBuilding(const std::string& type, cGameObject* level);
    ~cScriptedBuilding() override;

    void Update(float dt) override;
    // The usual job ends; then, while working, the job callback.
    void OnProgressDone() override;
    void OnMenuClick() override;
    void ShowMenu() override;
    bool IsBroken() const override { return false; }
    bool IsOfferable() const override { return false; }

    // The command of that name with the script call (its arguments from the
    // third on); an unknown name does nothing.
    void RunCommand(const std::string& command, const cScriptCall& call);
    // -1 when there is no button of that name.
    int32_t FindButton(const std::string& buttonName) const;

    std::map<std::string, Command> commands;
    std::vector<Button> buttons;
    std::map<std::string, cPopupWindow*> popups;
    float menuRefreshTimer = 0.0f;
    // The menu was filled in this frame (the checks asked once a frame).
    bool menuFilled = false;
    // The next filling asks the failed checks again too.
    bool retryFailedChecks = true;
    SharedPointer<cDelegate> clickHandler;
    std::string jobCallback;

private:
    void AddButton(const cScriptCall& call);
    void RunJob(const cScriptCall& call);
    void RemoveButton(const cScriptCall& call);
    void HintIcon(const cScriptCall& call);
    void HintUpdate(const cScriptCall& call);
    int OnButtonClick(intptr_t button);
    // The script's function with the building as its argument; the first
    // result as a boolean when asked for.
    bool CallWithSelf(const std::string& functionName);
    // A button's check: its first result, false after an error (logged once
    // while it fails); a failed check is asked again only with `retry`.
    bool AskCheck(const Button& button, bool retry);
    cPopupWindow* PopupOf(const std::string& buttonName) const;
    int OnPopupDeleted(intptr_t popup);
};

// Every scripted building alive, in the order they were made.
std::vector<cScriptedBuilding*>& ScriptedBuildings();

// A scripted building of the type as a child of the level, built from
// "buildings/" + type (a missing node is logged and leaves it empty).
cScriptedBuilding* CreateScriptedBuilding(cGameObject* level, const std::string& type);
