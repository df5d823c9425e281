/*
 * Runs the game under test from start to end: it gives each test its own copy of the data, starts
 * the services, builds the game object, then acts as a player with mouse and keys. Steps that name
 * an object turn it into a client pixel through Aim and ScreenPoint and send the button with
 * ClickAt, which runs frames between the moves so the game can react. Frame is the common
 * heartbeat: clock, events, update, render, note. SetUp comes before BuildGame, and BuildGame
 * before steps that use `game`. Sounds reach the shared list from the play observer, under
 * soundsLock.
 */
#include "tests/game_source/support/game_fixture.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <utility>

#include "engine/platform/input/key_codes.h"
#include "engine/platform/window/events.h"
#include "engine/source/core/string_utils.h"
#include "engine/source/cursor/cursor_manager.h"
#include "engine/source/directx/device/device_block.h"
#include "engine/source/directx/device/render_math.h"
#include "engine/source/directx/device/view_camera.h"
#include "engine/source/directx/text_draw/graphics_text.h"
#include "engine/source/dsound/sound_manager.h"
#include "engine/source/dsound/sound_player.h"
#include "engine/source/input/input_manager.h"
#include "engine/source/profile/profile_manager.h"
#include "engine/source/resource/resource.h"
#include "engine/source/scene/camera_object.h"
#include "engine/source/scene/object_manager.h"
#include "engine/source/scene_objects/text_object.h"
#include "engine/source/script/script_server.h"
#include "engine/source/settings/settings.h"
#include "engine/source/text/text_manager.h"
#include "engine/source/windows/main_menu/game_main_menu.h"
#include "engine/source/windows/message_box/message_boxes.h"
#include "engine/source/windows/profile_menu/profile_menu.h"
#include "engine/sources/win32/application/win32_application.h"
#include "game_source/source/building/building_manager.h"
#include "game_source/source/dialog/dialog_manager.h"
#include "game_source/source/game_panel/game_panel.h"
#include "game_source/source/level/level_event.h"
#include "game_source/source/main_menu_window/main_menu_window.h"
#include "game_source/source/object_types/object_types.h"
#include "game_source/source/profile/game_profile.h"
#include "game_source/source/quest/quest_manager.h"
#include "game_source/source/script_api/game_script_api.h"
#include "game_source/source/world_map/world_map.h"

namespace game_test
{

// A null object also gives the marker, since the cast of a null pointer is null.
std::string TextOf(const cGameObject* object)
{
    const auto* text = dynamic_cast<const cText*>(object);
    return text != nullptr ? WideToUtf8(text->GetStoredText()) : std::string("<no text object>");
}

// The font id is returned as decimal digits, so a test compares it and the marker as one type.
std::string FontOf(const cGameObject* object)
{
    const auto* text = dynamic_cast<const cText*>(object);
    return text != nullptr ? std::to_string(text->textNode->GetFont()) : std::string("<no text object>");
}

// Converted to UTF-8 just as TextOf does, so the two results can be compared directly.
std::string LocalText(const char* textId)
{
    return WideToUtf8(cTextManager::Instance()->GetText(textId));
}

namespace
{

namespace fs = std::filesystem;

// The font ids the game configuration binds.
constexpr int kFontIds[] = {0, 1, 2, 3, 29, 31, 39, 40};

// The layout version of the profile files, as the main gives it.
constexpr uint32_t kProfileVersion = 8;

// Mouse buttons as the harness numbers them.
constexpr int kLeftButton = 0;
constexpr int kRightButton = 1;

// A point of the GUI screen away from every button.
constexpr float kAsideX = 20.0f;
// With y counting up, this point lies near the bottom left corner.
constexpr float kAsideY = 20.0f;

// The camera the object is drawn through: the nearest above it, else the
// GUI camera.
const cCameraObject* CameraOf(const cGameObject* object, const cCameraObject* fallback)
{
    // The walk starts at the parent, so an object that is itself a camera is seen through the one
    // above it.
    for (const cGameObject* above = object->GetParent(); above != nullptr; above = above->GetParent())
    {
        if (const auto* camera = dynamic_cast<const cCameraObject*>(above))
        {
            return camera;
        }
    }
    return fallback;
}

} // namespace

// The tests get copies because some edit them: OfferLocation1SaleAtStart rewrites a level file,
// which must not change the shared runtime data.
void GameFixture::SetUp()
{
    LoaderFixture::SetUp();
    for (const char* folder : {"config", "scripts", "levels"})
    {
        // Without an overwrite option the copy throws if a file is already there, so the target
        // folders must start out without these files.
        fs::copy(fs::path(gui_test::kRuntimeData) / folder, fs::path(data) / folder,
                 fs::copy_options::recursive);
    }
    fs::create_directories(fs::path(data) / "localization");
    // The texts lie beside the runtime data folder, not in it, hence the step up to its parent.
    fs::copy(fs::path(gui_test::kRuntimeData).parent_path() / "localization", fs::path(data) / "localization",
             fs::copy_options::recursive);
    user = harness.userFolder.GetPath() + "/user";
    fs::create_directories(user);
    cSettings::Instance()->Set("engine_directory", user);
}

// The order is the point here: first the game, then the observer, one last frame, then the
// managers and fonts, and the loader fixture at the end. The IsAlive checks let a test that never
// called BuildGame come through the same way.
void GameFixture::TearDown()
{
    StopCapture();
    game.reset();
    if (cSoundPlayer::IsAlive())
    {
        // The observer captured `this`, so it must be dropped before the fixture is gone.
        cSoundPlayer::Instance()->SetPlayObserver(nullptr);
    }
    // The last frame runs with every manager the scene's objects use still
    // there (a selected building's menu reads the building manager), as in
    // the game, where no frame follows their end.
    LastFrame();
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
        // An id the configuration binds but this list lacks would keep its font past the end of
        // the data group, so the list must follow the configuration.
        for (int id : kFontIds)
        {
            cGraphicsText::Instance()->SetFont(id, nullptr);
        }
    }
    LoaderFixture::TearDown();
    cSettings::Instance()->Set("engine_directory", "");
}

// Services that others rely on come first: the sound manager before any sound loads, the data
// mounted before the building manager reads it, and everything the loader thread uses before the
// game is constructed.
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
    // Finished sounds go each frame: what played is noted as it starts.
    cSoundPlayer::Instance()->SetPlayObserver(
        [this](cSoundSource* sound, bool)
        {
            // A source that is not a resource has no name to note; the "?" keeps its place, so the
            // list still shows the number and order of sounds.
            const auto* resource = dynamic_cast<const cResource*>(sound);
            const std::lock_guard<std::mutex> lock(soundsLock);
            sounds.push_back(resource != nullptr ? resource->GetName() : std::string("?"));
        });
    Mount();
    cDialogManager::CreateInstance();
    RegisterLevelEventTypes(cEventActionFactory::Instance());
    // The building manager reads "building_config" from the mounted data.
    cBuildingManager::Instance();
    if (messageBoxesFirst)
    {
        // The thread is joined at once, so nothing runs in parallel here: the boxes are complete
        // before the game's constructor starts the loader.
        std::thread boxes(CreateMessageBoxes);
        boxes.join();
    }
    game = std::make_unique<cGame>();
    // The GUI layer as the main sets it up: 1024 x 768 seen from z -1800
    // along +z, so the logos and the windows in front (z -1000) are seen.
    cGraphicsText::Instance()->SetTextRect(TextRect{0, 0, 1024, 768});
    cViewCamera& guiCamera = harness.manager->camera->viewCamera;
    Matrix4 placement;
    // From here a window at z -1000 is 800 units ahead, and the plane z 0 is 1800 units ahead.
    placement.SetTranslation(Vector3(0.0f, 0.0f, -1800.0f));
    placement.OrientToward(Vector3(0.0f, 0.0f, 0.0f));
    guiCamera.SetWorldMatrix(placement);
    cCursorManager* cursor = cCursorManager::Instance();
    cursor->Select("cursor");
    cursor->Show(true);
    cursor->ResetCamera();
    // Notes the windows as they stand before the first frame; Frame does the same after each later
    // one.
    Note();
}

// The limit is real time, not game time, because the loader works on its own thread and does not
// follow the harness's clock. With no loading window at all this returns true at once.
bool GameFixture::UntilLoaded(bool clickPastLogos)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int frame = 0;
    while (Window("loading") != nullptr && std::chrono::steady_clock::now() < deadline)
    {
        // Each logo takes a click once it has been up a moment; the corner
        // holds nothing of the menu that comes after them.
        if (clickPastLogos && ++frame % 20 == 0)
        {
            // ClickAt runs four frames of its own and the loop adds 20, so clicks come 24 frames
            // apart.
            ClickAt(1, 1, kLeftButton);
        }
        Frame();
        // Gives the loader thread real time to work between frames.
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return Window("loading") == nullptr;
}

void GameFixture::Frame()
{
    // `game` is null before BuildGame and again once TearDown has reset it.
    if (game == nullptr)
    {
        LoaderFixture::Frame();
        return;
    }
    // The recording device keeps the last frame's draws only: kept whole,
    // thousands of frames copy and fault in hundreds of megabytes. Only
    // this thread draws. (The harness's device keeps no call log.)
    if (gfx::Recording* recording =
            gDeviceBlock.Device != nullptr ? gDeviceBlock.Device->GetRecording() : nullptr)
    {
        recording->draws.clear();
    }
    // The harness's clock and event pump under the game's own loop.
    harness.clock.Advance(GameHarness::kStep);
    // Events are pumped before the update, so input queued ahead of a Frame call is handed out
    // before the game updates in that frame.
    harness.PumpEvents();
    game->Update(GameHarness::kStep);
    game->Render();
    harness.Pace(GameHarness::kStep);
    Note();
}

void GameFixture::Frames(int count)
{
    for (int i = 0; i < count; ++i)
    {
        Frame();
    }
}

// Takes client pixels, y down, and costs four frames. The move, the press and the release each get
// a frame, so the game sees the cursor arrive before the button goes down, and sees it held before
// it goes up.
void GameFixture::ClickAt(int x, int y, int button)
{
    harness.MoveMouse(x, y);
    Frame();
    harness.MouseDown(button);
    Frame();
    harness.MouseUp(button);
    Frames(2);
}

void GameFixture::Click(float x, float y)
{
    // Turns the GUI's y up into the client's y down: a point at y 20 becomes row kScreenHeight -
    // 20. Fractions are cut off before the subtraction.
    ClickAt(static_cast<int>(x), GameHarness::kScreenHeight - static_cast<int>(y), kLeftButton);
}

void GameFixture::RightClick(float x, float y)
{
    ClickAt(static_cast<int>(x), GameHarness::kScreenHeight - static_cast<int>(y), kRightButton);
}

void GameFixture::Hover(float x, float y)
{
    // Takes the GUI point as it is, unlike ClickAt, which needs the flipped client pixel.
    harness.MoveMouseToScreen(x, y);
    Frames(2);
}

cGameObject* GameFixture::Find(const std::string& path, const cGameObject* within) const
{
    const cGameObject* root = within != nullptr ? within : harness.manager->camera;
    // The search begins among the root's children, so the path must not name the root itself.
    return root->childList->FindByPath(path);
}

// Projects the centre of the object's box as the renderer would: local to world, world to clip
// space, clip space to pixels. When the depth test fails x and y stay untouched; a point off the
// screen still writes them.
bool GameFixture::ScreenPoint(const cGameObject* object, int& x, int& y) const
{
    const cCameraObject* camera = CameraOf(object, harness.manager->camera);
    const BoundingBox& box = object->transform.localBounds;
    // A box whose min exceeds its max is empty, and the object's own origin stands in. A box from
    // (-50, -10, 0) to (50, 30, 0) gives (0, 10, 0).
    const Vector3 centre = box.min.x <= box.max.x ? (box.min + box.max) * 0.5f : Vector3(0.0f, 0.0f, 0.0f);
    const Vector3 world = TransformPoint(centre, object->transform.world);
    const cViewCamera& view = camera->viewCamera;
    const Vector3 clip = TransformCoord(world, view.view * view.projection);
    // Depth 0 to 1 is the range between the near and far planes; outside it the object isn't
    // drawn, even if x and y would fit.
    if (clip.z < 0.0f || clip.z > 1.0f)
    {
        return false;
    }
    const gfx::Viewport& viewport = gDeviceBlock.Viewport;
    // Clip x runs from -1 at the left to 1 at the right. In a viewport 1024 wide starting at 0,
    // clip x 0.5 gives 1.5 * 0.5 * 1024 = 768.
    const float pixelX =
        static_cast<float>(viewport.x) + (clip.x + 1.0f) * 0.5f * static_cast<float>(viewport.width);
    // Clip y points up and pixels count down, hence 1 - y: with height 768, clip y 0.5 gives 0.25
    // * 768 = 192.
    const float pixelY =
        static_cast<float>(viewport.y) + (1.0f - clip.y) * 0.5f * static_cast<float>(viewport.height);
    // Floor, not a plain cast: -0.4 must become -1 and fail the range check below, while a cast
    // would give 0 and pass.
    x = static_cast<int>(std::floor(pixelX));
    y = static_cast<int>(std::floor(pixelY));
    return x >= 0 && y >= 0 && x < GameHarness::kScreenWidth && y < GameHarness::kScreenHeight;
}

// A fatal assertion only leaves the function it stands in, so `aimed` tells the caller whether x
// and y may be used.
void GameFixture::Aim(const cGameObject* object, const std::string& what, int& x, int& y, bool& aimed) const
{
    aimed = false;
    ASSERT_NE(object, nullptr) << "nothing at " << what;
    ASSERT_TRUE(ScreenPoint(object, x, y)) << object->GetPath() << " is not on the screen";
    aimed = true;
}

void GameFixture::AimAt(const cGameObject* within, const std::string& path, int button, bool click)
{
    ASSERT_NE(within, nullptr) << "no object to look for " << path << " in";
    int x = 0;
    int y = 0;
    bool aimed = false;
    // A path that finds nothing passes null on, and Aim reports it with the full path.
    Aim(within->childList->FindByPath(path), within->GetPath() + "/" + path, x, y, aimed);
    if (!aimed)
    {
        return;
    }
    if (click)
    {
        ClickAt(x, y, button);
        return;
    }
    // Here only the cursor moves; `button` plays no part in a hover.
    harness.MoveMouse(x, y);
    Frames(2);
}

void GameFixture::ClickOn(const cGameObject* object)
{
    int x = 0;
    int y = 0;
    bool aimed = false;
    Aim(object, "the object given", x, y, aimed);
    if (aimed)
    {
        ClickAt(x, y, kLeftButton);
    }
}

void GameFixture::ClickOn(const std::string& path)
{
    AimAt(harness.manager->camera, path, kLeftButton, true);
}

void GameFixture::ClickOn(const cGameObject* within, const std::string& path)
{
    AimAt(within, path, kLeftButton, true);
}

void GameFixture::RightClickOn(const std::string& path)
{
    AimAt(harness.manager->camera, path, kRightButton, true);
}

void GameFixture::HoverOn(const std::string& path)
{
    AimAt(harness.manager->camera, path, kLeftButton, false);
}

// The key and the typed text are separate inputs and need not match: CreatePlayer holds the A key
// while a whole name is typed.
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

// The state is checked before each frame, so a window already there costs none. A failure ends
// only this function; the caller goes on unless it checks.
void GameFixture::UntilState(const cWindow* window, int32_t state)
{
    ASSERT_NE(window, nullptr);
    for (int i = 0; i < 120 && window->GetState() != state; ++i)
    {
        Frame();
    }
    ASSERT_EQ(window->GetState(), state) << window->GetName();
}

bool GameFixture::UntilWorking(const cWindow* window, float seconds)
{
    // A null window simply gives false, so callers can pass a lookup's result unchecked.
    return window != nullptr && Until([window] { return window->GetState() == cWindow::kWorking; }, seconds);
}

// True says that the loader ended; failures in the two steps after it are recorded in the test's
// result.
bool GameFixture::NewPlayerOnMap()
{
    BuildGame(true);
    if (!UntilLoaded(true))
    {
        ADD_FAILURE() << "the loader never ended";
        return false;
    }
    Frames(2);
    CreatePlayer();
    EnterMap();
    return true;
}

void GameFixture::OfferLocation1SaleAtStart(int32_t cell)
{
    const std::filesystem::path description = std::filesystem::path(data) / "levels" / "location1.xml";
    std::ifstream in(description);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Closed before the same file is opened again for writing below.
    in.close();
    const size_t events = text.find("<events>");
    ASSERT_NE(events, std::string::npos);
    // "<events>" is 8 characters long, so the new event goes right behind the tag, as the first
    // one. Cell 40 writes target="40".
    text.insert(events + 8, "\n    <event time=\"14\" type=\"building_sale\" duration=\"600\" target=\"" +
                                std::to_string(cell) + "\"/>");
    // The unnamed stream replaces the old content and closes at the end of the statement, so the
    // file is complete when this returns.
    std::ofstream(description) << text;
}

void GameFixture::UnsetLevelBonuses()
{
    for (const char* bonus :
         {"str_1", "str_2", "str_3", "tour_1", "tour_2", "tour_3", "dop_1", "dop_2", "dop_3"})
    {
        // Writes to the current profile, so a player must exist by now.
        CurrentGameProfile->research[bonus] = false;
    }
}

cLevel* GameFixture::EnterLocation1()
{
    cWorldMap* map = WorldMap();
    if (!UntilWorking(map))
    {
        ADD_FAILURE() << "the map never came to work";
        return nullptr;
    }
    ClickOn(map, "zoom_parent/zoom_parent_scale/location1");
    // The result isn't needed: if the wait runs out, currentLevel is still null and that is what
    // the caller gets.
    Until([this] { return game->currentLevel != nullptr; }, 5.0f);
    // Attached at the next update.
    Frame();
    return game->currentLevel;
}

void GameFixture::MatchCardPairs()
{
    cWindow* cards = Window("cards_1");
    ASSERT_TRUE(UntilWorking(cards)) << "no working card game";
    for (const auto& pair : {std::pair{"card_11", "card_21"}, std::pair{"card_12", "card_22"}})
    {
        ClickOn(cards, pair.first);
        ClickOn(cards, pair.second);
        // Half a second at 60 frames a second before the next pair is touched.
        Frames(30);
    }
}

void GameFixture::CloseGoals()
{
    cGamePanel* panel = GamePanel();
    ASSERT_NE(panel, nullptr);
    cWindow* window = panel->goals.window;
    ASSERT_TRUE(UntilWorking(window)) << "the level opened no goals window";
    ClickOn(window, "window_goal/ok");
    // Waits for the window to disappear, not for a particular state.
    ASSERT_TRUE(Until([window] { return !window->state.visible; }, 2.0f)) << "the goals window stayed";
    Frames(2);
}

// Plays the purchase through the panel: page 2 means "button_2", then "page_2/" and the type. The
// cell is given as column and row, so column 3, row 2 is the point (172, 620): 32 + 3.5 * 40 and
// 720 - 2.5 * 40.
cBuilding* GameFixture::BuildAt(cLevel* level, int page, const std::string& type, int32_t column, int32_t row)
{
    cGamePanel* panel = GamePanel();
    if (level == nullptr || panel == nullptr)
    {
        ADD_FAILURE() << "no level or no panel to build " << type << " on";
        return nullptr;
    }
    ClickOn(panel, "button_" + std::to_string(page));
    Frames(2);
    ClickOn(panel, "page_" + std::to_string(page) + "/" + type);
    // Two frames with the cursor on the cell before the click that places the building.
    Hover(CellX(column), CellY(row));
    Click(CellX(column), CellY(row));
    // The clicked cell is one of the footprint's, whatever its size.
    auto* building = dynamic_cast<cBuilding*>(level->grid.BuildingAt(level->grid.CellIndex(column, row)));
    // The name check tells the new building from one of another type that already held the cell.
    if (building == nullptr || building->GetName() != type)
    {
        ADD_FAILURE() << "no " << type << " placed at " << column << ", " << row;
        return nullptr;
    }
    if (!Until([building] { return building->buildState == kBuildingWorking; }, 30.0f))
    {
        ADD_FAILURE() << type << " was never finished";
    }
    return building;
}

void GameFixture::LeaveLevelToMap()
{
    cGamePanel* panel = GamePanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(UntilWorking(panel));
    if (panel->goals.IsVisible())
    {
        // Wrapped so that a fatal failure in CloseGoals ends this step too.
        ASSERT_NO_FATAL_FAILURE(CloseGoals());
    }
    ClickOn(panel, "menu");
    ASSERT_TRUE(UntilWorking(panel->inGameOptions));
    ClickOn(panel->inGameOptions, "window_options/map");
    ASSERT_TRUE(UntilWorking(yesNoMessageBox)) << "leaving the level asked nothing";
    // Returns right after the answer; a caller that needs the map must wait for it.
    ClickOn(yesNoMessageBox, "window_profile_small/yes");
}

void GameFixture::CreatePlayer(const char* name)
{
    // Reads the global box afresh in each frame, as it may not exist yet when the wait begins;
    // UntilWorking would keep the null pointer it was given.
    const auto asked = []
    { return editMessageBox != nullptr && editMessageBox->GetState() == cWindow::kWorking; };
    ASSERT_TRUE(Until(asked, 2.0f)) << "the main menu never asked for a name";
    PressKey(plat::kKeyA, 1, name);
    PressKey(plat::kKeyEnter, 1);
    UntilState(editMessageBox, cWindow::kClosed);
    // Confirms that the typed name arrived whole and that its profile became the current one.
    ASSERT_EQ(WideToUtf8(cProfileManager::Instance()->CurrentProfileName()), name);
    ASSERT_NE(CurrentGameProfile, nullptr);
}

void GameFixture::CreateAnotherPlayer(const char* name)
{
    auto* menu = dynamic_cast<cGameMainMenu*>(MainMenuWindow());
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(UntilWorking(menu));
    ClickOn(menu, "text_parent/text_profile_select");
    cProfileMenu* players = menu->GetProfileMenu();
    ASSERT_NE(players, nullptr);
    ASSERT_TRUE(UntilWorking(players)) << "the players window never opened";
    ClickOn(players, "window_users/create");
    ASSERT_TRUE(UntilWorking(editMessageBox)) << "the players window never asked for a name";
    PressKey(plat::kKeyA, 1, name);
    PressKey(plat::kKeyEnter, 1);
    UntilState(editMessageBox, cWindow::kClosed);
    ASSERT_EQ(WideToUtf8(cProfileManager::Instance()->CurrentProfileName()), name);
    ClickOn(players, "window_users/ok");
    UntilState(players, cWindow::kClosed);
    // Leaves the main menu working again, so EnterMap can follow directly.
    ASSERT_TRUE(UntilWorking(menu));
}

void GameFixture::EnterMap()
{
    cWindow* menu = MainMenuWindow();
    ASSERT_NE(menu, nullptr);
    // Show is skipped for a menu that is already up and working.
    if (!menu->state.visible || menu->GetState() != cWindow::kWorking)
    {
        menu->Show();
    }
    UntilState(menu, cWindow::kWorking);
    ClickOn(menu, "main_menu_back/start");
    UntilState(WorldMap(), cWindow::kWorking);
    // The menu runs the main script once it has gone.
    UntilState(menu, cWindow::kClosed);
    // Must follow the wait for the menu to close: before the main script runs, the dialog manager
    // could still be idle and the dismissal would end without having clicked anything.
    DismissDialogs();
}

void GameFixture::DismissDialogs()
{
    // Each click runs four frames, so 200 clicks allow 800 frames, about 13 seconds of game time.
    for (int i = 0; i < 200 && cDialogManager::Instance()->IsBusy(); ++i)
    {
        Click(kAsideX, kAsideY);
    }
    ASSERT_FALSE(cDialogManager::Instance()->IsBusy()) << "a dialog of the main script never ended";
    Frames(2);
}

void GameFixture::RequestClose()
{
    // Without a handler the request below would have nothing to answer it.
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

std::vector<std::string> GameFixture::Sounds() const
{
    const std::lock_guard<std::mutex> lock(soundsLock);
    // Returns a copy made under the lock, so the caller can read it while further sounds are
    // noted.
    return sounds;
}

bool GameFixture::Heard(const std::string& sound) const
{
    const std::lock_guard<std::mutex> lock(soundsLock);
    // Matches the whole name, not a part of it.
    return std::find(sounds.begin(), sounds.end(), sound) != sounds.end();
}

void GameFixture::ForgetSounds()
{
    const std::lock_guard<std::mutex> lock(soundsLock);
    sounds.clear();
}

void GameFixture::StartCapture()
{
    // Google Test allows one stdout capture at a time, so a second start needs a StopCapture in
    // between.
    testing::internal::CaptureStdout();
    capturing = true;
}

void GameFixture::StopCapture()
{
    // Does nothing when no capture runs, which lets TearDown call it every time.
    if (capturing)
    {
        capturing = false;
        const std::string text = testing::internal::GetCapturedStdout();
        // Failures reported while capturing are shown after all.
        std::fputs(text.c_str(), stdout);
        printed += text;
    }
}

bool GameFixture::Printed(const std::string& text)
{
    if (capturing)
    {
        // Captured text can only be read by ending the capture, so it's stopped to move the text
        // into `printed` and started again. Pieces are joined without a gap: "ab" and then "cd"
        // are found as "abcd".
        StopCapture();
        StartCapture();
    }
    return printed.find(text) != std::string::npos;
}

} // namespace game_test
