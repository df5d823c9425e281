/*
 * Turns profile names into file names and back, and reads and writes the files whole. A name
 * becomes UTF-8 and then a run of decimal digits; ProfileNameFromStem undoes this by searching the
 * possible splits with StemByte and OwedAfter. Reads tell a missing file from an unreadable one,
 * so that a caller knows when it must not write. Saves fill a temporary file, sync it and rename
 * it over the target.
 */
#include "engine/source/profile/profile_files.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>

#include "engine/platform/system/files/files.h"
#include "engine/source/core/string_utils.h"
#include "engine/source/log/log.h"
#include "engine/source/settings/settings.h"
#include "engine/sources/win32/streams/file_stream.h"
#include "engine/sources/win32/streams/folders.h"

namespace
{

SaveInterruptionHook saveInterruption = nullptr;

const char* const kProfileExtension = ".profile";

// cFileStream's creation, access and sharing codes.
constexpr int kOpenExisting = 3;
constexpr int kRead = 2;

} // namespace

std::string GetProfileFolder()
{
    return cSettings::Instance()->Get("engine_directory");
}

std::string ProfileFileStem(const std::u16string& name)
{
    std::string utf8;
    WideToUtf8Into(name, utf8);
    std::string stem;
    for (char byte : utf8)
    {
        // The cast matters where char is signed: byte 0xC3 must give "195", not "-61".
        stem += std::to_string(static_cast<unsigned char>(byte));
    }
    return stem;
}

namespace
{

// The byte a stem's digits give at `at` with `length` digits, as "%i" writes
// it (no leading zero, 1 to 255); -1 when they give none.
int StemByte(const std::string& stem, size_t at, size_t length)
{
    // The length test comes first so that stem[at] is read only inside the string. Refusing '0'
    // rules out both leading zeros and the byte 0.
    if (at + length > stem.size() || stem[at] == '0')
    {
        return -1;
    }
    int value = 0;
    for (size_t index = at; index < at + length; ++index)
    {
        if (stem[index] < '0' || stem[index] > '9')
        {
            return -1;
        }
        value = value * 10 + (stem[index] - '0');
    }
    // With at most three digits the value cannot pass 999; "255" is accepted and "256" is not.
    return value <= 255 ? value : -1;
}

// UTF-8 continuation bytes still owed after `byte`, when `owed` were owed
// before it; -1 when the byte cannot stand there.
int OwedAfter(int byte, int owed)
{
    // For the bytes 0xE2 0x82 0xAC the debt goes from 0 to 2, then 1, then 0. Lead bytes from 0xF0
    // up are refused, so more than two are never owed.
    if (owed > 0)
    {
        return byte >= 0x80 && byte <= 0xBF ? owed - 1 : -1;
    }
    if (byte < 0x80)
    {
        return 0;
    }
    if (byte >= 0xC0 && byte <= 0xDF)
    {
        return 1;
    }
    if (byte >= 0xE0 && byte <= 0xEF)
    {
        return 2;
    }
    return -1;
}

} // namespace

bool ProfileNameFromStem(const std::string& stem, std::u16string& name)
{
    name.clear();
    if (stem.empty())
    {
        return false;
    }
    // cost[at][owed]: the fewest control bytes of a reading of the digits
    // from `at` on, with `owed` continuation bytes still to come.
    constexpr int kNone = INT_MAX;
    // The number of debt states, 0, 1 and 2, not the highest debt.
    constexpr size_t kMostOwed = 3;
    std::vector<std::array<int, kMostOwed>> cost(stem.size() + 1);
    for (auto& entry : cost)
    {
        entry.fill(kNone);
    }
    // The end of the digits is a valid place to stop only with nothing owed, so no reading can end
    // inside a character.
    cost[stem.size()][0] = 0;
    // Filled from the end backwards, because each entry depends on those one to three digits
    // further on. A length that runs past the end gives -1 from StemByte, so cost is not indexed
    // beyond its last entry.
    for (size_t at = stem.size(); at-- > 0;)
    {
        for (size_t owed = 0; owed < kMostOwed; ++owed)
        {
            for (size_t length = 1; length <= 3; ++length)
            {
                const int byte = StemByte(stem, at, length);
                const int next = byte < 0 ? -1 : OwedAfter(byte, static_cast<int>(owed));
                if (next < 0 || cost[at + length][static_cast<size_t>(next)] == kNone)
                {
                    continue;
                }
                // For "65110110" the reading 65, 110, 110 costs 0, while 6, 5, 110, 110 costs 2
                // because 6 and 5 are control bytes.
                const int total = cost[at + length][static_cast<size_t>(next)] + (byte < 0x20 ? 1 : 0);
                cost[at][owed] = std::min(cost[at][owed], total);
            }
        }
    }
    if (cost[0][0] == kNone)
    {
        return false;
    }
    std::string utf8;
    size_t at = 0;
    int owed = 0;
    while (at < stem.size())
    {
        const size_t before = at;
        // Walks the table forwards, taking a number whose cost plus the rest equals the minimum
        // stored here. Longer numbers are tried first and so win ties. In "65110110", 651 is too
        // large, so 65 is taken, then 110 twice.
        for (size_t length = 3; length >= 1 && at == before; --length)
        {
            const int byte = StemByte(stem, at, length);
            const int next = byte < 0 ? -1 : OwedAfter(byte, owed);
            if (next >= 0 && cost[at + length][static_cast<size_t>(next)] != kNone &&
                cost[at + length][static_cast<size_t>(next)] + (byte < 0x20 ? 1 : 0) ==
                    cost[at][static_cast<size_t>(owed)])
            {
                utf8 += static_cast<char>(byte);
                at += length;
                owed = next;
            }
        }
        if (at == before)
        {
            return false;
        }
    }
    // Only a name that gives the stem back owns the file.
    const std::u16string decoded = Utf8ToWide(utf8);
    // OwedAfter checks only byte ranges, so an overlong pair such as 193 129 gets this far;
    // encoding the result again decides whether it stands for a name.
    if (!IsStorableProfileName(decoded) || ProfileFileStem(decoded) != stem)
    {
        return false;
    }
    name = decoded;
    return true;
}

bool IsStorableProfileName(const std::u16string& name)
{
    if (name.empty())
    {
        return false;
    }
    // Each code unit gives at most three UTF-8 bytes of at most three digits.
    if (name.size() > kMaxFileNameLength)
    {
        return false;
    }
    // The extension takes 8 of the 255 characters, leaving 247 digits: 123 letters "A" (246
    // digits) fit, 124 (248) do not.
    return ProfileFileStem(name).size() + std::char_traits<char>::length(kProfileExtension) <=
           kMaxFileNameLength;
}

bool IsTypableProfileName(const std::u16string& name)
{
    // The empty test must come first, as front and back need a character. A space counts as blank
    // only at the ends: "Ann Lee" passes, "Ann " does not.
    if (name.empty() || static_cast<uint16_t>(name.front()) <= 32 || static_cast<uint16_t>(name.back()) <= 32)
    {
        return false;
    }
    return std::none_of(name.begin(), name.end(),
                        [](char16_t unit) { return static_cast<uint16_t>(unit) < 32 || unit == u'\x7f'; });
}

bool ReadRestOfStream(cStream& stream, std::vector<uint8_t>& bytes, const std::string& what)
{
    bytes.clear();
    const uint32_t size = stream.GetSize();
    const uint32_t position = stream.Seek(0, 1);
    // Guards the unsigned subtraction, which would wrap to a huge count if the position lay past
    // the end.
    const uint32_t left = size > position ? size - position : 0;
    if (left > kMaxProfileFileSize)
    {
        LOGF(2, "%s holds %u bytes, more than a profile file can; it is not read", what.c_str(), left);
        return false;
    }
    bytes.resize(left);
    const uint32_t got = left != 0 ? stream.Read(bytes.data(), left) : 0;
    // A short read is still a success here and keeps the bytes that came, unlike
    // ReadProfileFileBytes, which refuses it.
    bytes.resize(got);
    return true;
}

std::string ProfileFilePath(const std::u16string& name)
{
    const std::string folder = GetProfileFolder();
    return folder.empty() ? std::string() : folder + "/" + ProfileFileStem(name) + kProfileExtension;
}

ProfileFileRead ReadProfileFileBytes(const std::string& path, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    cWin32File file;
    int error = 0;
    if (!file.Open(path, kOpenExisting, kRead, kRead, error))
    {
        // Only ENOENT means missing. Any other open error counts as unreadable, which keeps
        // cProfile::Save from replacing the file.
        if (error == ENOENT)
        {
            return ProfileFileRead::kMissing;
        }
        LOGF(2, "\"%s\" exists but cannot be read (error %d); it is kept as it is", path.c_str(), error);
        return ProfileFileRead::kUnreadable;
    }
    const uint32_t size = file.GetSize();
    if (size > kMaxProfileFileSize)
    {
        LOGF(2, "\"%s\" holds %u bytes, more than a profile file can; it cannot be read and is kept as it is",
             path.c_str(), size);
        return ProfileFileRead::kUnreadable;
    }
    bytes.resize(size);
    uint32_t got = 0;
    // An empty file skips the read and counts as kRead with no bytes.
    if (size != 0 && (!file.Read(bytes.data(), size, got) || got != size))
    {
        bytes.clear();
        LOGF(2,
             "\"%s\" exists but cannot be read (an error or a short read after %u of %u bytes); it is kept "
             "as it is",
             path.c_str(), got, size);
        return ProfileFileRead::kUnreadable;
    }
    return ProfileFileRead::kRead;
}

bool ReadWholeProfileFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    return ReadProfileFileBytes(path, bytes) == ProfileFileRead::kRead;
}

bool ProfilePathTaken(const std::string& path)
{
    // A listing without wildcards lists the one entry of that name.
    const cDirectoryListing listing(path);
    return !listing.files.empty() || !listing.directories.empty();
}

bool DeleteProfileFile(const std::string& path)
{
    return plat::RemoveFile(path);
}

bool WriteProfileFileSafely(const std::string& targetPath, cMemoryStream& content, std::string& error)
{
    error.clear();
    const std::string folder = DirectoryEntry(targetPath).directory;
    if (folder.empty())
    {
        error = "there is no user folder to save \"" + targetPath + "\" in";
        return false;
    }
    // Placed in the target's own folder because a rename cannot replace a file in one step across
    // file systems. The name is fixed, so saves in one folder must run one after another.
    const std::string temporaryPath = folder + "/temp_file";
    {
        cWin32File file;
        int openError = 0;
        if (!file.CreateFresh(temporaryPath, openError))
        {
            error = "\"" + temporaryPath + "\" could not be created: " + std::strerror(openError);
            return false;
        }
        const uint32_t size = content.GetSize();
        uint32_t written = 0;
        // Cleared so that a nonzero value afterwards comes from this write or sync; zero then
        // selects the "fewer bytes" wording.
        errno = 0;
        // Sync is part of success: renaming before the data is on disk could let a crash leave the
        // target's name on incomplete content.
        const bool whole =
            (size == 0 || (file.Write(content.GetData(), size, written) && written == size)) && file.Sync();
        const int writeError = errno;
        if (!whole)
        {
            // A short temporary file must never replace a whole target.
            error = "\"" + temporaryPath + "\" could not be written whole (" +
                    (writeError != 0 ? std::strerror(writeError) : "the disk took fewer bytes") + "); \"" +
                    targetPath + "\" is kept as it was";
            RemoveFile(temporaryPath);
            return false;
        }
    }
    if (saveInterruption != nullptr)
    {
        saveInterruption(temporaryPath);
    }
    // After a failed rename the temporary file stays behind, and the next save's CreateFresh
    // replaces it.
    if (!RenameFile(temporaryPath, targetPath))
    {
        error = "\"" + temporaryPath + "\" could not be renamed to \"" + targetPath +
                "\": " + std::strerror(errno);
        return false;
    }
    return true;
}

void SetSaveInterruptionHook(SaveInterruptionHook hook)
{
    saveInterruption = hook;
}
