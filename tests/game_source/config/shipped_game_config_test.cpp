// data/config/game_config.xml read over the runtime data set the build
// writes: every font id and cursor it names is there.
#include <string>

#include "engine/source/cursor/cursor_manager.h"
#include "engine/source/directx/resource_types/graphics_resource_types.h"
#include "engine/source/directx/text_draw/graphics_text.h"
#include "engine/source/resource/resource_manager.h"
#include "engine/source/text/text_manager.h"
#include "game_source/source/config/game_config.h"
#include "tests/directx/geometry/geometry_fixture.h"
#include "tests/support/log_capture.h"

namespace geometry_test
{
namespace
{

// Loads the real configuration once through the engine's own managers, then asks those managers
// what they hold. The test registers the resource types, mounts the data folders and reads the
// configuration, in that order. The managers are global, so TearDown deletes those still alive,
// the resource manager last, before the base fixture cleans up.
class ShippedGameConfigTest : public GeometryTest
{
protected:
    void TearDown() override
    {
        if (cCursorManager::IsAlive())
        {
            delete cCursorManager::Instance();
        }
        if (cGraphicsText::IsAlive())
        {
            delete cGraphicsText::Instance();
        }
        if (cTextManager::IsAlive())
        {
            delete cTextManager::Instance();
        }
        if (cResourceManager::IsAlive())
        {
            delete cResourceManager::Instance();
        }
        GeometryTest::TearDown();
    }

    LogCapture log;
};

TEST_F(ShippedGameConfigTest, BindsEveryFontIdAndTheDefaultCursor)
{
    // Models and fonts load through the real types, not the test seam.
    SetGeometryResources(nullptr);
    Recording();
    // The types have to be known before AddGroup reads the folders that hold such resources.
    RegisterGraphicsResourceTypes();
    cResourceManager::Instance()->AddGroup(GAME_DATA_DIR);
    // The localization folder lies beside the data folder, hence the step up through "..".
    cResourceManager::Instance()->AddGroup(std::string(GAME_DATA_DIR) + "/../localization");
    // Drops messages from the mounting, so the search below sees only what ReadGameConfig logs.
    log.Clear();

    ReadGameConfig();

    EXPECT_EQ(log.text.find("game_config"), std::string::npos) << log.text;
    cGraphicsText* text = cGraphicsText::Instance();
    // The ids have gaps, so they are listed one by one.
    for (int id : {0, 1, 2, 3, 29, 31, 39, 40})
    {
        EXPECT_NE(text->GetFont(id), nullptr) << "font id " << id;
    }
    EXPECT_FALSE(text->IsMirrored());
    cCursorManager* cursor = cCursorManager::Instance();
    cursor->Select("cursor");
    // Stops here on null, since the next line dereferences the image.
    ASSERT_NE(cursor->currentImage, nullptr);
    EXPECT_NE(cursor->currentImage->GetModelData(), nullptr);
    EXPECT_EQ(cursor->hotSpot.x, 0.0f);
    EXPECT_EQ(cursor->hotSpot.y, 0.0f);
}

} // namespace
} // namespace geometry_test
