#pragma once

// Where profile files live and how they are read and written: the user's
// folder (the setting "engine_directory"), the file stem made from a profile
// name, whole-file reads with a size cap, and saves that never leave the
// target half written.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class cMemoryStream;
class cStream;

// Neither the list file nor a profile file comes near this; anything bigger
// is not ours and is not read.
constexpr uint32_t kMaxProfileFileSize = 16u * 1024u * 1024u;

// Longest file name the file systems we run on accept.
constexpr size_t kMaxFileNameLength = 255;

// The folder of the list and profile files; empty before the settings are
// loaded.
std::string GetProfileFolder();

// The name as UTF-8, each byte written as its unsigned decimal value with no
// separators: "Ann" gives "65110110".
std::string ProfileFileStem(const std::u16string& name);

// The name whose file stem this is: the digits read back as the bytes of its
// UTF-8 text. False when no name gives the stem. A stem can be the stem of
// more than one name (the numbers have no separators); the one answered has
// the fewest control characters, which a player never types.
bool ProfileNameFromStem(const std::string& stem, std::u16string& name);

// A name can be stored when it is not empty (an empty name is what the list
// file stores for "no current profile") and its file name fits the file
// system.
bool IsStorableProfileName(const std::u16string& name);

// A name a player could have given: no control character anywhere and no
// blank at either end (the name question trims them). A file whose stem
// gives another name was not written for a player.
bool IsTypableProfileName(const std::u16string& name);

// The bytes of the stream from its position to its end. False (logged) when
// more than kMaxProfileFileSize bytes are left; `bytes` is then empty.
bool ReadRestOfStream(cStream& stream, std::vector<uint8_t>& bytes, const std::string& what);

// The path of the named profile's file; empty while there is no user folder.
std::string ProfileFilePath(const std::u16string& name);

enum class ProfileFileRead
{
    kRead,
    // Nothing of that name exists; not logged.
    kMissing,
    // Something of that name exists but could not be opened or read whole (a
    // folder, a special file, an I/O error, more than kMaxProfileFileSize
    // bytes); logged. It may hold a player's data: never write over it.
    kUnreadable,
};

// Reads a whole file; `bytes` is empty unless it was read.
ProfileFileRead ReadProfileFileBytes(const std::string& path, std::vector<uint8_t>& bytes);
// True when the file was read whole.
bool ReadWholeProfileFile(const std::string& path, std::vector<uint8_t>& bytes);

// True when anything stands at the path: a file, a folder, a link to a file.
bool ProfilePathTaken(const std::string& path);

// True when the file was deleted; failures are not logged here.
bool DeleteProfileFile(const std::string& path);

// Writes the content to "temp_file" beside the target, made fresh (whatever
// stood there, a link too, is removed, never written through), and renames
// it over the target, which the rename replaces in one step: until then the old
// target stays whole. A failed write leaves the target untouched. The result
// says whether the target now holds the content; when not, `error` says why
// in words (the caller logs it with what was not saved).
bool WriteProfileFileSafely(const std::string& targetPath, cMemoryStream& content, std::string& error);

// Tests stop a save here, after the temporary file is complete and closed
// and before the rename, to stand for a crash at that moment.
using SaveInterruptionHook = void (*)(const std::string& temporaryPath);
void SetSaveInterruptionHook(SaveInterruptionHook hook);
