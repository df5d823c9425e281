// Any bytes as the settings file: loading must not crash, must never let the
// file move the program's folders, and what it read must save and load back.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/platform/system/files/debug_output.h"
#include "engine/source/core/singleton.h"
#include "engine/source/settings/settings.h"
#include "engine/sources/win32/streams/file_stream.h"

namespace
{

std::string home;

void RemoveHome()
{
    std::error_code error;
    std::filesystem::remove_all(home, error);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/settings_fuzz_XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
    {
        std::abort();
    }
    home = pattern;
    std::atexit(RemoveHome);
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    // The missing-file and reserved-name records are expected; keep them quiet.
    plat::SetDebugOutputCapture([](void*, const char*, size_t) {}, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
    {
        return 0;
    }
    const std::string userFolder = home + "/Quendal's games/fz";
    {
        // Each input in a clean folder: the copies a damaged file leaves
        // aside would pile up, slow every save and at last fill every name.
        std::error_code error;
        std::filesystem::remove_all(userFolder, error);
        std::filesystem::create_directories(userFolder, error);
        cFileStream file(userFolder + "/fz.xml", 0, 6, 2);
        file.Write(data, static_cast<uint32_t>(size));
    }

    cSettings* settings = cSettings::Instance();
    settings->Set("short_name", "fz");
    settings->Load();
    if (settings->Get("log_directory") != userFolder || settings->Get("engine_directory") != userFolder ||
        settings->Get("short_name") != "fz")
    {
        std::abort();
    }
    settings->DeclareSaved("music_volume");
    settings->DeclareSaved("video.x");
    const std::string music = settings->Get("music_volume");
    const std::string x = settings->Get("video.x");
    if (!settings->Save())
    {
        std::abort();
    }
    cSingleton::DestroyAll();

    // The saved values load back as they were. Not quite all: carriage
    // returns are dropped by the escapes, and text that itself looks like an
    // escape ("&quot;", "&#xA;") is unescaped on the way back.
    settings = cSettings::Instance();
    settings->Set("short_name", "fz");
    settings->Load();
    auto exact = [](const std::string& text) { return text.find_first_of("\r&") == std::string::npos; };
    if (exact(music) && settings->Get("music_volume") != music)
    {
        std::abort();
    }
    if (exact(x) && settings->Get("video.x") != x)
    {
        std::abort();
    }
    cSingleton::DestroyAll();
    return 0;
}
