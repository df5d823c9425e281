/*
 * Ties changes on disk and to the current folder to the lifetime of objects, so they are undone
 * even when a test returns early on a failed assertion. Declare a ScopedCurrentFolder after the
 * TempFolder it enters: destruction runs in reverse, and the process leaves before the folder
 * goes.
 */
#pragma once

// A private folder per test, removed with everything in it afterwards, and
// small file helpers. Tests of this group share it.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include <unistd.h>

class TempFolder
{
public:
    TempFolder()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/engine_io_XXXXXX";
        // mkdtemp replaces the six X characters in place, hence the writable string. On failure
        // path stays empty and the destructor removes nothing.
        if (::mkdtemp(pattern.data()) != nullptr)
        {
            path = pattern;
        }
    }

    ~TempFolder()
    {
        if (!path.empty())
        {
            std::error_code error;
            // Gives the owner full rights back first, as a folder without them could not be
            // emptied. The error_code overloads keep the destructor from throwing.
            std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, error);
            std::filesystem::remove_all(path, error);
        }
    }

    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder's path joined with a relative name.
    std::string operator/(const std::string& name) const
    {
        return path + "/" + name;
    }

    std::string path;
};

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

// Looks at the name itself without following it, so a dangling link counts as existing.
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
