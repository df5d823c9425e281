/*
 * Builds the in-level panel from its scene and connects its tabs and pages with the status line,
 * the goals, the hints and the construction controller. Pages, tabs, backs and click sounds are
 * matched by index, so their lists have to keep the same order. Show prepares a level and selects
 * page 0; after that HandleInput turns presses into page changes, and Update advances the panel or
 * holds it at a zero step while something blocks it. Other code reaches the panel through
 * GamePanel, which answers null until the constructor has finished.
 */
#include "game_source/source/game_panel/game_panel.h"

#include <atomic>
#include <cstdio>

#include "engine/source/dsound/sound_player.h"
#include "engine/source/gui/popup/hint_manager.h"
#include "engine/source/input/input_manager.h"
#include "engine/source/log/log.h"
#include "engine/source/resource/scene/scene_resource.h"
#include "engine/source/scene/camera_object.h"
#include "engine/source/scene/object_manager.h"
#include "engine/source/scene/object_steps.h"
#include "engine/source/windows/screen_build/screen_build.h"
#include "game_source/source/building/building.h"
#include "game_source/source/building/building_manager.h"
#include "game_source/source/dialog/dialog_manager.h"
#include "game_source/source/game_panel/building_info_popup.h"
#include "game_source/source/game_panel/counter_hints.h"
#include "game_source/source/pages/panel_page.h"
#include "game_source/source/player_control/player_control.h"
#include "game_source/source/profile/game_profile.h"

namespace
{

using object_steps::ShowAtFirstUpdate;

constexpr const char* kPanelScene = "interface";
constexpr float kHoverDelay = 0.1f;
// The step a page gets when it has just been selected.
constexpr float kSelectStep = -1.0f;
constexpr int kLeftButton = 0;
constexpr int kRightButton = 1;
// The pages whose delivery clocks run while another page is shown.
constexpr size_t kSupplyPages[] = {4, 5};

// Stored with release and loaded with acquire, so a thread that sees the pointer also sees the
// finished panel behind it.
std::atomic<cGamePanel*> publishedPanel{nullptr};

// The build buttons of each building page, with the page's information
// panel their hover popups fill.
struct BuildButtons
{
    size_t page;
    const char* infoPanel;
    const char* prefix;
    int count;
    cPopupWindow* (*make)(const std::string& type, cGameObject* infoPanel, cGameObject* parent);
};

// Gives each popup class a plain function of one common signature, which lets the table below name
// the class to create.
template <class Popup>
cPopupWindow* MakePopup(const std::string& type, cGameObject* infoPanel, cGameObject* parent)
{
    return new Popup(type, infoPanel, parent);
}

// Prefix and index together form the type's name: the second row covers "raiting_button_0" to
// "raiting_button_5". The spelling has to match the scene, because a button that is not found is
// passed over without a message.
const BuildButtons kBuildButtons[] = {
    {0, "build_info", "hotel_button_", 4, &MakePopup<cHotelInfoPopup>},
    {1, "rating_info", "raiting_button_", 6, &MakePopup<cRatingInfoPopup>},
    {2, "income_info", "income_button_", 6, &MakePopup<cIncomeInfoPopup>},
    {3, "support_info", "help_button_", 3, &MakePopup<cSupportInfoPopup>},
};

// The tab's sound as its scene names it: a button keeps "click_snd" for
// itself and answers nothing when asked.
std::string ClickSoundOf(const cGameObject* button)
{
    SceneResourceHandle scene;
    scene.Assign(kPanelScene);
    // A scene that is not there, a node that is not found and a node without the property all end
    // in an empty string.
    const SceneNode* node =
        scene ? scene->FindDescription(std::string(kPanelScene) + "/" + button->GetName()) : nullptr;
    if (node != nullptr)
    {
        for (const PropertyPairDesc& property : node->properties)
        {
            if (property.name == "click_snd")
            {
                return property.value;
            }
        }
    }
    return std::string();
}

// "%f %f %f %f" as alpha, red, green, blue; a field that does not parse
// keeps its value.
void ReadColor(const std::string& text, ObjectColor& color)
{
    float fields[4] = {color.alpha, color.red, color.green, color.blue};
    // Parsing stops at the first field that fails: "0.5 1" sets alpha and red, and leaves green
    // and blue as they were.
    std::sscanf(text.c_str(), "%f %f %f %f", &fields[0], &fields[1], &fields[2], &fields[3]);
    color.alpha = fields[0];
    color.red = fields[1];
    color.green = fields[2];
    color.blue = fields[3];
}

// Null counts as hidden, so callers can pass an object that may be missing.
bool IsShown(const cGameObject* object)
{
    return object != nullptr && object->state.visible;
}

} // namespace

cGamePanel* GamePanel()
{
    return publishedPanel.load(std::memory_order_acquire);
}

cGamePanel::cGamePanel() : cWindow("game_panel", nullptr, false)
{
    stayWorking = true;
    LevelPanelLink = this;
    BuildFromNamedScene(this, kPanelScene);
    inGameOptions = new cInGameOptions("in_game_options", this);
    line = childList->FindChild("line");
    lineBoundObject = childList->FindChild("line_bound");
    // Made before the parts are bound, because the building menu and both kinds of hints are given
    // this manager.
    hintManager = new cHintManager("hint_manager", this);
    hintManager->hoverDelay = kHoverDelay;

    std::vector<cGameObject*> found;
    childList->CollectNumbered(found, "page_", 0);
    for (cGameObject* object : found)
    {
        // The list ends here instead of skipping the object: skipping would move every later page
        // one index down, away from its tab. If "page_2" is no page, only pages 0 and 1 remain,
        // and the tabs from 2 on are hidden by RefreshPageButtons.
        auto* page = dynamic_cast<cPanelPage*>(object);
        if (page == nullptr)
        {
            LOGF(2, "game panel: \"%s\" is no page; the pages end before it", object->GetName().c_str());
            break;
        }
        pages.push_back(page);
    }
    childList->CollectNumbered(pageButtons, "button_", 0);
    childList->CollectNumbered(pageBacks, "back_", 0);
    // A mismatch is only logged. The code that pairs these lists later checks each index against
    // the sizes.
    if (pageButtons.size() != pages.size() || pageBacks.size() != pages.size())
    {
        LOGF(2, "game panel: %zu pages, %zu tabs and %zu backs; the scene needs one of each per page",
             pages.size(), pageButtons.size(), pageBacks.size());
    }
    for (cGameObject* button : pageButtons)
    {
        // An entry is added even for a tab without a sound, which keeps the sound's index equal to
        // the tab's.
        clickSounds.emplace_back();
        clickSounds.back().Assign(ClickSoundOf(button));
        // The panel plays it when the tab is pressed; the button itself
        // would play it a second time.
        button->state.SetProperty("click_snd", "");
        button->SetEventHandler("on_click", MakeDelegate(this, &cGamePanel::OnPageButtonClick));
    }

    status.Bind(this);
    menu.Bind(this, this, hintManager);
    construction.Bind(this);
    goals.Build(this);
    // Needs the filled page list and the hint manager, so it cannot move above them.
    AttachBuildHints();
    AttachCounterHints(this, hintManager);

    BindChildEvent("remove", "on_click", MakeDelegate(this, &cGamePanel::OnRemoveClick));
    BindChildEvent("menu", "on_click", MakeDelegate(this, &cGamePanel::OnMenuClick));

    QueueAttach(this, nullptr);
    currentPage = 0;
    dialogPause = false;
    frozen = false;
    // Published last, so that nobody obtains a panel whose pages and parts are not bound yet.
    publishedPanel.store(this, std::memory_order_release);
}

cGamePanel::~cGamePanel()
{
    // The exchange clears the pointer only if it still names this panel, so a newer panel already
    // published stays. It needs a variable of its own, because a failed exchange writes the found
    // value into it.
    cGamePanel* self = this;
    publishedPanel.compare_exchange_strong(self, nullptr);
    if (LevelPanelLink == this)
    {
        LevelPanelLink = nullptr;
    }
    for (SoundResourceHandle& sound : clickSounds)
    {
        sound.Release();
    }
}

// Makes one popup for each build button found and attaches it. The popups of a page are all given
// the same information panel, looked up once per page.
void cGamePanel::AttachBuildHints()
{
    for (const BuildButtons& group : kBuildButtons)
    {
        if (group.page >= pages.size())
        {
            continue;
        }
        cPanelPage* page = pages[group.page];
        cGameObject* infoPanel = page->childList->FindChild(group.infoPanel);
        for (int index = 0; index < group.count; ++index)
        {
            const std::string type = group.prefix + std::to_string(index);
            cGameObject* button = page->childList->FindChild(type);
            if (button == nullptr)
            {
                continue;
            }
            hintManager->AttachHint(button, group.make(type, infoPanel, hintManager),
                                    SharedPointer<cDelegate>());
        }
    }
}

bool cGamePanel::HandleInput()
{
    // A quest holding the control (or waiting for its click) keeps the
    // tabs, the build buttons and the pages from the player too.
    const bool questHolds = CurrentPlayerControl().IsBlocked();
    if (questHolds || (cDialogManager::IsAlive() && cDialogManager::Instance()->IsBusy()))
    {
        return true;
    }
    const KeyTable* buttons = cInputManager::IsAlive() ? &cInputManager::Instance()->mouseButtons : nullptr;
    // Tabs react to the press itself, not to the later click. The right button is looked at only
    // when the left did not go down in the same frame, and it matters only while a construction
    // mode is on.
    if (buttons != nullptr && buttons->WentDown(kLeftButton))
    {
        for (size_t index = 0; index < pageButtons.size(); ++index)
        {
            cGameObject* button = pageButtons[index];
            if (IsShown(button) && button->NodeHitTest(button->GetMouseRay()))
            {
                if (index < clickSounds.size())
                {
                    PlayOnce(clickSounds[index]);
                }
                SelectPage(static_cast<int32_t>(index), true);
            }
        }
    }
    else if (construction.mode != cConstructionController::kModeNone && buttons != nullptr &&
             buttons->WentDown(kRightButton))
    {
        construction.Cancel();
    }
    if (GetState() == kWorking)
    {
        FireEvent("on_input");
        return false;
    }
    return true;
}

void cGamePanel::Update(float dt)
{
    // While blocked, the options window, the goals, the hints and the goal slots first get the
    // real step, so that they keep moving. The step is then set to zero, which holds the rest of
    // the panel, the status line and the deliveries still.
    if (IsInputBlocked() && GetState() == kWorking)
    {
        if (inGameOptions != nullptr && inGameOptions->state.visible)
        {
            inGameOptions->Update(dt);
        }
        goals.Update(dt);
        hintManager->Update(dt);
        for (cGameObject* slot : goals.goalSlots)
        {
            slot->Update(dt);
        }
        dt = 0.0f;
    }
    else if (goals.closePending)
    {
        // The window closed and nothing holds the panel any more: its
        // callback still runs once.
        goals.Update(0.0f);
    }
    cWindow::Update(dt);
    status.Update(dt);
    // The shown page is updated before the tabs, and the flag is cleared last, so a request raised
    // during this refresh counts as served by it.
    if (status.refreshPending)
    {
        if (currentPage >= 0 && static_cast<size_t>(currentPage) < pages.size())
        {
            pages[static_cast<size_t>(currentPage)]->Update(kSelectStep);
        }
        RefreshPageButtons();
        status.refreshPending = false;
    }
    for (size_t index : kSupplyPages)
    {
        // A visible page is left to the window's own update, which keeps its clock from being
        // advanced twice. The step may be zero here, so deliveries stand still while the panel is
        // blocked.
        if (index < pages.size() && !pages[index]->state.visible)
        {
            pages[index]->Update(dt);
        }
    }
}

void cGamePanel::Show()
{
    object_steps::PlayOnBoth(this, "start");
    cWindow::Show();
    status.StartIncomeCycle();
    SelectPage(0, true);
    // Set directly and not through Cancel: no "on_cancel_build" is fired and the cursor is not
    // touched.
    construction.mode = cConstructionController::kModeNone;
    construction.ghost = nullptr;
    construction.PressButton(nullptr);
    CloseBuildingMenu();
    StartLevel();
    // SelectPage refreshed the tabs before StartLevel reset the pages, so they are refreshed once
    // more to match the pages' content after the reset.
    RefreshPageButtons();
    if (cGameObject* bound = childList->FindChild("line_bound"))
    {
        lineBound = bound->transform.localBounds;
    }
    goals.SetAwardsHidden(false);
}

void cGamePanel::Hide()
{
    cWindow::Hide();
    // Brings back what HidePaths hid, so such hiding lasts until the panel itself is hidden. An
    // object listed twice is merely shown twice.
    for (cGameObject* object : hiddenObjects)
    {
        ShowAtFirstUpdate(object, true);
    }
    hiddenObjects.clear();
}

void cGamePanel::StartLevel()
{
    // A pause a level's dialog or script left on (a mini-game given up for
    // the main menu) never reaches the next level.
    dialogPause = false;
    CloseBuildingMenu();
    status.Reset();
    goals.ShowMedalTargets();
    CloseBuildingMenu();
    for (cPanelPage* page : pages)
    {
        page->Reset();
    }
}

void cGamePanel::SelectPage(int32_t index, bool showOnly)
{
    // The index is kept even when no page has it; Update checks the range again before using it.
    currentPage = index;
    if (index < 0 || static_cast<size_t>(index) >= pages.size())
    {
        return;
    }
    // Without showOnly the page is updated as selected, but the visibility of the pages stays as
    // it is.
    if (showOnly)
    {
        for (cPanelPage* page : pages)
        {
            ShowAtFirstUpdate(page, false);
        }
        ShowAtFirstUpdate(pages[static_cast<size_t>(index)], true);
    }
    pages[static_cast<size_t>(index)]->Update(kSelectStep);
    RefreshPageButtons();
}

void cGamePanel::RefreshPageButtons()
{
    // All pages are refreshed first, because the loop below reads the content flag. A tab beyond
    // the last page counts as having no content and is hidden with its back.
    for (cPanelPage* page : pages)
    {
        page->Refresh();
    }
    for (size_t index = 0; index < pageButtons.size(); ++index)
    {
        const bool content = index < pages.size() && pages[index]->hasContent;
        ShowAtFirstUpdate(pageButtons[index], content);
        if (index < pageBacks.size())
        {
            ShowAtFirstUpdate(pageBacks[index], content);
        }
    }
}

int32_t cGamePanel::GetBuildState(const cGameObject* button) const
{
    return button != nullptr ? BuildStateOf(button->GetName()) : 2;
}

namespace
{

// Searches depth first and stops at the first hit. A hidden or skipped object rules out its whole
// subtree, while one without a graphic is not tested itself but its children still are.
bool AnyHit(cGameObject* object, const cGameObject* skipped)
{
    if (object == skipped || !object->state.effectivelyVisible)
    {
        return false;
    }
    if (object->graphicNode != nullptr && object->NodeHitTest(object->GetMouseRay()))
    {
        return true;
    }
    for (cGameObject* child : object->GetChildren())
    {
        if (AnyHit(child, skipped))
        {
            return true;
        }
    }
    return false;
}

} // namespace

bool cGamePanel::HitsMouse()
{
    if (!state.effectivelyVisible)
    {
        return false;
    }
    // The ghost follows the mouse, so without leaving this container out the panel would count as
    // hit wherever the ghost is shown.
    const cGameObject* ghosts = childList->FindChild("buildings");
    for (cGameObject* child : GetChildren())
    {
        if (AnyHit(child, ghosts))
        {
            return true;
        }
    }
    return false;
}

BoundingBox cGamePanel::GetPanelBounds() const
{
    BoundingBox box = lineBound;
    // The box is the bound's own model box: its own world matrix places it
    // on the screen ("line" holds the status line, not the bound).
    if (lineBoundObject != nullptr)
    {
        // The object's present box replaces the one stored by Show; the stored one serves only
        // when the scene has no bound object, and is then placed by the line's matrix.
        box = lineBoundObject->transform.localBounds;
        box.Transform(lineBoundObject->transform.world);
    }
    else if (line != nullptr)
    {
        box.Transform(line->transform.world);
    }
    return box;
}

// One reason is enough to block. The camera's "effect" child counts only while shown; a missing
// object manager, camera or child blocks nothing.
bool cGamePanel::IsInputBlocked() const
{
    if (frozen || dialogPause || IsShown(inGameOptions) || goals.IsVisible())
    {
        return true;
    }
    const cObjectManager* objects = cObjectManager::IsAlive() ? cObjectManager::Instance() : nullptr;
    const cGameObject* effect = objects != nullptr && objects->camera != nullptr
                                    ? objects->camera->childList->FindChild("effect")
                                    : nullptr;
    return IsShown(effect);
}

void cGamePanel::SetIncomePaused(bool paused)
{
    object_steps::HoldOnBoth(this, "income_done");
    dialogPause = paused;
}

void cGamePanel::CloseBuildingMenu()
{
    cBuilding::CloseBuildingMenu();
}

// Paths that lead to no object are passed over. Those found are remembered, so that Hide can show
// them again.
void cGamePanel::HidePaths(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths)
    {
        cGameObject* object = childList->FindByPath(path);
        if (object == nullptr)
        {
            continue;
        }
        ShowAtFirstUpdate(object, false);
        hiddenObjects.push_back(object);
    }
}

void cGamePanel::SetupColors(const std::string&, const std::string& warning, const std::string& income)
{
    ReadColor(warning, warningColor);
    ReadColor(income, incomeColor);
}

int cGamePanel::OnPageButtonClick(intptr_t button)
{
    CloseBuildingMenu();
    for (size_t index = 0; index < pageButtons.size(); ++index)
    {
        // The event carries the button's address as an integer, so the tab is found by identity.
        // HandleInput has already selected the page on the press; this handler also closes the
        // building menu.
        if (reinterpret_cast<cGameObject*>(button) == pageButtons[index])
        {
            SelectPage(static_cast<int32_t>(index), true);
        }
    }
    return 0;
}

// A second click on the same button does not leave build mode: the button stays pressed, and the
// ghost is dropped and picked again.
void cGamePanel::OnBuildButton(cGameObject* button)
{
    CloseBuildingMenu();
    construction.SetMode(button, cConstructionController::kModeBuild);
}

int cGamePanel::OnRemoveClick(intptr_t)
{
    CloseBuildingMenu();
    // The null button releases a build button that is still pressed. Clicking again while
    // demolishing returns to no mode.
    construction.SetMode(nullptr, cConstructionController::kModeDemolish);
    return 0;
}

int cGamePanel::OnMenuClick(intptr_t)
{
    if (inGameOptions != nullptr)
    {
        // Once the window is shown, IsInputBlocked answers true, and Update holds the level's
        // panel still until it is hidden again.
        inGameOptions->Show();
    }
    return 0;
}
