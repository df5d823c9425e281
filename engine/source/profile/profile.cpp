#include "engine/source/profile/profile.h"

#include <vector>

#include "engine/source/profile/profile_files.h"
#include "engine/source/core/string_utils.h"
#include "engine/sources/win32/streams/file_stream.h"
#include "engine/sources/win32/streams/folders.h"
#include "engine/sources/win32/streams/stream.h"

namespace
{

cProfile* currentProfile = nullptr;

} // namespace

cProfile::cProfile() = default;

cProfile::~cProfile()
{
    if (currentProfile == this)
    {
        currentProfile = nullptr;
    }
}

void cProfile::Activate()
{
    LoadFile();
}

void cProfile::Deactivate()
{
    Save();
}

void cProfile::WriteContent(cStream&)
{
}

void cProfile::LoadFile()
{
    const std::string path = GetPath();
    // A listing without wildcards answers whether the one file exists.
    if (path.empty() || cDirectoryListing(path).files.empty())
    {
        return;
    }
    cFileStream file(path, 3, 2, 2);
    if (file.IsOpen())
    {
        ReadContent(file);
    }
}

void cProfile::ReadContent(cStream&)
{
}

void cProfile::ShowInRow(cGameObject*)
{
}

void cProfile::MakeCurrent()
{
    if (currentProfile == this)
    {
        return;
    }
    if (currentProfile != nullptr)
    {
        currentProfile->Deactivate();
    }
    currentProfile = this;
    Activate();
}

std::string cProfile::GetPath() const
{
    const std::string folder = GetProfileFolder();
    return folder.empty() ? std::string() : folder + "/" + ProfileFileStem(name) + ".profile";
}

void cProfile::Save()
{
    cMemoryStream content;
    WriteContent(content);
    WriteProfileFileSafely(GetPath(), content);
}

cProfile* cProfile::GetCurrent()
{
    return currentProfile;
}
