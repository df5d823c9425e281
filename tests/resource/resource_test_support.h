#pragma once

// Temporary folders, files and captured log output for the resource and
// pack tests.

#include <cstdint>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/system/files/debug_output.h"
#include "engine/source/resource/resource.h"
#include "tests/support/log_capture.h"

namespace resource_test
{

// A fresh folder under $TMPDIR, removed with everything in it.
class TempFolder
{
public:
    TempFolder()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/res_test_XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr)
        {
            path = pattern;
        }
    }

    ~TempFolder()
    {
        std::error_code error;
        if (!path.empty())
        {
            std::filesystem::remove_all(path, error);
        }
    }

    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Writes the file (making its folders) and answers its full path.
    std::string Write(const std::string& relative, const std::string& bytes) const
    {
        const std::string full = path + "/" + relative;
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        std::ofstream out(full, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return full;
    }

    std::string Write(const std::string& relative, const std::vector<uint8_t>& bytes) const
    {
        return Write(relative, std::string(bytes.begin(), bytes.end()));
    }

    std::string MakeFolder(const std::string& relative) const
    {
        const std::string full = path + "/" + relative;
        std::filesystem::create_directories(full);
        return full;
    }

    std::string path;
};

inline std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using ::LogCapture;

// Switches LC_NUMERIC to a locale with a decimal comma, built for the test
// with localedef, for as long as it lives; Active() is false where no such
// locale can be built (the caller then skips).
class CommaLocale
{
public:
    CommaLocale()
    {
        const std::string command = "localedef -i de_DE -f ISO-8859-1 '" + folder.path + "/comma' >/dev/null 2>&1";
        if (folder.path.empty() || std::system(command.c_str()) != 0)
        {
            return;
        }
        ::setenv("LOCPATH", folder.path.c_str(), 1);
        active = std::setlocale(LC_NUMERIC, "comma") != nullptr && std::localeconv()->decimal_point[0] == ',';
    }

    ~CommaLocale()
    {
        std::setlocale(LC_NUMERIC, "C");
        ::unsetenv("LOCPATH");
    }

    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool Active() const
    {
        return active;
    }

private:
    TempFolder folder;
    bool active = false;
};

// Stands in for the renderer's texture type.
class cTestTexture : public cResource
{
public:
    using cResource::cResource;
    bool Load() override { return true; }
    void Unload() override {}
    std::string GetTypeName() override { return "texture"; }
};

inline cResource* NewTestTexture(const std::string& name, const ResourceSource& source)
{
    return new cTestTexture(name, source);
}

} // namespace resource_test
