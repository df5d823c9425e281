#pragma once

// A log test: a private current folder and user folder, the short name "pl",
// the debugger output captured, and every singleton gone afterwards.

#include <memory>
#include <mutex>
#include <string>

#include <gtest/gtest.h>

#include "engine/source/core/singleton.h"
#include "engine/source/log/log.h"
#include "engine/source/settings/settings.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

class LogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(::setenv("XDG_DATA_HOME", (folder / "home").c_str(), 1), 0);
        current = std::make_unique<ScopedCurrentFolder>(folder.path);
        cSettings::Instance()->Set("short_name", "pl");
    }

    void TearDown() override
    {
        cSingleton::DestroyAll();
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

    std::string Debug() { return log.Text(); }

    TempFolder folder;
    std::unique_ptr<ScopedCurrentFolder> current;
    LogCapture log;
    // For the single-threaded steps; Debug() when other threads log.
    std::string& debug = log.text;
};

inline void CloseLog()
{
    delete cLog::Instance();
}
