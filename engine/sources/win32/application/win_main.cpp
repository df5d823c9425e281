#include "engine/sources/win32/application/win_main.h"

#include "engine/sources/win32/streams/folders.h"

namespace
{

// A file or a folder of exactly that name in the current folder.
bool EntryExists(const std::string& name)
{
    const cDirectoryListing listing(name);
    return !listing.directories.empty() || !listing.files.empty();
}

} // namespace

AppStartInfo MakeAppStartInfo(int argc, char** argv)
{
    AppStartInfo info;
    for (int i = 1; i < argc; ++i)
    {
        if (i > 1)
        {
            info.commandLine += ' ';
        }
        info.commandLine += argv[i];
    }
    info.parentWindow = nullptr;
    info.singleInstance = true;
    return info;
}

void ChooseStartFolder()
{
    if (!EntryExists("data") && !EntryExists("resources.dat"))
    {
        SetCurrentFolder(GetExecutableFolder());
    }
}

int WinMain(int argc, char** argv, GameMainFunction gameMain)
{
    // Several monitors call for nothing here: there is no desktop composition
    // to switch off.
    AppStartInfo info = MakeAppStartInfo(argc, argv);
    ChooseStartFolder();
    return gameMain != nullptr ? gameMain(info) : 0;
}
