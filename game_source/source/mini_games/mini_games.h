#pragma once

// The mini-games a script opens through the dialog manager: a modal window
// built from the named scene that keeps the manager busy while shown and
// calls the script back by name once it has closed (never into a script
// that has gone meanwhile).
//
// cIspyGame, the hidden-object game: each entry of the scene's inventory
// ("back/interface/inventory") names a hidden object under "back"; a press
// on it plays the "ispy_sfx" effect there, flies the entry's icon into its
// slot and fades the object and the slot's outline out. All found, the
// window plays "win" and closes.
//
// cCardGame, the memory game: cards "card_1N", "card_2N", "card_3N" whose
// same-named child carries the property "card"; two cards turned face up
// leave the table when their properties are equal and turn back otherwise.
// No card left, the window plays "win" and closes.
//
// Both: "back/interface/skip" ends the game at once (the callback still
// runs), "back/interface/menu" asks whether to leave and, answered Yes,
// leaves for the main menu through MiniGameMenuHandler (the game is then
// given up: no callback).

#include <string>
#include <vector>

#include "engine/source/core/delegate.h"
#include "engine/source/core/shared_pointer.h"
#include "engine/source/math/matrix4.h"
#include "engine/source/math/vector3.h"
#include "game_source/source/dialog/script_window.h"

class cScriptInterface;

// The game object's main-menu handler, set once the game exists and
// cleared when it goes.
SharedPointer<cDelegate>& MiniGameMenuHandler();

class cMiniGameWindow : public cScriptWindow
{
public:
    cMiniGameWindow(const std::string& sceneName, cScriptInterface* script, const std::string& callback,
                    cGameObject* parent);
    cMiniGameWindow(const std::string& sceneName, const cScriptLink& script, const std::string& callback,
                    cGameObject* parent);

    void ChangeState(int32_t newState) override;

    bool IsFinished() const { return finished; }

protected:
    // Whether the busy flag stays up until the window has closed, or drops
    // already when it starts to hide.
    virtual bool BusyUntilClosed() const { return true; }
    // The left button went down in this frame.
    static bool PressedNow();
    void BindButtons();

    bool finished = false;
    // Left for the main menu: nothing is called back.
    bool givenUp = false;

private:
    int OnSkipClick(intptr_t);
    // "menu" asks first, as the pause menu's "Main menu" does; Yes gives
    // the game up.
    int OnMenuClick(intptr_t);
    int OnGiveUpAnswered(intptr_t);
    int OnStayAnswered(intptr_t);

public:
    ~cMiniGameWindow() override;

private:
    // The question is out: a window gone before its answer takes it along.
    bool asking = false;
};

class cIspyGame : public cMiniGameWindow
{
public:
    cIspyGame(const std::string& sceneName, cScriptInterface* script, const std::string& callback,
              cGameObject* parent);
    cIspyGame(const std::string& sceneName, const cScriptLink& script, const std::string& callback,
              cGameObject* parent);

    void Show() override;
    bool HandleInput() override;
    void Update(float dt) override;

    // The icon waits on the found object for its effect, then flies this long.
    static constexpr float kFlightTime = 0.5f;
    static constexpr float kFadeTime = 0.4f;

    struct Flight
    {
        Vector3 start;
        Vector3 end;
        cGameObject* icon = nullptr;
        cGameObject* effect = nullptr;
        float elapsed = 0.0f;
    };
    struct Fade
    {
        float elapsed = 0.0f;
        cGameObject* object = nullptr;
    };

    // Entry i: its hidden object, its slot, the slot's icon's place, its effect.
    std::vector<cGameObject*> hiddenObjects;
    std::vector<cGameObject*> entries;
    std::vector<Matrix4> homeMatrices;
    std::vector<cGameObject*> effects;
    std::vector<Flight> flights;
    std::vector<Fade> fades;

private:
    void Collect();
    bool StepFlight(Flight& flight, float dt);
    static bool StepFade(Fade& fade, float dt);
};

class cCardGame : public cMiniGameWindow
{
public:
    cCardGame(const std::string& sceneName, cScriptInterface* script, const std::string& callback,
              cGameObject* parent);
    cCardGame(const std::string& sceneName, const cScriptLink& script, const std::string& callback,
              cGameObject* parent);

    void Show() override;
    void Hide() override;
    bool HandleInput() override;
    void Update(float dt) override;

    std::vector<cGameObject*> cards;
    cGameObject* firstOpen = nullptr;
    cGameObject* secondOpen = nullptr;
    bool pairOpen = false;

protected:
    bool BusyUntilClosed() const override { return false; }

private:
    void Collect();
    // The "card" property of the card's same-named child.
    static std::string FaceOf(cGameObject* card);
};
