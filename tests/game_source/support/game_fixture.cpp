#include "tests/game_source/support/game_fixture.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/platform/window/events.h"
#include "engine/source/cursor/cursor_manager.h"
#include "engine/source/directx/device/view_camera.h"
#include "engine/source/directx/text_draw/graphics_text.h"
#include "engine/source/dsound/sound_manager.h"
#include "engine/source/input/input_manager.h"
#include "engine/source/profile/profile_manager.h"
#include "engine/source/scene/camera_object.h"
#include "engine/source/scene/object_manager.h"
#include "engine/source/script/script_server.h"
#include "engine/source/settings/settings.h"
#include "engine/source/text/text_manager.h"
#include "engine/source/windows/message_box/message_boxes.h"
#include "engine/sources/win32/application/win32_application.h"
#include "game_source/source/building/building_manager.h"
#include "game_source/source/dialog/dialog_manager.h"
#include "game_source/source/level/level_event.h"
#include "game_source/source/object_types/object_types.h"
#include "game_source/source/profile/game_profile.h"
#include "game_source/source/quest/quest_manager.h"
#include "game_source/source/script_api/game_script_api.h"

namespace game_test
{

namespace
{

namespace fs = std::filesystem;

// The font ids the game configuration binds.
constexpr int kFontIds[] = {0, 1, 2, 3, 29, 31, 39, 40};

// The layout version of the profile files, as the main gives it.
constexpr uint32_t kProfileVersion = 8;

} // namespace

void GameFixture::SetUp()
{
    LoaderFixture::SetUp();
    for (const char* folder : {"config", "scripts"})
    {
        fs::copy(fs::path(gui_test::kRuntimeData) / folder, fs::path(data) / folder,
                 fs::copy_options::recursive);
    }
    fs::create_directories(fs::path(data) / "localization");
    fs::copy(fs::path(gui_test::kRuntimeData).parent_path() / "localization", fs::path(data) / "localization",
             fs::copy_options::recursive);
    user = harness.userFolder.GetPath() + "/user";
    fs::create_directories(user);
    cSettings::Instance()->Set("engine_directory", user);
}

void GameFixture::TearDown()
{
    game.reset();
    // What holds resources of the data group goes before the group.
    if (cCursorManager::IsAlive())
    {
        delete cCursorManager::Instance();
    }
    if (cBuildingManager::IsAlive())
    {
        delete cBuildingManager::Instance();
    }
    if (cGraphicsText::IsAlive())
    {
        for (int id : kFontIds)
        {
            cGraphicsText::Instance()->SetFont(id, nullptr);
        }
    }
    LoaderFixture::TearDown();
    cSettings::Instance()->Set("engine_directory", "");
}

void GameFixture::BuildGame(bool messageBoxesFirst)
{
    cScriptServer::Instance();
    cQuestManager::CreateInstance();
    cGameScriptApi::Create();
    cProfileManager::CreateInstance()->Init(CreateGameProfile, kProfileVersion);
    RegisterGameObjectTypes(harness.manager->factory);
    cTextManager::Instance();
    // Its sound decoders exist before the first sound loads, which the
    // loader's constructor does under the resource lock.
    cSoundManager::Instance();
    Mount();
    cDialogManager::CreateInstance();
    RegisterLevelEventTypes(cEventActionFactory::Instance());
    // The building manager reads "building_config" from the mounted data.
    cBuildingManager::Instance();
    if (messageBoxesFirst)
    {
        std::thread boxes(CreateMessageBoxes);
        boxes.join();
    }
    game = std::make_unique<cGame>();
    // The GUI layer as the main sets it up: 1024 x 768 seen from z -1800
    // along +z, so the logos and the windows in front (z -1000) are seen.
    cGraphicsText::Instance()->SetTextRect(TextRect{0, 0, 1024, 768});
    cViewCamera& guiCamera = harness.manager->camera->viewCamera;
    Matrix4 placement;
    placement.SetTranslation(Vector3(0.0f, 0.0f, -1800.0f));
    placement.OrientToward(Vector3(0.0f, 0.0f, 0.0f));
    guiCamera.SetWorldMatrix(placement);
    cCursorManager* cursor = cCursorManager::Instance();
    cursor->Select("cursor");
    cursor->Show(true);
    cursor->ResetCamera();
    Note();
}

bool GameFixture::UntilLoaded()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Window("loading") != nullptr && std::chrono::steady_clock::now() < deadline)
    {
        Frame();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return Window("loading") == nullptr;
}

void GameFixture::Frame()
{
    if (game == nullptr)
    {
        LoaderFixture::Frame();
        return;
    }
    harness.clock.Advance(GameHarness::kStep);
    plat::Event event;
    while (harness.events.Poll(event))
    {
        if (event.kind != plat::EventKind::Quit)
        {
            harness.app->WindowProc(event);
        }
    }
    game->Update(GameHarness::kStep);
    game->Render();
    Note();
}

void GameFixture::Frames(int count)
{
    for (int i = 0; i < count; ++i)
    {
        Frame();
    }
}

void GameFixture::Click(float x, float y)
{
    harness.MoveMouseToScreen(x, y);
    Frame();
    harness.MouseDown();
    Frame();
    harness.MouseUp();
    Frames(2);
}

void GameFixture::ClickOn(const cGameObject* object)
{
    ASSERT_NE(object, nullptr);
    Click(object->transform.world._41, object->transform.world._42);
}

void GameFixture::PressKey(uint8_t key, int heldFrames, const char* typed)
{
    harness.KeyDown(key);
    if (typed != nullptr)
    {
        harness.Type(typed);
    }
    Frames(heldFrames);
    harness.KeyUp(key);
    Frames(2);
}

void GameFixture::UntilState(const cWindow* window, int32_t state)
{
    ASSERT_NE(window, nullptr);
    for (int i = 0; i < 120 && window->GetState() != state; ++i)
    {
        Frame();
    }
    ASSERT_EQ(window->GetState(), state) << window->GetName();
}

void GameFixture::RequestClose()
{
    ASSERT_TRUE(harness.app->closeHandler);
    harness.events.Push(plat::MakeEvent(plat::EventKind::CloseRequested));
    Frame();
}

void GameFixture::UntilQuitQuestion()
{
    ASSERT_NO_FATAL_FAILURE(RequestClose());
    ASSERT_NE(yesNoMessageBox, nullptr);
    UntilState(yesNoMessageBox, cWindow::kWorking);
    EXPECT_FALSE(harness.app->IsQuitSet());
}

} // namespace game_test
