/*
 * Runs two mini-game windows, a hidden-object search and a pair-matching card game, on a shared
 * window that handles skipping, leaving for the menu and reporting back to the script. Show resets
 * a game, HandleInput turns a press into started animations, and Update waits for those to end
 * before it judges the result. The flag "finished" joins the paths: winning and skipping both set
 * it, and Update then hides the window once "win" is no longer playing. Reaching kClosed releases
 * the busy mark and calls the script back, unless the player gave up.
 */
#include "game_source/source/mini_games/mini_games.h"

#include "engine/source/input/input_manager.h"
#include "engine/source/log/log.h"
#include "engine/source/scene/object_steps.h"
#include "engine/source/windows/message_box/message_boxes.h"
#include "engine/source/windows/screen_build/screen_build.h"
#include "game_source/source/object_steps/object_steps.h"

namespace
{

using object_steps::PlayOnBoth;
using object_steps::PlaysOnEither;
using object_steps::ShowNow;

constexpr int kLeftButton = 0;
// The effect and the flying icon stand in front of every window (the GUI
// camera sees depths 1 to 2000, the nearest first).
constexpr float kFrontDepth = 10.0f;
constexpr const char* kCardGroups[] = {"card_1", "card_2", "card_3"};

// Reads the translation row of the world matrix.
Vector3 WorldPosition(const cGameObject* object)
{
    return Vector3(object->transform.world._41, object->transform.world._42, object->transform.world._43);
}

// Replaces the whole world matrix, not just its position, so an object that must return to its old
// place needs its matrix saved beforehand, as homeMatrices does for the icons.
void PlaceAt(cGameObject* object, const Vector3& position)
{
    Matrix4 matrix;
    matrix.SetTranslation(position);
    object->transform.SetWorldMatrix(matrix);
}

void SetAlpha(cGameObject* object, float alpha)
{
    ObjectColor color;
    color.alpha = alpha;
    object->transform.SetOwnColor(color);
}

} // namespace

// Returned by reference so that the owner of the menu can assign its delegate here. While it is
// empty, giving up only closes the game.
SharedPointer<cDelegate>& MiniGameMenuHandler()
{
    static SharedPointer<cDelegate> handler;
    return handler;
}

// ---- the shared window ----

cMiniGameWindow::cMiniGameWindow(const std::string& sceneName, cScriptInterface* script,
                                 const std::string& callback, cGameObject* parent)
    : cMiniGameWindow(sceneName, cScriptLink(script), callback, parent)
{
}

cMiniGameWindow::cMiniGameWindow(const std::string& sceneName, const cScriptLink& script,
                                 const std::string& callback, cGameObject* parent)
    : cScriptWindow(sceneName, sceneName, script, callback, parent)
{
}

void cMiniGameWindow::BindButtons()
{
    BindChildEvent("back/interface/skip", "on_click", MakeDelegate(this, &cMiniGameWindow::OnSkipClick));
    BindChildEvent("back/interface/menu", "on_click", MakeDelegate(this, &cMiniGameWindow::OnMenuClick));
}

// Acts only on kClosed. The busy mark goes before the callback, so a script that starts something
// new from there no longer finds it held by this game. After giving up there is no callback, since
// the menu handler is told instead.
void cMiniGameWindow::ChangeState(int32_t newState)
{
    cScriptWindow::ChangeState(newState);
    if (newState != kClosed)
    {
        return;
    }
    if (BusyUntilClosed())
    {
        ReleaseBusy();
    }
    if (!givenUp)
    {
        CallBack();
    }
}

// True for the press itself, not while the button is held down, so one click cannot act in several
// frames.
bool cMiniGameWindow::PressedNow()
{
    return cInputManager::IsAlive() && cInputManager::Instance()->mouseButtons.WentDown(kLeftButton);
}

// Only sets the flag: the game's next Update sees no "win" playing and hides the window, so a
// skipped game closes and calls back just like a won one.
int cMiniGameWindow::OnSkipClick(intptr_t)
{
    finished = true;
    return 0;
}

// The message box outlives this window and holds delegates bound to it. Both slots are emptied
// before the box is hidden, so no answer can reach a destroyed window. The test of "asking" leaves
// alone a box that is shown for somebody else's question.
cMiniGameWindow::~cMiniGameWindow()
{
    cYesNoMessageBox* box = yesNoMessageBox.Get();
    if (asking && box != nullptr && box->IsShown())
    {
        box->BindSlot(0, SharedPointer<cDelegate>());
        box->BindSlot(1, SharedPointer<cDelegate>());
        box->Hide();
    }
}

int cMiniGameWindow::OnMenuClick(intptr_t)
{
    if (asking || !IsOpen())
    {
        return 0;
    }
    // Set before the question is put: an answer clears it, and setting it afterwards could
    // overwrite that and block every later menu click.
    asking = true;
    game_objects::AskInFrontOfTheLevel("warning_title", "warning_message",
                                       MakeDelegate(this, &cMiniGameWindow::OnGiveUpAnswered),
                                       MakeDelegate(this, &cMiniGameWindow::OnStayAnswered));
    return 0;
}

int cMiniGameWindow::OnStayAnswered(intptr_t)
{
    asking = false;
    return 0;
}

int cMiniGameWindow::OnGiveUpAnswered(intptr_t)
{
    asking = false;
    // The main menu covers everything: a game left open would keep the
    // dialog manager busy with nobody to finish it.
    finished = true;
    // Must precede Hide, because closing can lead to ChangeState, which calls the script back
    // unless this is set.
    givenUp = true;
    Hide();
    // The window may still be on its way to kClosed here, so the mark is released now instead of
    // then.
    if (BusyUntilClosed())
    {
        ReleaseBusy();
    }
    if (MiniGameMenuHandler())
    {
        // The handler gets a cMiniGameWindow pointer as an integer and must cast it back to that
        // type. It is called last: nothing here reads the window afterwards.
        MiniGameMenuHandler()->Invoke(reinterpret_cast<intptr_t>(this));
    }
    return 0;
}

// ---- the hidden-object game ----

cIspyGame::cIspyGame(const std::string& sceneName, cScriptInterface* script, const std::string& callback,
                     cGameObject* parent)
    : cIspyGame(sceneName, cScriptLink(script), callback, parent)
{
}

cIspyGame::cIspyGame(const std::string& sceneName, const cScriptLink& script, const std::string& callback,
                     cGameObject* parent)
    : cMiniGameWindow(sceneName, script, callback, parent)
{
    Collect();
    BindButtons();
}

// Fills four parallel lists: one index means the same find in entries, hiddenObjects, homeMatrices
// and effects. Every check comes before the first push, so a skipped entry leaves no gap: of three
// entries with a faulty second, the third gets index 1 in all four. Without an inventory the lists
// stay empty and the first Update counts the game as won.
void cIspyGame::Collect()
{
    cGameObject* back = childList->FindChild("back");
    cGameObject* inventory = childList->FindByPath("back/interface/inventory");
    if (back == nullptr || inventory == nullptr)
    {
        LOGF(2, "hidden-object game \"%s\": no \"back/interface/inventory\"; there is nothing to find",
             GetName().c_str());
        return;
    }
    const bool hasEffect = SceneExists("ispy_sfx");
    for (cGameObject* entry : inventory->GetChildren())
    {
        cGameObject* hidden = back->childList->FindChild(entry->GetName());
        cGameObject* item = entry->childList->FindChild("item");
        if (hidden == nullptr || item == nullptr || entry->childList->FindChild("contour") == nullptr)
        {
            // Such an entry could never be found: the game goes on without it.
            LOGF(2,
                 "hidden-object game \"%s\": entry \"%s\" needs \"back/%s\", \"item\" and \"contour\"; "
                 "skipped",
                 GetName().c_str(), entry->GetName().c_str(), entry->GetName().c_str());
            continue;
        }
        entries.push_back(entry);
        hiddenObjects.push_back(hidden);
        // The icon's resting place, saved before any flight moves it; Show puts it back from here.
        homeMatrices.push_back(item->transform.local);
        // Made even when the effect scene is missing, so that effects keeps the length of the
        // other lists.
        auto* effect = new cGameObject("effect", this);
        if (hasEffect)
        {
            BuildFromNamedScene(effect, "ispy_sfx");
        }
        effects.push_back(effect);
    }
}

// Undoes everything a previous round may have left, including flights and fades that a skip cut
// off halfway. The contour marks an empty slot, and its icon stays hidden until the object is
// found.
void cIspyGame::Show()
{
    cMiniGameWindow::Show();
    flights.clear();
    fades.clear();
    for (size_t index = 0; index < entries.size(); ++index)
    {
        cGameObject* contour = entries[index]->childList->FindChild("contour");
        cGameObject* item = entries[index]->childList->FindChild("item");
        ShowNow(contour, true);
        SetAlpha(contour, 1.0f);
        ShowNow(item, false);
        item->transform.SetLocalMatrix(homeMatrices[index]);
        ShowNow(hiddenObjects[index], true);
        // This flag is the record of what is still to be found: HandleInput clears it on a hit and
        // Update looks for any that remain.
        hiddenObjects[index]->state.SetEnabled(true);
        SetAlpha(hiddenObjects[index], 1.0f);
    }
    finished = false;
}

bool cIspyGame::HandleInput()
{
    if (!finished && GetState() == kWorking && PressedNow())
    {
        for (size_t index = 0; index < hiddenObjects.size(); ++index)
        {
            cGameObject* hidden = hiddenObjects[index];
            if (!hidden->state.enabled || !hidden->NodeHitTest(hidden->GetMouseRay()))
            {
                continue;
            }
            // One press finds one object, the first in the inventory's order.
            hidden->state.SetEnabled(false);
            const Vector3 found = WorldPosition(hidden);
            cGameObject* item = entries[index]->childList->FindChild("item");
            // Read before the icon is moved onto the found object, otherwise the flight would end
            // where it starts.
            const Vector3 slot = WorldPosition(item);
            PlaceAt(item, found);
            const Vector3 start(found.x, found.y, kFrontDepth);
            PlaceAt(effects[index], start);
            PlayOnBoth(effects[index], "ispy_sfx");
            ShowNow(item, true);
            flights.push_back({start, Vector3(slot.x, slot.y, kFrontDepth), item, effects[index], 0.0f});
            // The object and its contour start fading at once, while the icon's flight waits for
            // the effect to finish.
            fades.push_back({0.0f, hidden});
            fades.push_back({0.0f, entries[index]->childList->FindChild("contour")});
            break;
        }
    }
    return cMiniGameWindow::HandleInput();
}

// Returns true when the icon has landed and the flight can be dropped. Time does not count while
// the effect plays. After that the position is linear: from x 100 to x 300, a quarter of
// kFlightTime gives 150.
bool cIspyGame::StepFlight(Flight& flight, float dt)
{
    if (PlaysOnEither(flight.effect, "ispy_sfx"))
    {
        return false;
    }
    flight.elapsed += dt;
    if (flight.elapsed >= kFlightTime)
    {
        // The last frame rarely hits kFlightTime exactly, so the icon is put on the end point
        // instead of being carried past it.
        PlaceAt(flight.icon, flight.end);
        return true;
    }
    const float share = flight.elapsed / kFlightTime;
    PlaceAt(flight.icon, flight.start + (flight.end - flight.start) * share);
    return false;
}

// Returns true when the fade is over. Alpha falls linearly from 1 to 0, so a quarter of kFadeTime
// leaves 0.75; past the end it would turn negative, hence the fixed 0 and the hiding.
bool cIspyGame::StepFade(Fade& fade, float dt)
{
    fade.elapsed += dt;
    if (fade.elapsed > kFadeTime)
    {
        SetAlpha(fade.object, 0.0f);
        ShowNow(fade.object, false);
        return true;
    }
    SetAlpha(fade.object, 1.0f - fade.elapsed / kFadeTime);
    return false;
}

void cIspyGame::Update(float dt)
{
    cMiniGameWindow::Update(dt);
    if (finished)
    {
        // A won game waits here for its "win" animation; a skipped one has none to wait for.
        if (GetState() == kWorking && !PlaysOnEither(this, "win"))
        {
            Hide();
        }
        return;
    }
    std::erase_if(flights, [this, dt](Flight& flight) { return StepFlight(flight, dt); });
    std::erase_if(fades, [dt](Fade& fade) { return StepFade(fade, dt); });
    // The win is not judged while anything still moves, so the last icon reaches its slot first.
    if (!flights.empty() || !fades.empty())
    {
        return;
    }
    for (const cGameObject* hidden : hiddenObjects)
    {
        if (hidden->state.enabled)
        {
            return;
        }
    }
    finished = true;
    PlayOnBoth(this, "win");
}

// ---- the card game ----

cCardGame::cCardGame(const std::string& sceneName, cScriptInterface* script, const std::string& callback,
                     cGameObject* parent)
    : cCardGame(sceneName, cScriptLink(script), callback, parent)
{
}

cCardGame::cCardGame(const std::string& sceneName, const cScriptLink& script, const std::string& callback,
                     cGameObject* parent)
    : cMiniGameWindow(sceneName, script, callback, parent)
{
    Collect();
    BindButtons();
}

// A card without a face stays in play and can be turned, but is never removed, so a game
// containing one ends only by skipping or giving up.
void cCardGame::Collect()
{
    for (const char* group : kCardGroups)
    {
        childList->CollectNumbered(cards, group, 1);
    }
    const bool hasEffect = SceneExists("minigame_1_sfx");
    for (cGameObject* card : cards)
    {
        if (card->childList->FindChild(card->GetName()) == nullptr)
        {
            LOGF(2, "card game \"%s\": card \"%s\" has no child \"%s\" with its face; it matches no card",
                 GetName().c_str(), card->GetName().c_str(), card->GetName().c_str());
        }
        auto* sfx = new cGameObject("sfx", card);
        if (hasEffect)
        {
            BuildFromNamedScene(sfx, "minigame_1_sfx");
        }
    }
}

// The face is the child that bears the card's own name, and its "card" property is what two cards
// must share. Empty when there is no such child.
std::string cCardGame::FaceOf(cGameObject* card)
{
    cGameObject* face = card->childList->FindChild(card->GetName());
    return face != nullptr ? face->state.GetProperty("card") : std::string();
}

void cCardGame::Show()
{
    cMiniGameWindow::Show();
    PlayOnBoth(this, "start");
    for (cGameObject* card : cards)
    {
        card->state.SetEnabled(true);
    }
    firstOpen = nullptr;
    secondOpen = nullptr;
    pairOpen = false;
    finished = false;
}

// Releases the busy mark as soon as hiding is asked for, without waiting for kClosed.
void cCardGame::Hide()
{
    cMiniGameWindow::Hide();
    ReleaseBusy();
}

// Presses are ignored from the second open card until Update has compared the pair. The loop goes
// on after a hit, so one press on two overlapping cards opens both: the first in the list becomes
// firstOpen, the next secondOpen.
bool cCardGame::HandleInput()
{
    if (!pairOpen && !finished && GetState() == kWorking && PressedNow())
    {
        for (cGameObject* card : cards)
        {
            if (pairOpen)
            {
                // Two cards are open: an overlapping third one stays down.
                break;
            }
            // Without the first test, pressing the open card again would pair it with itself.
            if (card == firstOpen || !card->state.enabled || !card->NodeHitTest(card->GetMouseRay()))
            {
                continue;
            }
            if (firstOpen == nullptr)
            {
                firstOpen = card;
            }
            else
            {
                secondOpen = card;
                pairOpen = true;
            }
            PlayOnBoth(card, "turn_1");
        }
    }
    return cMiniGameWindow::HandleInput();
}

void cCardGame::Update(float dt)
{
    cMiniGameWindow::Update(dt);
    // The comparison waits for the turning to end, so the player sees both faces before they
    // vanish or turn back.
    if (pairOpen && !finished && !PlaysOnEither(this, "turn_1"))
    {
        const std::string first = FaceOf(firstOpen);
        const std::string second = FaceOf(secondOpen);
        // A card without a face matches nothing, itself included.
        if (!first.empty() && first == second)
        {
            for (cGameObject* card : {firstOpen, secondOpen})
            {
                card->state.SetEnabled(false);
                PlayOnBoth(card, "hide");
            }
            // Assumed won until a card that is still enabled proves otherwise: with four cards,
            // the first pair leaves two enabled and play goes on, the second leaves none and "win"
            // starts.
            finished = true;
            for (const cGameObject* card : cards)
            {
                if (card->state.enabled)
                {
                    finished = false;
                    break;
                }
            }
            if (finished)
            {
                PlayOnBoth(this, "win");
            }
        }
        else
        {
            PlayOnBoth(firstOpen, "turn_2");
            PlayOnBoth(secondOpen, "turn_2");
        }
        // Cleared after a match and a mismatch alike; this is what lets HandleInput accept presses
        // again.
        firstOpen = nullptr;
        secondOpen = nullptr;
        pairOpen = false;
    }
    if (finished && GetState() == kWorking && !PlaysOnEither(this, "win"))
    {
        Hide();
    }
}
