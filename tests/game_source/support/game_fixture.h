// The game tests' frame: the loader fixture over a copy of the game's data
// (configuration, scripts and texts too) and an empty user folder, the
// services started in the main's order, the game object built as the main
// builds it (its loader thread running), and the game's own frame over the
// harness's events and clock. On top, a player's steps: clicks, right
// clicks and hovers at points or on objects found by path, keys, the first
// player, the way to the map, and what the game printed and which sounds
// it played.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "game_source/source/building/building.h"
#include "game_source/source/game/game.h"
#include "game_source/source/level/level.h"
#include "tests/game_source/loader/loader_fixture.h"

namespace game_test
{

// The game runs at 60 frames a second.
inline constexpr int kFramesPerSecond = 60;
// location1's field is 24 cells wide (a cell's index is row * 24 + column);
// its rating building stands on cell 40.
inline constexpr int32_t kColumns = 24;
inline constexpr int32_t kRatingCell = 40;

// What a text object shows and in which font (its properties read empty);
// "<no text object>" for anything else.
std::string TextOf(const cGameObject* object);
std::string FontOf(const cGameObject* object);
// The current language's text of a text id.
std::string LocalText(const char* textId);

// Counts the events an object raises (clicks, closes, mouse downs), as
// their handler: MakeDelegate(&counter, &EventCounter::Count).
struct EventCounter
{
    int Count(intptr_t)
    {
        ++count;
        return 0;
    }

    int count = 0;
};

class GameFixture : public loader_test::LoaderFixture
{
public:
    // `device`: another device than the recording one (the GL device of
    // the picture tests).
    explicit GameFixture(const std::string& instanceName = "pl_gui_test",
                         const gfx::DeviceDesc* device = nullptr)
        : LoaderFixture(instanceName, device)
    {
    }

    void SetUp() override;
    void TearDown() override;

    // The services in the main's order, then the game object, whose
    // constructor builds the loader and resumes its thread. With
    // `messageBoxesFirst` the boxes are made on a thread of their own
    // before the game, so the loader thread finds them made.
    void BuildGame(bool messageBoxesFirst = false);

    // The game's frames until the loading screen has gone (at most ten
    // seconds of real time); with `clickPastLogos` the player clicks each
    // logo away as soon as it takes a click.
    bool UntilLoaded(bool clickPastLogos = false);

    // One frame of the game's own loop (the harness's frame before the game
    // exists), then the note of the watched windows' states.
    void Frame() override;
    void Frames(int count);

    // ---- the player's hands ----
    // Points are of the GUI screen (y up); an object is aimed at where the
    // player sees it: the centre of its box through its camera. The object
    // is found by its path below the camera (the window's name first, as
    // "main_menu/main_menu_back/start") or below `within`; a missing
    // `within`, a path that finds nothing or an object off the screen fails
    // the test.
    void Click(float x, float y);
    void ClickOn(const cGameObject* object);
    void ClickOn(const std::string& path);
    void ClickOn(const cGameObject* within, const std::string& path);
    void RightClick(float x, float y);
    void RightClickOn(const std::string& path);
    // The cursor brought there, and two frames to notice it.
    void Hover(float x, float y);
    void HoverOn(const std::string& path);
    void PressKey(uint8_t key, int heldFrames, const char* typed = nullptr);

    // The object at the path below the camera, or below `within`; null when
    // there is none.
    cGameObject* Find(const std::string& path, const cGameObject* within = nullptr) const;
    // Where the player sees the object, in client pixels (y down); false
    // when it is behind its camera or off the screen.
    bool ScreenPoint(const cGameObject* object, int& x, int& y) const;
    // The in-level panel covers the client pixels from this row down: what
    // the player must see on a level lies above it.
    static constexpr int kPanelTopPixel = 540;
    // location1's field: 24 x 16 cells of 40 units, its top left corner at
    // (32, 720) on the GUI screen.
    static constexpr float kFieldLeft = 32.0f;
    static constexpr float kFieldTop = 720.0f;
    static constexpr float kFieldCell = 40.0f;
    // The centre of a cell of location1's field on the GUI screen.
    static float CellX(int32_t column)
    {
        return kFieldLeft + (static_cast<float>(column) + 0.5f) * kFieldCell;
    }
    static float CellY(int32_t row) { return kFieldTop - (static_cast<float>(row) + 0.5f) * kFieldCell; }

    // ---- waiting ----
    // Frames until the window is in that state, at most two seconds' worth.
    void UntilState(const cWindow* window, int32_t state);
    // Frames until the window works, at most `seconds` of game time.
    bool UntilWorking(const cWindow* window, float seconds = 5.0f);

    // ---- a player's way through the front end ----
    // The first player: the main menu's name question answered with the
    // name and Enter.
    void CreatePlayer(const char* name = "Ann");
    // Another player, from the working main menu: the players window, its
    // "create", the name typed with Enter, then the window's OK. The new
    // player is the current one.
    void CreateAnotherPlayer(const char* name);
    // From the main menu to the working world map, its dialogs dismissed.
    void EnterMap();
    // The dialogs the main script opens, clicked through as a player would,
    // until the dialog manager is idle.
    void DismissDialogs();
    // The window's close button through the application layer: the close
    // handler runs in the next frame.
    void RequestClose();
    // A close request once loading is done: the Yes/No box comes to work and
    // nothing has quit yet.
    void UntilQuitQuestion();
    // A new player's way to the map: the game built (its message boxes
    // first) and loaded, the first player, the working map. False, with a
    // failure, when the loader never ended.
    bool NewPlayerOnMap();
    // The research bonuses a level reads, unset as the map leaves them for
    // a new player.
    void UnsetLevelBonuses();
    // Before the game is built: location1's building on the cell is for
    // sale from the level's start, for ten minutes.
    void OfferLocation1SaleAtStart(int32_t cell);
    // The first location's place on the working map clicked, then frames
    // until the level exists and is attached; null when none came.
    cLevel* EnterLocation1();
    // The goals window a level opens at its start, closed with its OK once
    // it works.
    void CloseGoals();
    // On the level's field: the type's build button on its page of the
    // in-level panel, then a click on the cell; the building placed there,
    // once it works (null, with a failure, when none was placed or it was
    // never finished).
    cBuilding* BuildAt(cLevel* level, int page, const std::string& type, int32_t column, int32_t row);
    // The in-level panel's menu, then "map", the question answered Yes.
    void LeaveLevelToMap();
    // The card game "cards_1" working: both its pairs turned, one after
    // the other, as a player who knows them would.
    void MatchCardPairs();

    // ---- what the player hears and what the game prints ----
    // The names of the sounds the game started since the last ForgetSounds,
    // in order, however short they were.
    std::vector<std::string> Sounds() const;
    bool Heard(const std::string& sound) const;
    void ForgetSounds();
    // What the game prints (the scripts' print) is collected from here on,
    // until StopCapture.
    void StartCapture();
    void StopCapture();
    // Whether the game has printed the text since the first StartCapture.
    bool Printed(const std::string& text);

    std::unique_ptr<cGame> game;
    // The empty user folder the profiles and the settings go to.
    std::string user;
    // Everything captured so far.
    std::string printed;

private:
    void ClickAt(int x, int y, int button);
    // The object's point in client pixels, or a failure naming it.
    void Aim(const cGameObject* object, const std::string& what, int& x, int& y, bool& aimed) const;
    // The object at the path below `within` clicked with the button, or
    // only hovered.
    void AimAt(const cGameObject* within, const std::string& path, int button, bool click);

    mutable std::mutex soundsLock;
    std::vector<std::string> sounds;
    bool capturing = false;
};

} // namespace game_test
