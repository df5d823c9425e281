/*
 * Turns a relative path into an absolute one in the build or source tree. Both public functions go
 * through TreePath, which finds the trees on its first call and then answers repeated paths from a
 * map, under a mutex. A tree that cannot be found aborts the program, so callers need no null
 * check.
 */
#include "cmake/tree_paths.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>

namespace
{

namespace fs = std::filesystem;

fs::path FindBuildTree()
{
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    for (fs::path folder = program.parent_path(); !folder.empty(); folder = folder.parent_path())
    {
        if (fs::exists(folder / "CMakeCache.txt", error))
            return folder;
        // The root's parent is the root itself, so without this the climb would never end.
        if (folder == folder.root_path())
            break;
    }
    std::fprintf(stderr, "tree paths: no CMakeCache.txt above %s\n", program.c_str());
    std::abort();
}

fs::path FindSourceTree(const fs::path& build)
{
    const std::string key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
    std::ifstream cache(build / "CMakeCache.txt");
    for (std::string line; std::getline(cache, line);)
    {
        if (line.compare(0, key.size(), key) == 0)
            return line.substr(key.size());
    }
    std::fprintf(stderr, "tree paths: %s names no source folder\n", (build / "CMakeCache.txt").c_str());
    std::abort();
}

const char* TreePath(bool source, const char* relative)
{
    static std::mutex lock;
    // Never freed: the texts are read up to the program's end.
    static auto* paths = new std::map<std::pair<bool, std::string>, std::string>;
    const std::lock_guard<std::mutex> hold(lock);
    static const fs::path build = FindBuildTree();
    auto [entry, added] = paths->try_emplace({source, relative});
    if (added)
    {
        // Found with the first new entry, even for a build path.
        static const fs::path sourceTree = FindSourceTree(build);
        entry->second = ((source ? sourceTree : build) / relative).lexically_normal().string();
    }
    // Map nodes do not move when others are added, and a filled text is not changed again, so the
    // pointer stays good after the lock is released.
    return entry->second.c_str();
}

} // namespace

const char* EngineBuildTreePath(const char* relative) { return TreePath(false, relative); }

const char* EngineSourceTreePath(const char* relative) { return TreePath(true, relative); }
