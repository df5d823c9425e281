#include "engine/source/profile/profile.h"

#include <vector>

#include "engine/source/log/log.h"
#include "engine/source/profile/profile_files.h"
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
    if (path.empty())
    {
        return;
    }
    std::vector<uint8_t> bytes;
    const ProfileFileRead read = ReadProfileFileBytes(path, bytes);
    fileUnreadable = read == ProfileFileRead::kUnreadable;
    if (read == ProfileFileRead::kRead)
    {
        cMemoryStream content(bytes.data(), static_cast<uint32_t>(bytes.size()));
        ReadContent(content);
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
    return ProfileFilePath(name);
}

void cProfile::Save()
{
    if (fileUnreadable)
    {
        LOGF(2, "\"%s\" could not be read, so it is not written over", GetPath().c_str());
        return;
    }
    cMemoryStream content;
    WriteContent(content);
    WriteProfileFileSafely(GetPath(), content);
}

cProfile* cProfile::GetCurrent()
{
    return currentProfile;
}
