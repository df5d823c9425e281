/*
 * Runs the quest scripts: functions registered for scripts store quest state in the profile and
 * steer dialog forms, scene windows, click checks and player control, while game events reach
 * loaded quests as calls by name. Adding or removing a quest changes the profile's list at once
 * and queues the name; Update then loads or drops the script, reports a finished level, answers
 * the click check and runs the timer. The profile's activeQuests holds saved names, the manager's
 * own holds loaded scripts. Forms, windows and the click target are bare pointers, dropped through
 * on_delete handlers when their objects go.
 */
#include "game_source/source/quest/quest_manager.h"

#include <algorithm>
#include <map>
#include <string>

#include "engine/source/core/property_table.h"
#include "engine/source/directx/node/graphic_node.h"
#include "engine/source/gui/popup/hint_manager.h"
#include "engine/source/input/input_manager.h"
#include "engine/source/log/log.h"
#include "engine/source/scene/camera_object.h"
#include "engine/source/scene/object_manager.h"
#include "engine/source/scene/object_steps.h"
#include "engine/source/script/script_interface.h"
#include "engine/source/script/script_server.h"
#include "engine/source/windows/screen_build/screen_build.h"
#include "game_source/source/building/building_manager.h"
#include "game_source/source/dialog/message_bubble.h"
#include "game_source/source/game_flow/game_flow.h"
#include "game_source/source/game_panel/game_panel.h"
#include "game_source/source/global_panel/global_panel.h"
#include "game_source/source/profile/game_profile.h"
#include "game_source/source/profile/script_limits.h"
#include "game_source/source/script_answer/script_answer.h"

namespace
{

std::string StringArg(cScriptCall* call, int position)
{
    std::string value;
    call->GetString(position, value);
    return value;
}

bool BoolArg(cScriptCall* call, int position)
{
    bool value = false;
    call->GetBool(position, value);
    return value;
}

// The profile's map takes the text under the name when both are within the
// script limits and the name is there already or the map has room.
void StoreText(const char* function, std::map<std::string, std::string>& map, const std::string& name,
               const std::string& text, bool textIsName)
{
    if (!script_limits::AcceptName(function, name) ||
        !(textIsName ? script_limits::AcceptName(function, text)
                     : script_limits::AcceptText(function, text)) ||
        (map.count(name) == 0 && !script_limits::HasRoom(function, map.size())))
    {
        return;
    }
    map[name] = text;
}

cQuestManager* Quests()
{
    return cQuestManager::Instance();
}

// Calls the quest's event, with one text argument when given.
void CallQuest(const ScriptResourceHandle& script, const std::string& event, const std::string* argument)
{
    // An empty handle, or one without an interface, turns the call into nothing, so callers pass
    // their scripts on untested.
    cScriptInterface* state = script ? script->GetInterface() : nullptr;
    if (state == nullptr)
    {
        return;
    }
    // Arguments left from an earlier call would otherwise be handed to this event as well.
    state->ClearArguments();
    if (argument != nullptr)
    {
        state->PushString(*argument);
    }
    state->CallFunction(event);
}

// The hint the in-level panel shows goes: the player is not to act on it.
void HidePanelHint()
{
    cGamePanel* panel = GamePanel();
    if (panel != nullptr && panel->hintManager != nullptr)
    {
        panel->hintManager->HideHint();
    }
}

bool MapVisible()
{
    const cGameFlow* flow = GameFlow();
    return flow != nullptr && flow->MapShown();
}

int AddDialogForm(cScriptCall* call)
{
    Quests()->AddDialogForm(StringArg(call, 1));
    return 0;
}

int AddSceneFunction(cScriptCall* call)
{
    Quests()->AddScene(StringArg(call, 1));
    return 0;
}

// A full list still lets through a name it already holds, since that makes no new entry: with 64
// quests a 65th name is refused, while one of the 64 goes on to AddQuest, which then just restarts
// the timer.
int QuestAdd(cScriptCall* call)
{
    const std::string name = StringArg(call, 1);
    const cGameProfile* profile = CurrentGameProfile;
    if (!script_limits::AcceptName("quest_add", name))
    {
        return 0;
    }
    if (profile != nullptr &&
        std::find(profile->activeQuests.begin(), profile->activeQuests.end(), name) ==
            profile->activeQuests.end() &&
        !script_limits::HasRoom("quest_add", profile->activeQuests.size()))
    {
        return 0;
    }
    Quests()->AddQuest(name);
    return 0;
}

int QuestCheck(cScriptCall* call)
{
    Quests()->OnDemand(StringArg(call, 1));
    return 0;
}

int QuestGetProgress(cScriptCall* call)
{
    // Asking makes no entry: a script that asks for many names would store
    // them all.
    std::string progress;
    if (const cGameProfile* profile = CurrentGameProfile)
    {
        const auto found = profile->questProgress.find(StringArg(call, 1));
        if (found != profile->questProgress.end())
        {
            progress = found->second;
        }
    }
    call->PushString(progress);
    return 1;
}

int QuestProgress(cScriptCall* call)
{
    if (cGameProfile* profile = CurrentGameProfile)
    {
        StoreText("quest_progress", profile->questProgress, StringArg(call, 1), StringArg(call, 2), false);
    }
    return 0;
}

int QuestRemove(cScriptCall* call)
{
    Quests()->RemoveQuest(StringArg(call, 1));
    return 0;
}

int QuestStartup(cScriptCall* call)
{
    if (cGameProfile* profile = CurrentGameProfile)
    {
        // The value is a function name here, so it is held to 64 bytes and may not be empty,
        // unlike a progress text. A script that wants the usual start back stores "on_init"
        // itself.
        StoreText("quest_startup", profile->questStartup, StringArg(call, 1), StringArg(call, 2), true);
    }
    return 0;
}

// With a name, answers 1 or 0 for that research flag; with an empty name, answers how many items
// are researched. The returned 0 or 1 tells the script how many values were pushed.
int QuestGetParam(cScriptCall* call)
{
    const std::string kind = StringArg(call, 1);
    const std::string name = StringArg(call, 2);
    const cGameProfile* profile = CurrentGameProfile;
    if (kind != "blueprints" || profile == nullptr)
    {
        // "level" and unknown kinds answer nothing.
        return 0;
    }
    if (!name.empty())
    {
        const auto found = profile->research.find(name);
        call->PushInt(found != profile->research.end() && found->second ? 1 : 0);
        return 1;
    }
    int count = 0;
    // Goes over the building manager's items and not over the profile's flags, because the flags
    // also hold routes and locations, which must not be counted as blueprints.
    for (const auto& [item, record] : cBuildingManager::Instance()->research)
    {
        const auto found = profile->research.find(item);
        count += found != profile->research.end() && found->second ? 1 : 0;
    }
    call->PushInt(count);
    return 1;
}

int QuestDisplayDlg(cScriptCall* call)
{
    Quests()->DisplayDialog(call);
    return 0;
}

int DlgManualStop(cScriptCall* call)
{
    Quests()->manualStop = BoolArg(call, 1);
    return 0;
}

// Closes message forms alone; windows made by add_scene are kept in another map and are hidden by
// name through HideForm.
int DlgClose(cScriptCall*)
{
    for (const auto& [name, form] : Quests()->forms)
    {
        if (form->state.visible)
        {
            form->Hide();
        }
    }
    return 0;
}

int ShowForm(cScriptCall* call)
{
    Quests()->PlaceFormAtMarker(StringArg(call, 1), StringArg(call, 2));
    return 0;
}

int HideForm(cScriptCall* call)
{
    if (cWindow* window = Quests()->FindScene(StringArg(call, 1)))
    {
        window->Hide();
    }
    return 0;
}

int CheckClick(cScriptCall* call)
{
    Quests()->ArmClickCheck(StringArg(call, 1), StringArg(call, 2), call);
    return 0;
}

int AllowControlFunction(cScriptCall* call)
{
    // The calling script's interface goes along so that ReturnControlOf can later tell whether the
    // script it is given is the one that took control.
    Quests()->AllowControl(BoolArg(call, 1), cScriptServer::Instance()->FindInterface(call));
    return 0;
}

int CharEnable(cScriptCall* call)
{
    const std::string name = StringArg(call, 1);
    // The flag is read and changes nothing: characters are only ever added.
    (void)BoolArg(call, 2);
    cGameProfile* profile = CurrentGameProfile;
    if (profile == nullptr || !script_limits::AcceptName("char_enable", name))
    {
        return 0;
    }
    std::vector<std::string>& enabled = profile->enabledCharacters;
    if (std::find(enabled.begin(), enabled.end(), name) == enabled.end())
    {
        if (!script_limits::HasRoom("char_enable", enabled.size()))
        {
            return 0;
        }
        enabled.push_back(name);
    }
    // Reached for a character enabled earlier too, so a repeated call arranges the panel again
    // without storing a second entry.
    if (cGlobalPanel* panel = GlobalPanel())
    {
        panel->ArrangeCharacters();
    }
    return 0;
}

int CharQuest(cScriptCall* call)
{
    const std::string character = StringArg(call, 1);
    const std::string quest = StringArg(call, 2);
    cGameProfile* profile = CurrentGameProfile;
    if (profile == nullptr || !script_limits::AcceptName("char_quest", character) ||
        !script_limits::AcceptName("char_quest", quest))
    {
        return 0;
    }
    auto& lists = profile->characterQuests;
    // Asked before lists[character] below, because that index makes the entry when there is none.
    if (lists.count(character) == 0 && !script_limits::HasRoom("char_quest", lists.size()))
    {
        return 0;
    }
    std::vector<std::string>& quests = lists[character];
    // Looked for first, so a quest the character already has is neither stored twice nor logged as
    // refused when the list is full. The bound applies to each character's list by itself.
    if (std::find(quests.begin(), quests.end(), quest) == quests.end() &&
        script_limits::HasRoom("char_quest", quests.size()))
    {
        quests.push_back(quest);
    }
    return 0;
}

int ReleaseBuild(cScriptCall*)
{
    if (cGamePanel* panel = GamePanel())
    {
        panel->construction.Cancel();
    }
    return 0;
}

} // namespace

cQuestManager::cQuestManager()
{
    // A manager made again (a new game in the same program) starts with the
    // control the player's.
    CurrentPlayerControl() = PlayerControl{};
    cScriptServer* server = cScriptServer::Instance();
    // The leading :: picks the script function above; inside this constructor the plain name would
    // mean the member AddDialogForm.
    server->RegisterFunction("add_dialog_form", &::AddDialogForm);
    server->RegisterFunction("add_scene", &AddSceneFunction);
    server->RegisterFunction("quest_add", &QuestAdd);
    server->RegisterFunction("quest_check", &QuestCheck);
    server->RegisterFunction("quest_get_progress", &QuestGetProgress);
    server->RegisterFunction("quest_progress", &QuestProgress);
    server->RegisterFunction("quest_remove", &QuestRemove);
    server->RegisterFunction("quest_startup", &QuestStartup);
    server->RegisterFunction("quest_get_param", &QuestGetParam);
    server->RegisterFunction("quest_display_dlg", &QuestDisplayDlg);
    server->RegisterFunction("dlg_manual_stop", &DlgManualStop);
    server->RegisterFunction("dlg_close", &DlgClose);
    server->RegisterFunction("show_form", &ShowForm);
    server->RegisterFunction("hide_form", &HideForm);
    server->RegisterFunction("check_click", &CheckClick);
    server->RegisterFunction("allow_control", &AllowControlFunction);
    server->RegisterFunction("char_enable", &CharEnable);
    server->RegisterFunction("char_quest", &CharQuest);
    server->RegisterFunction("release_build", &ReleaseBuild);
}

// Takes this manager's handlers off the objects it still points to. They may outlive it, and their
// deletion would otherwise call into a manager that is gone.
cQuestManager::~cQuestManager()
{
    // The windows belong to the scene tree; only the handles go here.
    for (auto& [name, form] : forms)
    {
        form->SetEventHandler("on_delete", SharedPointer<cDelegate>());
    }
    for (auto& [name, window] : scenes)
    {
        window->SetEventHandler("on_delete", SharedPointer<cDelegate>());
    }
    if (clickCheck != nullptr)
    {
        clickCheck->SetEventHandler("on_delete", SharedPointer<cDelegate>());
    }
    ReleaseScripts();
    // Nothing holds the control once the quests are gone.
    CurrentPlayerControl() = PlayerControl{};
}

// Lets go of loaded scripts, queued names, sounds and the link to the click check's script. The
// profile's own list is not touched, so ResetForProfile can queue the same quests again.
void cQuestManager::ReleaseScripts()
{
    activeQuests.clear();
    newQuests.clear();
    removedQuests.clear();
    sounds.clear();
    checkReceiver = cScriptLink();
}

// Loading comes before unloading: a quest added and then removed between two updates is loaded,
// started and dropped in the same update. The other way round it would stay loaded after the
// profile had let it go.
void cQuestManager::Update(float dt)
{
    LoadNewQuests();
    UnloadRemovedQuests();
    if (cGameProfile* profile = CurrentGameProfile; profile != nullptr && !profile->pendingLevel.empty())
    {
        // Copied and cleared before the scripts run, so the level is reported once and a new one
        // set during those calls is not wiped out.
        const std::string level = profile->pendingLevel;
        profile->pendingLevel.clear();
        OnLevelComplete(level);
    }
    RunClickCheck();
    timer -= dt;
    if (timer < 0.0f)
    {
        // Set to a full period, not added to what is left, so one long frame that spans several
        // periods gives a single on_timer.
        timer = kTimerPeriod;
        // The loop walks a copy, so it stays valid even if a script's call leads to the loaded
        // list being changed or cleared.
        const auto loaded = activeQuests;
        for (const auto& [name, script] : loaded)
        {
            CallQuest(script, "on_timer", nullptr);
        }
    }
}

void cQuestManager::LoadNewQuests()
{
    // Names a start-up function queues wait for the next update.
    const std::vector<std::string> names = std::move(newQuests);
    // A moved-from vector is valid but not sure to be empty; clearing it here, before the loop,
    // keeps the names that start-up functions queue.
    newQuests.clear();
    for (const std::string& name : names)
    {
        // A quest queued twice is loaded and started once.
        if (IsLoaded(name))
        {
            continue;
        }
        ScriptResourceHandle script;
        script.Assign(name);
        // A quest whose script cannot be had is passed over, but its name stays in the profile's
        // list, so ResetForProfile will queue it again.
        if (!script)
        {
            continue;
        }
        // Listed before its start-up function runs, so a quest_check made from there already finds
        // the quest.
        activeQuests.emplace_back(name, script);
        RunOnInit(name, script);
    }
}

// Runs at each load, also when a saved quest comes back after ResetForProfile. A function name
// kept by quest_startup takes the place of on_init, which lets a quest resume at another point; a
// missing or empty one falls back to on_init.
void cQuestManager::RunOnInit(const std::string& questName, const ScriptResourceHandle& script)
{
    std::string startup = "on_init";
    if (const cGameProfile* profile = CurrentGameProfile)
    {
        const auto found = profile->questStartup.find(questName);
        if (found != profile->questStartup.end() && !found->second.empty())
        {
            // Copied out of the map, because the function about to run may store another name
            // under the same quest.
            startup = found->second;
        }
    }
    CallQuest(script, startup, nullptr);
}

// The quest is not told: its handle is simply dropped from the list. A removed name that was never
// loaded matches nothing and does no harm.
void cQuestManager::UnloadRemovedQuests()
{
    if (removedQuests.empty())
    {
        return;
    }
    const std::vector<std::string> removed = std::move(removedQuests);
    removedQuests.clear();
    std::erase_if(activeQuests, [&removed](const auto& quest)
                  { return std::find(removed.begin(), removed.end(), quest.first) != removed.end(); });
}

void cQuestManager::RunClickCheck()
{
    if (clickCheck == nullptr || !cObjectManager::IsAlive() || !cInputManager::IsAlive())
    {
        return;
    }
    // The frame's input pass, run here so that the mouse ray is this
    // frame's; the game object runs no second one, so the click that
    // answers the check reaches nothing else once the check is gone.
    RunInputPass();
    // Tested a second time because the input pass may have deleted the object or ended the check.
    if (clickCheck == nullptr || !cInputManager::Instance()->mouseButtons.WentDown(0))
    {
        return;
    }
    // The model is looked at again here, since the object may have lost it after the check was
    // armed.
    if (clickCheck->graphicNode == nullptr || !clickCheck->graphicNode->HitTest(clickCheck->GetMouseRay()))
    {
        return;
    }
    cGameObject* clicked = clickCheck;
    // The check is disarmed before anything is called, so the script function at the end can arm
    // the next one without this click clearing it.
    clicked->SetEventHandler("on_delete", SharedPointer<cDelegate>());
    clickCheck = nullptr;
    clicked->HandleInput();
    clicked->FireEvent("on_click");
    // Both are copied because the called function may use check_click, which overwrites these
    // fields while the call is still running.
    const cScriptLink receiver = checkReceiver;
    const std::string function = checkFunction;
    receiver.Call(function);
}

// Without a camera nothing is dispatched and inputPassRun is not set, so TakeInputPass reports no
// pass that did not happen. The scene lock is held for the whole dispatch.
void cQuestManager::RunInputPass()
{
    cObjectManager* objects = cObjectManager::Instance();
    cGameObject* gui = objects->camera;
    if (gui == nullptr)
    {
        return;
    }
    cScopedLock lock(objects->sceneLock);
    cObjectManager::inputConsumed = false;
    gui->DispatchInput(objects->GetInputModal() != nullptr);
    inputPassRun = true;
}

// Reading clears the flag, so one pass is reported once: a second question before the next pass
// gets false.
bool cQuestManager::TakeInputPass()
{
    const bool run = inputPassRun;
    inputPassRun = false;
    return run;
}

bool cQuestManager::IsLoaded(const std::string& questName) const
{
    return std::any_of(activeQuests.begin(), activeQuests.end(),
                       [&questName](const auto& quest) { return quest.first == questName; });
}

// Asks the loaded quests in turn whether they claim the level's start and stops at the first that
// does: if the second of three answers true, the third is not asked. False means that none claimed
// it.
bool cQuestManager::OnLevelStart(const std::string& levelName)
{
    const auto loaded = activeQuests;
    for (const auto& [name, script] : loaded)
    {
        // A quest whose answer fails claims nothing: its error is logged
        // and the level may start.
        const ScriptAnswer answer =
            AskScript(script ? script->GetInterface() : nullptr, "on_level_start", levelName);
        if (answer.value)
        {
            return true;
        }
    }
    return false;
}

void cQuestManager::OnLevelComplete(const std::string& levelName)
{
    const auto loaded = activeQuests;
    for (const auto& [name, script] : loaded)
    {
        CallQuest(script, "on_level_complete", &levelName);
    }
}

// The event carries the clicked object's address as a number; 0 stands for no object and is
// ignored.
int cQuestManager::OnCharacterClicked(intptr_t character)
{
    if (const cGameObject* clicked = reinterpret_cast<const cGameObject*>(character))
    {
        OnCharacterClick(clicked->GetName());
    }
    return 0;
}

int cQuestManager::OnLevelLeft(intptr_t)
{
    ClearHighlights();
    return 0;
}

// Quests are called in the order of the character's list, not the order they were loaded in. A
// listed quest that is not loaded is passed over.
void cQuestManager::OnCharacterClick(const std::string& character)
{
    const cGameProfile* profile = CurrentGameProfile;
    if (profile == nullptr)
    {
        return;
    }
    const auto quests = profile->characterQuests.find(character);
    if (quests == profile->characterQuests.end())
    {
        return;
    }
    // Copied because a called script may use char_quest, and a push into this same list could move
    // its strings during the loop.
    const std::vector<std::string> names = quests->second;
    const auto loaded = activeQuests;
    for (const std::string& questName : names)
    {
        for (const auto& [name, script] : loaded)
        {
            if (name == questName)
            {
                CallQuest(script, "on_character_click", &character);
            }
        }
    }
}

// The quest gets its own name as the argument. A name that is still queued or was never added is
// not loaded, so asking for it does nothing.
void cQuestManager::OnDemand(const std::string& questName)
{
    const auto loaded = activeQuests;
    for (const auto& [name, script] : loaded)
    {
        if (name == questName)
        {
            CallQuest(script, "on_demand", &questName);
        }
    }
}

void cQuestManager::AddQuest(const std::string& name)
{
    // From 0, the next Update with a dt above 0 goes below zero, so on_timer follows right after
    // the new quest is loaded and does not wait out the period. This happens for a name already
    // active too.
    timer = 0.0f;
    cGameProfile* profile = CurrentGameProfile;
    if (profile == nullptr)
    {
        return;
    }
    std::vector<std::string>& active = profile->activeQuests;
    if (std::find(active.begin(), active.end(), name) == active.end())
    {
        active.push_back(name);
        newQuests.push_back(name);
    }
}

// The profile forgets the quest at once, while the script is kept until the next Update, so a
// quest can remove itself in the middle of its own call.
void cQuestManager::RemoveQuest(const std::string& name)
{
    cGameProfile* profile = CurrentGameProfile;
    if (profile == nullptr)
    {
        return;
    }
    std::vector<std::string>& active = profile->activeQuests;
    const auto found = std::find(active.begin(), active.end(), name);
    if (found != active.end())
    {
        active.erase(found);
        removedQuests.push_back(name);
    }
}

void cQuestManager::AddDialogForm(const std::string& name)
{
    // "main" runs at every game start: a form already made stays.
    if (forms.count(name) != 0)
    {
        return;
    }
    auto* form = new cMessageBubble(name);
    object_steps::ShowNow(form, false);
    // The scene tree may delete the form while the manager lives; the handler then takes it out of
    // the map, so FindForm never returns a dead pointer.
    form->SetEventHandler("on_delete", MakeDelegate(this, &cQuestManager::OnFormDeleted));
    forms[name] = form;
    QueueAttach(form, nullptr);
}

void cQuestManager::AddScene(const std::string& name)
{
    if (scenes.count(name) != 0)
    {
        return;
    }
    auto* window = new cWindow(name, nullptr, false);
    // A name without a scene still gives a window, just an unfilled one, and it is found under
    // that name like the others.
    if (SceneExists(name))
    {
        BuildFromNamedScene(window, name);
    }
    object_steps::ShowNow(window, false);
    window->SetEventHandler("on_delete", MakeDelegate(this, &cQuestManager::OnFormDeleted));
    scenes[name] = window;
    QueueAttach(window, nullptr);
}

// Serves forms and scene windows alike by searching both maps. The address is compared and the
// object itself is not read, as it is being deleted.
int cQuestManager::OnFormDeleted(intptr_t window)
{
    const auto* gone = reinterpret_cast<const cGameObject*>(window);
    std::erase_if(forms, [gone](const auto& entry) { return entry.second == gone; });
    std::erase_if(scenes, [gone](const auto& entry) { return entry.second == gone; });
    return 0;
}

int cQuestManager::OnClickCheckDeleted(intptr_t object)
{
    if (reinterpret_cast<cGameObject*>(object) == clickCheck)
    {
        clickCheck = nullptr;
    }
    return 0;
}

cMessageBubble* cQuestManager::FindForm(const std::string& name) const
{
    const auto found = forms.find(name);
    return found != forms.end() ? found->second : nullptr;
}

cWindow* cQuestManager::FindScene(const std::string& name) const
{
    const auto found = scenes.find(name);
    return found != scenes.end() ? found->second : nullptr;
}

// Arguments are the character, the form, the text id and then any number of callback names. A form
// that is not found ends the call before anything has changed.
void cQuestManager::DisplayDialog(cScriptCall* call)
{
    const std::string character = StringArg(call, 1);
    const std::string formName = StringArg(call, 2);
    const std::string textId = StringArg(call, 3);
    cGlobalPanel* panel = GlobalPanel();
    const bool onMap = MapVisible();
    // On the map the side becomes part of the form's name: form "talk" with a side "A" looks for
    // "talkA", which must have been made under that full name. Off the map, or with no side, plain
    // "talk" is looked for.
    const std::string side = onMap && panel != nullptr ? panel->GetCharacterSide(character) : std::string();
    cMessageBubble* form = FindForm(formName + side);
    if (form == nullptr)
    {
        return;
    }
    // Each dialog starts with the flag off, so a script that wants it on must call dlg_manual_stop
    // after quest_display_dlg.
    manualStop = false;
    if (onMap && !side.empty())
    {
        panel->ShowCharacterDialog(character, form);
    }
    else
    {
        form->Show();
    }
    form->ShowText(textId, call);
    // The count includes the last position: with six arguments, 4, 5 and 6 are added as three
    // callbacks; with three arguments the loop does not run.
    for (int position = 4; position <= call->GetArgCount(); ++position)
    {
        form->callbacks.push_back(StringArg(call, position));
    }
}

// Differs from DisplayDialog in that the side depends on the panel being visible, not on the map
// being shown, and in that no script call or callbacks go with the text.
void cQuestManager::ShowQuestForm(const std::string& textId, const std::string& character,
                                  const std::string& formName)
{
    cGlobalPanel* panel = GlobalPanel();
    const bool panelShown = panel != nullptr && panel->state.visible;
    const std::string side = panelShown ? panel->GetCharacterSide(character) : std::string();
    cMessageBubble* form = FindForm(formName + side);
    if (form == nullptr)
    {
        return;
    }
    manualStop = false;
    if (panelShown && !side.empty())
    {
        panel->ShowCharacterDialog(character, form);
    }
    else
    {
        form->Show();
    }
    form->ShowText(textId, nullptr);
}

// Searches depth first and returns the first match; the root's own marker is not looked at. If a
// child of the first branch and the whole second branch carry the same marker, the one in the
// first branch wins.
cGameObject* cQuestManager::FindMarker(cGameObject* root, const std::string& marker)
{
    if (root == nullptr)
    {
        return nullptr;
    }
    for (cGameObject* child : root->GetChildren())
    {
        if (child->state.GetProperty("marker") == marker)
        {
            return child;
        }
        if (cGameObject* found = FindMarker(child, marker))
        {
            return found;
        }
    }
    return nullptr;
}

void cQuestManager::PlaceFormAtMarker(const std::string& sceneName, const std::string& marker)
{
    if (!cObjectManager::IsAlive())
    {
        return;
    }
    cObjectManager* objects = cObjectManager::Instance();
    cGameObject* found = FindMarker(&objects->root, marker);
    cWindow* window = FindScene(sceneName);
    if (found == nullptr || window == nullptr)
    {
        return;
    }
    // Brings the marker's world matrix up to date before it is read; otherwise the window could
    // land where the marker stood earlier.
    objects->UpdateTransforms(found);
    Matrix4 placed;
    // Takes the marker's x and y alone: its depth, turn and scale do not pass to the window.
    placed.SetTranslation(Vector3(found->transform.world._41, found->transform.world._42, 0.0f));
    window->transform.SetWorldMatrix(placed);
    window->Show();
}

void cQuestManager::ArmClickCheck(const std::string& marker, const std::string& function, cScriptCall* call)
{
    checkFunction = function;
    cScriptInterface* caller = cScriptServer::Instance()->FindInterface(call);
    checkReceiver = cScriptLink(caller, call != nullptr ? call->GetState() : nullptr);
    // The earlier check ends even when the new marker turns out to be missing, so a failed call
    // leaves nothing armed. Its handler is taken off because the object is no longer watched.
    if (clickCheck != nullptr)
    {
        clickCheck->SetEventHandler("on_delete", SharedPointer<cDelegate>());
    }
    clickCheck = nullptr;
    // Every object without a marker reads an empty one: an empty name would
    // arm the first of them.
    cGameObject* found = cObjectManager::IsAlive() && !marker.empty()
                             ? FindMarker(&cObjectManager::Instance()->root, marker)
                             : nullptr;
    if (found == nullptr)
    {
        LOGF(2, "Check object ['%s'] not found\n", marker.c_str());
        return;
    }
    // An object without a model can never be hit: armed, it would hold the
    // map and the panels for good.
    if (found->graphicNode == nullptr)
    {
        LOGF(2, "Check object ['%s'] hasn't model object\n", marker.c_str());
        return;
    }
    clickCheck = found;
    clickCheck->SetEventHandler("on_delete", MakeDelegate(this, &cQuestManager::OnClickCheckDeleted));
    HidePanelHint();
}

// Hides the forms and windows but keeps them in their maps, so scripts can show them again without
// making them anew. The click check is ended for good and must be armed again.
void cQuestManager::ClearHighlights()
{
    for (const auto& [name, form] : forms)
    {
        object_steps::ShowNow(form, false);
    }
    for (const auto& [name, window] : scenes)
    {
        object_steps::ShowNow(window, false);
    }
    if (clickCheck != nullptr)
    {
        clickCheck->SetEventHandler("on_delete", SharedPointer<cDelegate>());
        clickCheck = nullptr;
    }
}

// The taker is remembered when control is taken and forgotten when it is given back, whichever
// script gives it. If a second script takes control after the first, it becomes the taker, and
// ReturnControlOf for the first then changes nothing.
void cQuestManager::AllowControl(bool allowed, const cScriptInterface* caller)
{
    controlAllowed = allowed;
    controlTaker = allowed ? nullptr : caller;
    if (!allowed)
    {
        HidePanelHint();
    }
}

// Gives control back if this very script holds it; the pointer is compared and not followed. A
// null script is turned away first, as it would otherwise match a taker that was not known.
void cQuestManager::ReturnControlOf(const cScriptInterface* script)
{
    if (!controlAllowed && script != nullptr && controlTaker == script)
    {
        controlAllowed = true;
        controlTaker = nullptr;
    }
}

// Gives control back whoever took it, and ends the click check as well, since an armed one would
// go on holding the map and the panels.
void cQuestManager::ReturnControl()
{
    controlAllowed = true;
    controlTaker = nullptr;
    if (clickCheck != nullptr)
    {
        clickCheck->SetEventHandler("on_delete", SharedPointer<cDelegate>());
        clickCheck = nullptr;
    }
}

void cQuestManager::ResetForProfile()
{
    activeQuests.clear();
    // quest_add in "main" has queued its quest already; queued once, it
    // starts once.
    newQuests.clear();
    removedQuests.clear();
    if (const cGameProfile* profile = CurrentGameProfile)
    {
        // Replaces the queue with the saved names, so the next Update loads them in the order they
        // were added and runs their start-up functions. Without a profile the queue stays empty.
        newQuests = profile->activeQuests;
    }
}
