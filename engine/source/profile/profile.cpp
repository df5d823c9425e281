/*
 * Ties a profile to its file and keeps track of the one current profile. MakeCurrent saves the
 * outgoing profile through Deactivate and loads the new one through Activate. LoadFile leaves
 * flags that Save obeys: an unreadable file blocks the write, and a partly read one is kept aside
 * first. Troubles gather as bits until TakeUntoldTrouble hands them out.
 */
#include "engine/source/profile/profile.h"

#include <vector>

#include "engine/source/core/string_utils.h"
#include "engine/source/log/log.h"
#include "engine/source/profile/profile_files.h"
#include "engine/source/settings/settings.h"
#include "engine/sources/win32/streams/stream.h"

namespace
{

cProfile* currentProfile = nullptr;

} // namespace

cProfile::cProfile() = default;

cProfile::~cProfile()
{
    // No save happens here: the derived part is already destroyed, so WriteContent would resolve
    // to the empty base version.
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

void cProfile::WriteContent(cStream&) {}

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
    // Must be cleared before ReadContent runs, since that call may set it again through
    // MarkReadInPart.
    readInPart = false;
    if (fileUnreadable)
    {
        Meet(FileTrouble::kUnreadable);
    }
    // fileMissing doubles as a latch: repeated loads log the loss once, until a read or a save
    // succeeds.
    if (read == ProfileFileRead::kMissing && fileExpected && !fileMissing)
    {
        fileMissing = true;
        LOGF(2, "The profile file \"%s\" of %s is missing: %s starts from a new record", path.c_str(),
             NameForLog().c_str(), NameForLog().c_str());
    }
    if (read == ProfileFileRead::kRead)
    {
        fileMissing = false;
        cMemoryStream content(bytes.data(), static_cast<uint32_t>(bytes.size()));
        ReadContent(content);
    }
}

void cProfile::ReadContent(cStream&) {}

void cProfile::ShowInRow(cGameObject*) {}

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
    // Set before Activate, so that an override which asks GetCurrent during loading already finds
    // this profile.
    currentProfile = this;
    Activate();
}

std::string cProfile::GetPath() const
{
    return ProfileFilePath(name);
}

bool cProfile::Save()
{
    const std::string path = GetPath();
    // No trouble is recorded here because LoadFile met kUnreadable when it set the flag.
    if (fileUnreadable)
    {
        LOGF(2, "the profile of %s was not saved: \"%s\" could not be read, so it is not written over",
             NameForLog().c_str(), path.c_str());
        return false;
    }
    if (readInPart && !path.empty())
    {
        std::string error;
        const std::string aside = KeepFileAside(path, "partial", &error);
        // An empty answer stops the save only when it comes with an error text; without one the
        // save goes on.
        if (aside.empty() && !error.empty())
        {
            LOGF(2,
                 "the profile of %s was not saved: \"%s\" was read only in part and could not be kept aside "
                 "(%s)",
                 NameForLog().c_str(), path.c_str(), error.c_str());
            Meet(FileTrouble::kNotSaved);
            return false;
        }
        if (!aside.empty())
        {
            LOGF(1, "The profile file of %s was read only in part; it is kept as \"%s\"",
                 NameForLog().c_str(), aside.c_str());
        }
        // Left set, it would make the next Save move the newly written file aside as well.
        readInPart = false;
    }
    cMemoryStream content;
    WriteContent(content);
    std::string error;
    if (!WriteProfileFileSafely(path, content, error))
    {
        LOGF(2, "the profile of %s was not saved: %s", NameForLog().c_str(), error.c_str());
        Meet(FileTrouble::kNotSaved);
        return false;
    }
    if (fileMissing)
    {
        fileMissing = false;
        LOGF(1, "The profile of %s had no file; \"%s\" now holds a new record", NameForLog().c_str(),
             path.c_str());
    }
    return true;
}

std::string cProfile::NameForLog() const
{
    std::string text;
    WideToUtf8Into(name, text);
    return text;
}

cProfile::FileTrouble cProfile::TakeUntoldTrouble()
{
    // The list order is the order of telling. With kNotSaved and kUnreadable both met, the first
    // call gives kUnreadable, the second kNotSaved, the third kNone.
    for (FileTrouble trouble : {FileTrouble::kUnreadable, FileTrouble::kReadInPart, FileTrouble::kNotSaved})
    {
        const unsigned bit = 1u << static_cast<unsigned>(trouble);
        if ((troublesMet & bit) != 0 && (troublesTold & bit) == 0)
        {
            troublesTold |= bit;
            return trouble;
        }
    }
    return FileTrouble::kNone;
}

cProfile* cProfile::GetCurrent()
{
    return currentProfile;
}
