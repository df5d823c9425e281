#pragma once

// Files and folders over POSIX, in the shape the engine's streams expect of
// the Windows file calls: open codes for creation and access, plain
// descriptors, listings with "*" and "?" wildcards, the current folder and a
// stack of earlier ones, and the user's data folder. This header carries no
// system types, so the engine above can include it.
//
// Paths use "/". Nothing here logs; failures are answered with false, -1 or
// an empty result and an error number (errno's value).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat
{

// Creation codes.
constexpr int kCreateAlways = 0; // create, or truncate an existing file
constexpr int kCreateNew = 1;    // create; fails when the file exists
constexpr int kOpenAlways = 2;   // open, creating the file when missing
constexpr int kOpenExisting = 3; // open; fails when missing (any other code too)

// Access bits (sharing uses the same layout and is not enforced here).
constexpr int kAccessExecute = 1; // ignored
constexpr int kAccessRead = 2;
constexpr int kAccessWrite = 4;

// Opens a regular file and answers its descriptor (close-on-exec), or -1 with
// the error number in `error`. Folders and other special files are refused,
// as the Windows call refuses folders. New files get mode 0644.
int OpenFile(const std::string& path, int creation, int access, int& error);
void CloseFile(int descriptor);
// A new regular file for writing in place of whatever stands at the path: a
// file or a link there is removed first, never followed or reused, and the
// file is made exclusively, so nothing put there meanwhile is written into.
// A folder at the path is refused (EISDIR).
int CreateFreshFile(const std::string& path, int& error);

// Each transfers as much as it can (retrying interrupted and short
// transfers) and stores the count; false when an error stopped it before
// the count was complete (a read that reaches the end is not an error).
bool ReadFile(int descriptor, void* buffer, size_t count, size_t& transferred);
bool WriteFile(int descriptor, const void* buffer, size_t count, size_t& transferred);
// Reads at an offset without moving the file position.
bool ReadFileAt(int descriptor, uint64_t offset, void* buffer, size_t count, size_t& transferred);

// origin 0 from the start, 1 from the current position, anything else from
// the end. Answers the new position, or -1 (the position is then unchanged).
int64_t SeekFile(int descriptor, int64_t offset, int origin);
// The file's size, or -1.
int64_t FileSize(int descriptor);
// Sets the end of the file at `size` (extending with zero bytes).
bool TruncateFile(int descriptor, uint64_t size);
// Pushes written data to the disk.
bool SyncFile(int descriptor);

// One entry of a folder: its bare name and whether it is a folder. A
// symbolic link reports what it points at, with isLink set; a link whose
// target is missing is not listed.
struct DirItem
{
    std::string name;
    bool isDir = false;
    bool isLink = false;
};

// Lists the entries of the pattern's folder (the part before its last "/",
// "." when there is none) whose names match the part after it. "*" matches
// any run of bytes, "?" one byte, ASCII letters match either case, and a
// trailing ".*" also matches names without a dot ("*.*" matches every name),
// as on Windows. A pattern without wildcards matches only that exact name. "." and ".." are never listed.
// Sorted byte-wise by name.
std::vector<DirItem> ListDirectory(const std::string& pattern);

// The matching rule of ListDirectory, for one name.
bool MatchWildcard(const std::string& pattern, const std::string& name);

// The folder of the running program (no trailing "/").
std::string ExecutableFolder();

// The process's current folder, or "" when it cannot be read.
std::string CurrentFolder();
bool SetCurrentFolder(const std::string& path);

// A stack of earlier current folders. Push records the current folder, then
// changes to path; Pop changes back to the newest record and drops it, and
// does nothing when the stack is empty.
void PushCurrentFolder(const std::string& path);
void PopCurrentFolder();

bool RemoveFile(const std::string& path);
// Replaces an existing target in one step.
bool RenameFile(const std::string& from, const std::string& to);
// One folder, mode 0755; false when it could not be made (also when it
// exists already).
bool MakeDirectory(const std::string& path);

// The user's data folder: $XDG_DATA_HOME when it is set to an absolute path,
// else $HOME/.local/share, else the account's home folder + "/.local/share".
// Created when missing; no trailing "/".
std::string AppDataFolder();

// The current local time as ctime writes it: "Www Mmm dd hh:mm:ss yyyy\n".
std::string CurrentTimeText();

} // namespace plat
