#pragma once

// A profile manager over a private user folder, with the log captured, for
// the engine's and the game's profile tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/source/profile/profile_files.h"
#include "engine/source/profile/profile_manager.h"
#include "engine/source/settings/settings.h"
#include "tests/resource/resource_test_support.h"

namespace profile_test
{

using resource_test::LogCapture;
using resource_test::ReadFileBytes;
using resource_test::TempFolder;

// Little-endian field builder for golden files.
class Bytes
{
public:
    Bytes& U32(uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
        {
            data.push_back(static_cast<uint8_t>(value >> shift));
        }
        return *this;
    }

    Bytes& U8(uint8_t value)
    {
        data.push_back(value);
        return *this;
    }

    Bytes& Wide(const std::u16string& text)
    {
        U32(static_cast<uint32_t>(text.size()));
        for (char16_t unit : text)
        {
            data.push_back(static_cast<uint8_t>(unit));
            data.push_back(static_cast<uint8_t>(unit >> 8));
        }
        return *this;
    }

    Bytes& Str(const std::string& text)
    {
        U32(static_cast<uint32_t>(text.size()));
        data.insert(data.end(), text.begin(), text.end());
        return *this;
    }

    std::vector<uint8_t> data;
};

class ProfileFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(folder.path.empty());
        user = folder.MakeFolder("user");
        cSettings::Instance()->Set("engine_directory", user);
    }

    void TearDown() override
    {
        SetSaveInterruptionHook(nullptr);
        DropManager();
        cSettings::Instance()->Set("engine_directory", "");
    }

    // A fresh manager, as at start-up.
    cProfileManager& StartManager(cProfileManager::ProfileFactory factory, uint32_t version = 8)
    {
        DropManager();
        cProfileManager* manager = cProfileManager::CreateInstance();
        manager->Init(factory, version);
        return *manager;
    }

    // No manager and an empty user folder, for the next case of a table.
    void EmptyUserFolder()
    {
        DropManager();
        std::filesystem::remove_all(user);
        std::filesystem::create_directory(user);
    }

    void DropManager()
    {
        if (cProfileManager::IsAlive())
        {
            delete cProfileManager::Instance();
        }
    }

    std::string UserFile(const std::string& name) const { return user + "/" + name; }

    TempFolder folder;
    std::string user;
    LogCapture log;
};

} // namespace profile_test
