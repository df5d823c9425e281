#pragma once

// A private folder per test under $TMPDIR (or /tmp), removed with
// everything in it afterwards, and small file helpers. Every test that
// needs a scratch folder takes this one.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

class TempFolder
{
public:
    // The prefix starts the folder's name, so that what a test leaves after
    // a crash says whose it is.
    explicit TempFolder(const std::string& prefix = "engine_test")
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern =
            std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/" + prefix + "_XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr)
        {
            path = pattern;
        }
    }

    ~TempFolder()
    {
        if (!path.empty())
        {
            // Written back first: a test may have taken the right away.
            std::error_code error;
            std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, error);
            std::filesystem::remove_all(path, error);
        }
    }

    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder's path joined with a relative name.
    std::string operator/(const std::string& name) const { return path + "/" + name; }

    // Writes the file (making its folders) and answers its full path.
    std::string Write(const std::string& relative, const std::string& bytes) const
    {
        const std::string full = path + "/" + relative;
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::path(full).parent_path(), error);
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
        std::error_code error;
        std::filesystem::create_directories(full, error);
        return full;
    }

    // Empty when no folder could be made.
    std::string path;
};

inline std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteWholeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline bool FileExists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

// Makes a folder current for the life of the object.
class ScopedCurrentFolder
{
public:
    explicit ScopedCurrentFolder(const std::string& folder)
    {
        std::error_code error;
        previous = std::filesystem::current_path(error).string();
        std::filesystem::current_path(folder, error);
    }

    ~ScopedCurrentFolder()
    {
        std::error_code error;
        std::filesystem::current_path(previous, error);
    }

    ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
    ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;

private:
    std::string previous;
};
