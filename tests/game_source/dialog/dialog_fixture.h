// The dialog tests' frame: the GUI fixture over a copy of the runtime data
// with the dialogs, the scripts and the English texts, the message boxes,
// the dialog manager, and the dialogs' test script loaded as the game loads
// a level's script. The script's callbacks log "dialog_test: <name> <n>".
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/source/dsound/sound_manager.h"
#include "engine/source/resource/resource.h"
#include "engine/source/script/resource_script.h"
#include "engine/source/script/script_interface.h"
#include "engine/source/script/script_server.h"
#include "engine/source/text/text_manager.h"
#include "engine/source/windows/message_box/message_boxes.h"
#include "game_source/source/dialog/dialog_manager.h"
#include "tests/gui/gui_fixture.h"
#include "tests/support/test_sound.h"

namespace dialog_test
{

namespace fs = std::filesystem;

class DialogTest : public gui_test::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // As at the game's start: the sound decoders before any sound loads.
        cSoundManager::Instance();
        for (const char* folder : {"config", "scripts"})
        {
            fs::create_directories(fs::path(data) / folder);
            fs::copy(fs::path(gui_test::kRuntimeData) / folder, fs::path(data) / folder,
                     fs::copy_options::recursive);
        }
        fs::copy_file(fs::path(gui_test::kRuntimeData).parent_path() / "localization" / "texts_en.xml",
                      fs::path(data) / "config" / "texts_en.xml");
        // Its "lua" type must exist before the group is read.
        cScriptServer::Instance();
        Mount();
        XmlResourceHandle texts;
        texts.Assign("texts_en");
        cTextManager::Instance()->LoadFromXml(texts);
        texts.Release();
        CreateMessageBoxes();
        // Before the script, whose state is given the functions registered so far.
        dialogs = cDialogManager::CreateInstance();
        script.Assign("dialog_test");
        ASSERT_TRUE(script);
        lua = script->GetInterface();
        ASSERT_NE(lua, nullptr);
        harness.Frame();
    }

    void TearDown() override
    {
        script.Release();
        GuiTest::TearDown();
        okMessageBox = nullptr;
        yesNoMessageBox = nullptr;
        editMessageBox = nullptr;
    }

    // Calls the script's function with one text argument.
    void Call(const char* function, const std::string& argument)
    {
        lua->PushString(argument);
        lua->CallFunction(function);
    }

    // How often the script's callback of that name has run.
    int Calls(const std::string& callback)
    {
        for (int count = 9; count > 0; --count)
        {
            if (harness.log.Contains("dialog_test: " + callback + " " + std::to_string(count)))
            {
                return count;
            }
        }
        return 0;
    }

    template <class T>
    T* Find(const char* name)
    {
        return dynamic_cast<T*>(harness.manager->camera->childList->FindChild(name));
    }

    void Click(float x = 900.0f, float y = 700.0f) { ClickAt(x, y); }

    // Frames for that many seconds of game time.
    void Seconds(float seconds) { harness.Frames(static_cast<int>(seconds / GameHarness::kStep + 0.5f)); }

    // Its device takes the sounds and music the dialogs start, without the
    // sound thread; its own sound is not used.
    TestSound quietSound{"dialog_test_quiet"};
    cDialogManager* dialogs = nullptr;
    ScriptResourceHandle script;
    cScriptInterface* lua = nullptr;
};

} // namespace dialog_test
