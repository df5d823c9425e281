/*
 * Splits paths into parts, lists folder entries and hands the other file-system work to the plat
 * layer. A listing doubles as the existence test: CreateDirectories takes a non-empty directories
 * list for a path as proof that the folder is there.
 */
#include "engine/sources/win32/streams/folders.h"

#include "engine/platform/system/files/files.h"

DirectoryEntry::DirectoryEntry(const std::string& path) : fullName(path)
{
    const size_t slash = path.rfind('/');
    std::string filePart;
    if (slash == std::string::npos)
    {
        filePart = path;
    }
    else
    {
        directory = path.substr(0, slash);
        filePart = path.substr(slash + 1);
    }
    // Only the file part is searched, so a dot in a folder name does not count: "a.b/c" has no
    // extension, while "x/Data.TAR.GZ" gives "Data.TAR" and "gz".
    const size_t dot = filePart.rfind('.');
    if (dot == std::string::npos)
    {
        baseName = filePart;
    }
    else
    {
        baseName = filePart.substr(0, dot);
        extension = filePart.substr(dot + 1);
        for (char& c : extension)
        {
            if (c >= 'A' && c <= 'Z')
            {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
    }
    pathWithoutExtension = directory + "/" + baseName;
}

cDirectoryListing::cDirectoryListing(const std::string& searchPattern) : pattern(searchPattern)
{
    Scan();
}

void cDirectoryListing::Scan()
{
    directories.clear();
    files.clear();
    for (const plat::DirItem& item : plat::ListDirectory(pattern))
    {
        if (item.isDir)
        {
            // A link to a folder is dropped altogether; it does not end up among the files either.
            if (!item.isLink)
            {
                directories.push_back(item.name);
            }
        }
        else
        {
            files.emplace_back(item.name);
        }
    }
}

std::string GetExecutableFolder()
{
    return plat::ExecutableFolder();
}

std::string GetAppDataFolder()
{
    return plat::AppDataFolder();
}

std::string GetCurrentFolder()
{
    return plat::CurrentFolder();
}

void SetCurrentFolder(const std::string& path)
{
    plat::SetCurrentFolder(path);
}

void PushDirectory(const std::string& path)
{
    plat::PushCurrentFolder(path);
}

void PopDirectory()
{
    plat::PopCurrentFolder();
}

void RemoveFile(const std::string& name)
{
    plat::RemoveFile(name);
}

bool RenameFile(const std::string& oldName, const std::string& newName)
{
    return plat::RenameFile(oldName, newName);
}

// Works from the innermost folder outwards by recursion. For "a/b/c" with only "a" present, the
// call for "a/b" finds its parent and makes "a/b", then the outer call makes "a/b/c". A path
// without a parent part, such as "a" or "/a", ends the recursion.
void CreateDirectories(const std::string& path)
{
    if (path.empty())
    {
        return;
    }
    if (!cDirectoryListing(path).directories.empty())
    {
        return;
    }
    const DirectoryEntry entry(path);
    if (!entry.directory.empty() && cDirectoryListing(entry.directory).directories.empty())
    {
        CreateDirectories(entry.directory);
    }
    plat::MakeDirectory(path);
}

std::string CurrentTimeText()
{
    return plat::CurrentTimeText();
}
