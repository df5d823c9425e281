#pragma once

// A log test: a private current folder and user folder, the short name "pl",
// the debugger output captured, and every singleton gone afterwards.

#include <memory>
#include <mutex>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/system/files/debug_output.h"
#include "engine/source/core/singleton.h"
#include "engine/source/log/log.h"
#include "engine/source/settings/settings.h"
#include "tests/files/temp_folder.h"

class LogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        plat::SetDebugOutputCapture(
            [](void* context, const char* bytes, size_t length) {
                LogTest* test = static_cast<LogTest*>(context);
                std::lock_guard<std::mutex> guard(test->debugMutex);
                test->debug.append(bytes, length);
            },
            this);
        ASSERT_EQ(::setenv("XDG_DATA_HOME", (folder / "home").c_str(), 1), 0);
        current = std::make_unique<ScopedCurrentFolder>(folder.path);
        cSettings::Instance()->Set("short_name", "pl");
    }

    void TearDown() override
    {
        cSingleton::DestroyAll();
        plat::SetDebugOutputCapture(nullptr, nullptr);
        current.reset();
    }

    // The records between the opening and the closing line of a log file.
    static std::string Body(const std::string& content)
    {
        const size_t start = content.find(" ========\n\n");
        const size_t end = content.rfind("\n======== pl Log end: ");
        if (start == std::string::npos || end == std::string::npos || end < start + 11)
        {
            return "<malformed>";
        }
        return content.substr(start + 11, end - start - 11);
    }

    std::string Debug()
    {
        std::lock_guard<std::mutex> guard(debugMutex);
        return debug;
    }

    TempFolder folder;
    std::unique_ptr<ScopedCurrentFolder> current;
    std::mutex debugMutex;
    std::string debug;
};

inline void CloseLog()
{
    delete cLog::Instance();
}

