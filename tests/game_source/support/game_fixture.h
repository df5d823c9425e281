// The game tests' frame: the loader fixture over a copy of the game's data
// (configuration, scripts and texts too) and an empty user folder, the
// services started in the main's order, the game object built as the main
// builds it (its loader thread running), and the game's own frame over the
// harness's events and clock with clicks and key presses on top.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game_source/source/game/game.h"
#include "tests/game_source/loader/loader_fixture.h"

namespace game_test
{

class GameFixture : public loader_test::LoaderFixture
{
public:
    // `device`: another device than the recording one (the GL device of
    // the picture tests).
    explicit GameFixture(const std::string& instanceName = "pl_gui_test", const gfx::DeviceDesc* device = nullptr)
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
    // seconds of real time).
    bool UntilLoaded();

    // One frame of the game's own loop (the harness's frame before the game
    // exists), then the note of the watched windows' states.
    void Frame() override;
    void Frames(int count);

    // A left click at a point of the GUI screen.
    void Click(float x, float y);
    // A left click at the object's place on the GUI screen.
    void ClickOn(const cGameObject* object);
    void PressKey(uint8_t key, int heldFrames, const char* typed = nullptr);
    // Frames until the window is in that state, at most two seconds' worth.
    void UntilState(const cWindow* window, int32_t state);
    // The window's close button through the application layer: the close
    // handler runs in the next frame.
    void RequestClose();
    // A close request once loading is done: the Yes/No box comes to work and
    // nothing has quit yet.
    void UntilQuitQuestion();

    std::unique_ptr<cGame> game;
    // The empty user folder the profiles and the settings go to.
    std::string user;
};

} // namespace game_test
