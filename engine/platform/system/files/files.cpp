/*
 * Wraps POSIX file, folder and path calls behind plain descriptors, booleans and strings. OpenFile
 * and CreateFreshFile yield a descriptor that the transfer, seek, size and sync calls work on
 * until CloseFile ends it. Listings pass each folder entry through the wildcard matcher and look
 * closer only at links and entries of unknown type. The state shared between calls is the
 * process's current folder and a mutex-guarded stack of earlier ones. The data folder is found
 * from the environment or the account record, then created level by level.
 */
#include "engine/platform/system/files/files.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace plat
{

int OpenFile(const std::string& path, int creation, int access, int& error)
{
    // O_NOCTTY keeps a terminal device from becoming the controlling terminal before the type
    // check below refuses it.
    int flags = O_CLOEXEC | O_NOCTTY;
    // Opening a named pipe would block until a writer came; the non-blocking
    // open returns at once and the type check below refuses it.
    flags |= O_NONBLOCK;
    const bool canRead = (access & kAccessRead) != 0;
    const bool canWrite = (access & kAccessWrite) != 0;
    if (canRead && canWrite)
    {
        flags |= O_RDWR;
    }
    else if (canWrite)
    {
        flags |= O_WRONLY;
    }
    else
    {
        flags |= O_RDONLY;
    }
    switch (creation)
    {
    case kCreateAlways:
        flags |= O_CREAT | O_TRUNC;
        break;
    case kCreateNew:
        flags |= O_CREAT | O_EXCL;
        break;
    case kOpenAlways:
        flags |= O_CREAT;
        break;
    default:
        break;
    }
    // So kCreateAlways with kAccessRead alone creates a missing file but leaves the contents of an
    // existing one.
    if (!canWrite)
    {
        // Truncating needs write access on Windows.
        flags &= ~O_TRUNC;
    }
    int descriptor = -1;
    do
    {
        descriptor = ::open(path.c_str(), flags, 0644);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
    {
        error = errno;
        return -1;
    }
    // The type is read from the open descriptor, not the path, so it describes the file really
    // opened even if the path is replaced meanwhile.
    struct stat status;
    if (::fstat(descriptor, &status) != 0)
    {
        // Saved before close, which may change errno.
        error = errno;
        ::close(descriptor);
        return -1;
    }
    if (!S_ISREG(status.st_mode))
    {
        error = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
        ::close(descriptor);
        return -1;
    }
    // Non-blocking mode was wanted for the open alone, so it is cleared before the caller gets the
    // descriptor.
    const int statusFlags = ::fcntl(descriptor, F_GETFL);
    if (statusFlags >= 0)
    {
        ::fcntl(descriptor, F_SETFL, statusFlags & ~O_NONBLOCK);
    }
    error = 0;
    return descriptor;
}

int CreateFreshFile(const std::string& path, int& error)
{
    struct stat status;
    // lstat looks at the link itself, so a link to a folder is removed below instead of being
    // refused as a folder.
    if (::lstat(path.c_str(), &status) == 0)
    {
        if (S_ISDIR(status.st_mode))
        {
            error = EISDIR;
            return -1;
        }
        // A link goes, not what it points at.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        {
            error = errno;
            return -1;
        }
    }
    // If something appears at the path after the unlink, O_EXCL makes this open fail with EEXIST,
    // and the caller gets that error.
    int descriptor = -1;
    do
    {
        descriptor =
            ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
    {
        error = errno;
        return -1;
    }
    error = 0;
    return descriptor;
}

void CloseFile(int descriptor)
{
    // A negative descriptor is ignored, so the result of a failed open may be passed here.
    if (descriptor >= 0)
    {
        // Linux releases the descriptor even when close reports EINTR, so it
        // is not retried.
        ::close(descriptor);
    }
}

bool ReadFile(int descriptor, void* buffer, size_t count, size_t& transferred)
{
    // Kept up to date through the loop, so after a failure it still tells how many bytes arrived,
    // and errno still holds the cause.
    transferred = 0;
    char* bytes = static_cast<char*>(buffer);
    while (transferred < count)
    {
        const ssize_t got = ::read(descriptor, bytes + transferred, count - transferred);
        if (got < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            return false;
        }
        if (got == 0)
        {
            // End of file counts as success. Asking for 100 bytes with 60 left answers true with
            // transferred at 60, so callers compare the count to detect a short read.
            break;
        }
        transferred += static_cast<size_t>(got);
    }
    return true;
}

bool WriteFile(int descriptor, const void* buffer, size_t count, size_t& transferred)
{
    transferred = 0;
    const char* bytes = static_cast<const char*>(buffer);
    while (transferred < count)
    {
        const ssize_t put = ::write(descriptor, bytes + transferred, count - transferred);
        if (put < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            return false;
        }
        // A write of zero bytes sets no errno and would repeat forever, so it is reported as a
        // full disk.
        if (put == 0)
        {
            errno = ENOSPC;
            return false;
        }
        transferred += static_cast<size_t>(put);
    }
    return true;
}

bool ReadFileAt(int descriptor, uint64_t offset, void* buffer, size_t count, size_t& transferred)
{
    transferred = 0;
    char* bytes = static_cast<char*>(buffer);
    while (transferred < count)
    {
        // The offset moves along with the buffer: if a read at 1000 yields 300 bytes, the next one
        // starts at 1300.
        const ssize_t got = ::pread(descriptor, bytes + transferred, count - transferred,
                                    static_cast<off_t>(offset + transferred));
        if (got < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            return false;
        }
        if (got == 0)
        {
            break;
        }
        transferred += static_cast<size_t>(got);
    }
    return true;
}

int64_t SeekFile(int descriptor, int64_t offset, int origin)
{
    const int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END;
    const off_t position = ::lseek(descriptor, static_cast<off_t>(offset), whence);
    return position < 0 ? -1 : static_cast<int64_t>(position);
}

int64_t FileSize(int descriptor)
{
    struct stat status;
    if (::fstat(descriptor, &status) != 0)
    {
        return -1;
    }
    return static_cast<int64_t>(status.st_size);
}

bool TruncateFile(int descriptor, uint64_t size)
{
    int result = 0;
    do
    {
        result = ::ftruncate(descriptor, static_cast<off_t>(size));
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

bool SyncFile(int descriptor)
{
    return ::fsync(descriptor) == 0;
}

namespace
{

// Folds ASCII letters only, whatever the locale, so the bytes of multi-byte UTF-8 characters must
// match exactly.
char FoldCase(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// "*" and "?" only; the classic greedy match that backs up to the last star.
bool MatchPlain(const char* pattern, size_t patternLength, const std::string& name)
{
    size_t p = 0;
    size_t n = 0;
    // SIZE_MAX means no star has been met yet, so a mismatch is final.
    size_t starAt = SIZE_MAX;
    size_t starName = 0;
    while (n < name.size())
    {
        // Tested before the literal case, so a "*" in the pattern acts as a wildcard even where
        // the name holds a "*" too.
        if (p < patternLength && pattern[p] == '*')
        {
            starAt = p++;
            starName = n;
        }
        else if (p < patternLength && (pattern[p] == '?' || FoldCase(pattern[p]) == FoldCase(name[n])))
        {
            ++p;
            ++n;
        }
        else if (starAt != SIZE_MAX)
        {
            // Lets the last star swallow one more byte and retries after it. With "a*bc" and
            // "abbc", the star first takes nothing and "c" fails against the second "b"; it then
            // takes the first "b", and "bc" matches the rest. Earlier stars need no retry, because
            // their shortest match leaves the most name for later parts.
            p = starAt + 1;
            n = ++starName;
        }
        else
        {
            return false;
        }
    }
    // The name is used up, so what remains of the pattern must match nothing: "ab*" accepts "ab",
    // while "ab?" does not.
    while (p < patternLength && pattern[p] == '*')
    {
        ++p;
    }
    return p == patternLength;
}

bool IsDirectoryAt(const std::string& path, bool& exists)
{
    struct stat status;
    // stat follows links, so a link counts as its target and a dangling one as not existing.
    exists = ::stat(path.c_str(), &status) == 0;
    return exists && S_ISDIR(status.st_mode);
}

} // namespace

bool MatchWildcard(const std::string& pattern, const std::string& name)
{
    // Without wildcards the name is exact: what is found then opens by that
    // name on a case-sensitive file system.
    if (pattern.find_first_of("*?") == std::string::npos)
    {
        return pattern == name;
    }
    if (MatchPlain(pattern.data(), pattern.size(), name))
    {
        return true;
    }
    // Windows lets a final ".*" stand for "no extension" as well.
    const size_t length = pattern.size();
    // The pattern "read.*" fails on "read" above for want of a dot, then matches here as plain
    // "read".
    if (length >= 2 && pattern[length - 2] == '.' && pattern[length - 1] == '*')
    {
        return MatchPlain(pattern.data(), length - 2, name);
    }
    return false;
}

std::vector<DirItem> ListDirectory(const std::string& pattern)
{
    std::vector<DirItem> items;
    const size_t slash = pattern.rfind('/');
    std::string folder;
    std::string namePattern;
    if (slash == std::string::npos)
    {
        folder = ".";
        namePattern = pattern;
    }
    else
    {
        folder = slash == 0 ? std::string("/") : pattern.substr(0, slash);
        namePattern = pattern.substr(slash + 1);
    }
    // A pattern ending in "/" names no entries, so the listing is empty.
    if (namePattern.empty())
    {
        return items;
    }
    DIR* directory = ::opendir(folder.c_str());
    if (directory == nullptr)
    {
        return items;
    }
    const std::string prefix = folder == "/" ? folder : folder + "/";
    while (dirent* entry = ::readdir(directory))
    {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || !MatchWildcard(namePattern, name))
        {
            continue;
        }
        DirItem item;
        item.name = name;
        // The type from readdir spares a system call per entry. File systems that don't supply it
        // report DT_UNKNOWN, which needs the lstat below.
        if (entry->d_type == DT_DIR)
        {
            item.isDir = true;
        }
        else if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
        {
            struct stat linkStatus;
            const std::string path = prefix + name;
            // The entry may have been removed since readdir returned it; it is then left out.
            if (::lstat(path.c_str(), &linkStatus) != 0)
            {
                continue;
            }
            if (S_ISLNK(linkStatus.st_mode))
            {
                item.isLink = true;
                bool exists = false;
                item.isDir = IsDirectoryAt(path, exists);
                if (!exists)
                {
                    continue;
                }
            }
            else
            {
                item.isDir = S_ISDIR(linkStatus.st_mode);
            }
        }
        items.push_back(std::move(item));
    }
    ::closedir(directory);
    // readdir promises no order, so sorting makes listings repeatable.
    std::sort(items.begin(), items.end(), [](const DirItem& a, const DirItem& b) { return a.name < b.name; });
    return items;
}

std::string ExecutableFolder()
{
    std::string path(PATH_MAX, '\0');
    for (;;)
    {
        const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
        if (length < 0)
        {
            return std::string();
        }
        // readlink neither adds a terminator nor reports a cut, so only a result shorter than the
        // buffer is known to be complete.
        if (static_cast<size_t>(length) < path.size())
        {
            path.resize(static_cast<size_t>(length));
            break;
        }
        // Possibly cut: try again with more room.
        path.assign(path.size() * 2, '\0');
    }
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
    {
        return path;
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string CurrentFolder()
{
    std::string folder(256, '\0');
    for (;;)
    {
        if (::getcwd(folder.data(), folder.size()) != nullptr)
        {
            // Cuts the string at the terminator getcwd wrote, dropping the unused rest of the
            // buffer.
            folder.resize(std::char_traits<char>::length(folder.c_str()));
            return folder;
        }
        if (errno != ERANGE)
        {
            return std::string();
        }
        folder.assign(folder.size() * 2, '\0');
    }
}

bool SetCurrentFolder(const std::string& path)
{
    // The current folder belongs to the whole process, so this changes how relative paths resolve
    // in every thread.
    return ::chdir(path.c_str()) == 0;
}

namespace
{

struct FolderStack
{
    std::mutex mutex;
    std::vector<std::string> folders;
};

// Leaky, so it outlives every static destructor that might still pop.
FolderStack& Folders()
{
    static FolderStack* stack = new FolderStack;
    return *stack;
}

} // namespace

void PushCurrentFolder(const std::string& path)
{
    FolderStack& stack = Folders();
    // Held across both the record and the folder change, so pushes and pops from different threads
    // can't interleave.
    std::lock_guard<std::mutex> lock(stack.mutex);
    // Recorded before the change and whether or not the change succeeds, so each push takes
    // exactly one pop to undo.
    stack.folders.push_back(CurrentFolder());
    SetCurrentFolder(path);
}

void PopCurrentFolder()
{
    FolderStack& stack = Folders();
    std::lock_guard<std::mutex> lock(stack.mutex);
    if (stack.folders.empty())
    {
        return;
    }
    SetCurrentFolder(stack.folders.back());
    stack.folders.pop_back();
}

bool RemoveFile(const std::string& path)
{
    // unlink removes a link itself, not its target, and doesn't remove folders.
    return ::unlink(path.c_str()) == 0;
}

bool RenameFile(const std::string& from, const std::string& to)
{
    // Both paths must lie on the same file system, or rename fails with EXDEV.
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool MakeDirectory(const std::string& path)
{
    return ::mkdir(path.c_str(), 0755) == 0;
}

namespace
{

std::string HomeFolder()
{
    const char* home = ::getenv("HOME");
    // A relative HOME is ignored, since its meaning would shift with the current folder.
    if (home != nullptr && home[0] == '/')
    {
        return home;
    }
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf answers -1 when the system states no size, hence the fallback.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd record;
    passwd* found = nullptr;
    // A missing account record also returns 0 but leaves found null, so both are tested.
    if (::getpwuid_r(::getuid(), &record, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr)
    {
        // pw_dir points into the local buffer; the returned string copies it before the buffer
        // goes away.
        return found->pw_dir;
    }
    return std::string();
}

void StripTrailingSlashes(std::string& path)
{
    // The size test keeps the root: "/data//" becomes "/data", while "/" stays.
    while (path.size() > 1 && path.back() == '/')
    {
        path.pop_back();
    }
}

// Every missing level, outermost first.
void MakeDirectories(const std::string& path)
{
    bool exists = false;
    // IsDirectoryAt runs before exists is read, so anything already at the path, even a plain
    // file, ends the recursion.
    if (path.empty() || IsDirectoryAt(path, exists) || exists)
    {
        return;
    }
    const size_t slash = path.rfind('/');
    // With only "/home/u" present, "/home/u/.local/share" recurses up to "/home/u", then makes
    // ".local" and "share" on the way back. A slash at position 0 stops it at the root.
    if (slash != std::string::npos && slash > 0)
    {
        MakeDirectories(path.substr(0, slash));
    }
    MakeDirectory(path);
}

} // namespace

std::string AppDataFolder()
{
    std::string folder;
    const char* dataHome = ::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/')
    {
        folder = dataHome;
    }
    else
    {
        folder = HomeFolder();
        if (folder.empty())
        {
            return folder;
        }
        StripTrailingSlashes(folder);
        // A home of "/" already ends in a slash, so the suffix without one gives "/.local/share".
        folder += folder == "/" ? ".local/share" : "/.local/share";
    }
    StripTrailingSlashes(folder);
    MakeDirectories(folder);
    return folder;
}

std::string CurrentTimeText()
{
    const time_t now = ::time(nullptr);
    // ctime_r needs room for at least 26 bytes.
    char text[64] = {};
    if (::ctime_r(&now, text) == nullptr)
    {
        return std::string();
    }
    return text;
}

} // namespace plat
