/*
 * Checks path splitting, wildcard listings, nested folder creation, the current-folder stack, and
 * renaming and removal. The path table works on strings alone; the other tests each build a
 * TempFolder and compare results with what is really on disk. The current folder belongs to the
 * whole process, so a test that moves it has to go back before it ends.
 */
#include "engine/sources/win32/streams/folders.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

TEST(DirectoryEntry, SplitsPaths)
{
    struct Case
    {
        const char* path;
        const char* directory;
        const char* baseName;
        const char* extension;
        const char* pathWithoutExtension;
    };
    // The extension is what follows the last dot of the name, in lower case; a dot in a folder
    // name does not count. The path without extension is directory, slash and base name, so an
    // empty directory leaves a leading slash: "readme" gives "/readme".
    const Case cases[] = {
        {"data/gfx/Tree.PNG", "data/gfx", "Tree", "png", "data/gfx/Tree"},
        {"readme", "", "readme", "", "/readme"},
        {"archive.tar.GZ", "", "archive.tar", "gz", "/archive.tar"},
        {"some.folder/file", "some.folder", "file", "", "some.folder/file"},
        {"data/.hidden", "data", "", "hidden", "data/"},
        {"data/", "data", "", "", "data/"},
        {"/abs/x.Txt", "/abs", "x", "txt", "/abs/x"},
    };
    for (const Case& c : cases)
    {
        const DirectoryEntry entry(c.path);
        EXPECT_EQ(entry.fullName, c.path);
        EXPECT_EQ(entry.directory, c.directory) << c.path;
        EXPECT_EQ(entry.baseName, c.baseName) << c.path;
        EXPECT_EQ(entry.extension, c.extension) << c.path;
        EXPECT_EQ(entry.pathWithoutExtension, c.pathWithoutExtension) << c.path;
    }
}

TEST(DirectoryListing, SplitsFoldersFromFilesInByteOrder)
{
    TempFolder folder;
    for (const char* name : {"b.png", "Hero.PNG", "readme", "notes.txt"})
    {
        WriteWholeFile(folder / name, "x");
    }
    std::filesystem::create_directory(folder / "sub");
    std::filesystem::create_directory(folder / "Art");
    // The link points at the folder that holds it, so following it would lead round in a circle.
    std::filesystem::create_directory_symlink(folder.path, folder / "loop");

    cDirectoryListing all(folder / "*.*");
    EXPECT_EQ(all.pattern, folder / "*.*");
    EXPECT_EQ(all.directories, (std::vector<std::string>{"Art", "sub"})); // the link is left out
    std::vector<std::string> names;
    for (const DirectoryEntry& entry : all.files)
    {
        names.push_back(entry.fullName);
    }
    // Upper case sorts before lower in byte order, so "Hero.PNG" precedes "b.png". The pattern
    // "*.*" also takes "readme", which has no dot.
    EXPECT_EQ(names, (std::vector<std::string>{"Hero.PNG", "b.png", "notes.txt", "readme"}));
    EXPECT_EQ(all.files[0].extension, "png");

    // The pattern ignores case, so it finds "Hero.PNG" as well as "b.png".
    cDirectoryListing images(folder / "*.png");
    ASSERT_EQ(images.files.size(), 2u);
    EXPECT_EQ(images.files[0].baseName, "Hero");

    // Without wildcards: the one entry of that name, which tests existence.
    EXPECT_EQ(cDirectoryListing(folder / "sub").directories.size(), 1u);
    EXPECT_EQ(cDirectoryListing(folder / "readme").files.size(), 1u);
    cDirectoryListing none(folder / "nothing");
    EXPECT_TRUE(none.directories.empty());
    EXPECT_TRUE(none.files.empty());

    // Scan lists again from scratch.
    WriteWholeFile(folder / "c.png", "x");
    // The listing already holds two files; adding to them instead of starting over would give
    // five, not three.
    images.Scan();
    EXPECT_EQ(images.files.size(), 3u);
}

TEST(Folders, CreateDirectoriesMakesEveryMissingLevel)
{
    TempFolder folder;
    // One level exists beforehand, so creation has to carry on past it to b, c and d.
    std::filesystem::create_directory(folder / "a");
    CreateDirectories(folder / "a/b/c/d");
    EXPECT_TRUE(std::filesystem::is_directory(folder / "a/b/c/d"));
    CreateDirectories(folder / "a/b/c/d"); // already there: nothing happens
    CreateDirectories("");

    ScopedCurrentFolder current(folder.path);
    CreateDirectories("x/y");
    EXPECT_TRUE(std::filesystem::is_directory(folder / "x/y"));
}

TEST(Folders, CurrentFolderStack)
{
    TempFolder folder;
    std::filesystem::create_directory(folder / "inner");
    const std::string start = GetCurrentFolder();
    PopDirectory(); // empty: changes nothing
    EXPECT_EQ(GetCurrentFolder(), start);

    PushDirectory(folder.path);
    // The expected path has its links resolved, because the temporary folder may itself be reached
    // through one.
    EXPECT_EQ(GetCurrentFolder(), std::filesystem::canonical(folder.path).string());
    // A relative name is taken from the folder pushed just before. The two pops below undo both
    // pushes.
    PushDirectory("inner");
    EXPECT_EQ(GetCurrentFolder(), std::filesystem::canonical(folder / "inner").string());
    PopDirectory();
    PopDirectory();
    EXPECT_EQ(GetCurrentFolder(), start);

    SetCurrentFolder(folder.path);
    EXPECT_EQ(GetCurrentFolder(), std::filesystem::canonical(folder.path).string());
    // Leaves the temporary folder, so that later tests in this process start where this one did.
    SetCurrentFolder(start);
}

TEST(Folders, RemoveAndRename)
{
    TempFolder folder;
    WriteWholeFile(folder / "from", "1");
    WriteWholeFile(folder / "to", "2");
    // The target exists already and is replaced, hence the content "1". The same call fails the
    // second time because its source is gone.
    EXPECT_TRUE(RenameFile(folder / "from", folder / "to"));
    EXPECT_EQ(ReadWholeFile(folder / "to"), "1");
    EXPECT_FALSE(RenameFile(folder / "from", folder / "to"));
    RemoveFile(folder / "to");
    EXPECT_FALSE(FileExists(folder / "to"));
    RemoveFile(folder / "to"); // silent

    EXPECT_EQ(CurrentTimeText().size(), 25u);
    EXPECT_FALSE(GetExecutableFolder().empty());
}
