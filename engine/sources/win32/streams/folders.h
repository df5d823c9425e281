#pragma once

// File names, folder listings and the file-system helpers: the program's and
// the user's folders, the current folder and its stack, deleting, renaming,
// creating folders. Paths use "/".

#include <string>
#include <vector>

// A path split into its parts.
struct DirectoryEntry
{
    DirectoryEntry() = default;
    explicit DirectoryEntry(const std::string& path);

    // The path as given.
    std::string fullName;
    // After the last "." of the file part, lower-cased; empty without one.
    std::string extension;
    // Before the last "/"; empty without one.
    std::string directory;
    // The file part without its "." and extension.
    std::string baseName;
    // directory + "/" + baseName, so a bare name gets a leading "/": never
    // use it as a path to open.
    std::string pathWithoutExtension;
};

// The entries that match a pattern: a path whose last part may hold "*" and
// "?" (letters match either case; "*.*" matches every name). Names are bare,
// sorted byte-wise. A pattern without wildcards lists the one entry of that
// name, which is how existence is tested. Links to folders are not listed,
// so a folder scan never follows one.
class cDirectoryListing
{
public:
    explicit cDirectoryListing(const std::string& searchPattern);

    // Lists again, emptying both lists first.
    void Scan();

    std::string pattern;
    std::vector<std::string> directories;
    std::vector<DirectoryEntry> files;
};

// The running program's folder.
std::string GetExecutableFolder();
// The user's data folder (no trailing "/").
std::string GetAppDataFolder();

// A fresh copy of the process's current folder.
std::string GetCurrentFolder();
void SetCurrentFolder(const std::string& path);

// Records the current folder, then makes path current. PopDirectory makes
// the newest record current again and drops it; with none it does nothing.
void PushDirectory(const std::string& path);
void PopDirectory();

// Failures are silent.
void RemoveFile(const std::string& name);
// Replaces an existing target in one step. True when it was renamed.
bool RenameFile(const std::string& oldName, const std::string& newName);
// The folder and every missing parent, outermost first.
void CreateDirectories(const std::string& path);

// The current local time as ctime writes it, with its trailing line feed.
std::string CurrentTimeText();
