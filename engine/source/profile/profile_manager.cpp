/*
 * Keeps the players in a map sorted by name and mirrors it to a list file, which Create, Select,
 * Rename and Delete write anew through Save. Init starts everything: Load reads the list, makes a
 * profile for each usable name and, when the list is missing or damaged, completes the map from
 * the profile files in the user folder. What Load learned stays behind in two flags: listWhole
 * decides how a file already standing under a new name is treated, and listUnreadable makes Save
 * refuse. The current profile is not held here but asked of cProfile.
 */
#include "engine/source/profile/profile_manager.h"

#include <algorithm>

#include "engine/source/core/string_utils.h"
#include "engine/source/log/log.h"
#include "engine/source/profile/profile_files.h"
#include "engine/source/profile/profile_list.h"
#include "engine/source/settings/settings.h"
#include "engine/sources/win32/streams/folders.h"
#include "engine/sources/win32/streams/stream.h"

namespace
{

// Callers take c_str() of the returned temporary inside the LOGF statement itself; a pointer kept
// beyond that statement would dangle.
std::string ForLog(const std::u16string& name)
{
    std::string text;
    WideToUtf8Into(name, text);
    return text;
}

// False (logged) when the file is still under its old name.
bool MoveProfileFile(const std::string& oldPath, const std::string& newPath)
{
    if (!ProfilePathTaken(oldPath))
    {
        // A profile without a file yet must not take up a stale file left
        // under its new name.
        RemoveFile(newPath);
        // Nothing to move counts as success, so renaming a player who has no file yet goes
        // through.
        return true;
    }
    if (!RenameFile(oldPath, newPath))
    {
        LOGF(2, "Could not rename \"%s\" to \"%s\"", oldPath.c_str(), newPath.c_str());
        return false;
    }
    return true;
}

// An empty path from KeepFileAside means failure, with the reason in error. Create gives up on
// false, while KeepAsideAfterVersionChange ignores the answer and goes on with the next file.
bool KeepAsideAndLog(const std::string& path, const std::string& tag)
{
    std::string error;
    const std::string aside = KeepFileAside(path, tag, &error);
    if (!aside.empty())
    {
        LOGF(1, "Kept \"%s\" as \"%s\"", path.c_str(), aside.c_str());
        return true;
    }
    LOGF(2, "Could not keep \"%s\" aside: %s", path.c_str(), error.c_str());
    return false;
}

} // namespace

cProfileManager::cProfileManager() = default;

cProfileManager::~cProfileManager()
{
    // Runs the profiles' destructors while the whole manager still exists. Left to member
    // destruction, the two handlers, declared after the map, would be gone first.
    DestroyProfiles();
}

void cProfileManager::Init(ProfileFactory profileFactory, uint32_t layoutVersion)
{
    // Both must be set before Load: AddStoredProfile calls the factory and ReadListFile compares
    // the version. With version still 0, a good list of version 3 would be put aside as another
    // version's.
    factory = profileFactory;
    version = layoutVersion;
    Load();
}

bool cProfileManager::Create(const std::u16string& profileName)
{
    // Everything that can be refused cheaply is refused before a profile is made or a file is
    // touched.
    if (factory == nullptr || !IsStorableProfileName(profileName) || profiles.contains(profileName))
    {
        return false;
    }
    std::unique_ptr<cProfile> profile(factory());
    if (!profile)
    {
        return false;
    }
    profile->name = profileName;
    const std::string path = profile->GetPath();
    if (!path.empty() && ProfilePathTaken(path))
    {
        if (listWhole)
        {
            // Never deleted: it may be all a player has.
            LOGF(1, "A file stands where the new profile \"%s\" is stored; it is kept aside",
                 ForLog(profileName).c_str());
            // The map has not been touched yet, so on failure the unique_ptr destroys the new
            // profile and nothing else has changed.
            if (!KeepAsideAndLog(path, "replaced"))
            {
                return false;
            }
        }
        else
        {
            LOGF(1, "The profile list was not read whole; the new profile \"%s\" takes up \"%s\"",
                 ForLog(profileName).c_str(), path.c_str());
        }
    }
    // The name was checked to be free above, so this insertion takes place and the map owns the
    // profile from here on.
    profiles.emplace(profileName, std::move(profile));
    if (newProfileHandler)
    {
        // Saved once before the handler runs and once more after it, so changes the handler makes
        // to the players reach the file too. The handler gets the address of the caller's string,
        // which it may use only during the call.
        Save();
        newProfileHandler->Invoke(reinterpret_cast<intptr_t>(&profileName));
    }
    // The result of Save is not passed on: true means that the profile exists in memory.
    Save();
    return true;
}

bool cProfileManager::Select(const std::u16string& profileName)
{
    cProfile* profile = Find(profileName);
    if (profile == nullptr)
    {
        return false;
    }
    // Must come before Save, which asks cProfile for the current name to write.
    profile->MakeCurrent();
    Save();
    return true;
}

bool cProfileManager::Rename(const std::u16string& oldName, const std::u16string& newName)
{
    auto found = profiles.find(oldName);
    if (found == profiles.end() || profiles.contains(newName) || !IsStorableProfileName(newName))
    {
        return false;
    }
    // Both paths are taken before Rekey, which changes the profile's name and invalidates the
    // iterator.
    const std::string oldPath = found->second->GetPath();
    const std::string newPath = ProfileFilePath(newName);
    if (!listWhole && !newPath.empty() && ProfilePathTaken(newPath))
    {
        LOGF(1,
             "The profile list was not read whole and \"%s\" may be a lost player's; \"%s\" is not renamed",
             newPath.c_str(), ForLog(oldName).c_str());
        return false;
    }
    // The map changes before anything is stored, because Save writes what the map holds. Each
    // later failure therefore has to swap the names back.
    Rekey(oldName, newName);
    if (oldPath.empty())
    {
        // No user folder: nothing is stored.
        Save();
        return true;
    }
    // The list goes first: when it cannot be saved, nothing on disk changed.
    if (!Save())
    {
        Rekey(newName, oldName);
        return false;
    }
    if (!MoveProfileFile(oldPath, newPath))
    {
        Rekey(newName, oldName);
        // The list on disk already holds the new name here. For a rename of "Ann" to "Bob" whose
        // file cannot be moved, the map returns to "Ann" and this second write puts "Ann" back in
        // the list, matching the unmoved file.
        Save();
        return false;
    }
    return true;
}

// Moves the map node itself, so the profile object keeps its address and pointers to it stay
// valid. The name "from" must be present, as an empty node has no key to set, and "to" must be
// free, or the insertion would fail and the profile would die with the node. Rename checks both.
void cProfileManager::Rekey(const std::u16string& from, const std::u16string& to)
{
    auto node = profiles.extract(from);
    node.key() = to;
    // The map key and the profile's own name must stay equal: Save writes keys as the names but
    // takes the current name from the profile.
    node.mapped()->name = to;
    profiles.insert(std::move(node));
}

bool cProfileManager::Delete(const std::u16string& profileName)
{
    auto found = profiles.find(profileName);
    if (found == profiles.end())
    {
        return false;
    }
    // Taken before the erase, which destroys the profile that knows its path.
    const std::string path = found->second->GetPath();
    // Destroying the current profile leaves none current, unsaved.
    profiles.erase(found);
    if (!path.empty())
    {
        RemoveFile(path);
    }
    // Comes after the erase so that neither the list of names nor the current name still mentions
    // the deleted player.
    Save();
    return true;
}

bool cProfileManager::GetNames(std::vector<std::u16string>& list) const
{
    list.clear();
    for (const auto& entry : profiles)
    {
        list.push_back(entry.first);
    }
    return !list.empty();
}

void cProfileManager::ShowProfileInRow(const std::u16string& profileName, cGameObject* row)
{
    // With neither such a profile nor a default handler, the row is left untouched.
    if (cProfile* profile = Find(profileName))
    {
        profile->ShowInRow(row);
    }
    else if (defaultRowHandler)
    {
        defaultRowHandler->Invoke(reinterpret_cast<intptr_t>(row));
    }
}

std::u16string cProfileManager::CurrentProfileName() const
{
    const cProfile* current = cProfile::GetCurrent();
    return current != nullptr ? current->name : std::u16string();
}

// The map keeps ownership. The pointer survives a Rename but not a Delete of that profile or a new
// Load.
cProfile* cProfileManager::Find(const std::u16string& profileName) const
{
    auto found = profiles.find(profileName);
    return found != profiles.end() ? found->second.get() : nullptr;
}

std::string cProfileManager::GetListPath()
{
    const std::string folder = GetProfileFolder();
    // Without the test, an empty folder would give "/profiles.data", a path at the root of the
    // drive.
    return folder.empty() ? std::string() : folder + "/profiles.data";
}

bool cProfileManager::Save()
{
    // Stays in force until the next Load. Meanwhile Rename fails, since it needs a successful
    // save, while Create, Select and Delete still work in memory and answer true.
    if (listUnreadable)
    {
        LOGF(2, "\"%s\" could not be read, so it is not written over", GetListPath().c_str());
        return false;
    }
    ProfileList list;
    list.version = version;
    // ReadListFile treats a list without a version as damaged, so one is written every time.
    list.hasVersion = true;
    GetNames(list.names);
    list.current = CurrentProfileName();
    cMemoryStream content;
    WriteProfileList(content, list);
    std::string error;
    // The list is first built whole in memory, so the file is handed its complete content in one
    // call.
    if (!WriteProfileFileSafely(GetListPath(), content, error))
    {
        LOGF(2, "the profile list was not saved: %s", error.c_str());
        return false;
    }
    return true;
}

// Does not call Save itself: players taken back from their files enter the list file with the next
// save.
void cProfileManager::Load()
{
    // Reset first, because ReadListFile changes these flags only when it meets a bad list.
    listWhole = true;
    listUnreadable = false;
    DestroyProfiles();
    const std::string path = GetListPath();
    if (path.empty())
    {
        LOGF(2, "No user folder: no profiles are read");
        return;
    }
    ProfileList list;
    bool listMissing = false;
    // False means a list of another version. It and the profile files were put aside, so there is
    // nothing to add or take back.
    if (!ReadListFile(path, list, listMissing))
    {
        return;
    }
    for (const std::u16string& profileName : list.names)
    {
        if (!IsStorableProfileName(profileName))
        {
            LOGF(1, "\"%s\" holds a profile name that is empty or too long for its file; it is skipped",
                 path.c_str());
            continue;
        }
        // A list of "Ann", "Bob", "Ann" yields two profiles. A repeated name does not by itself
        // mark the list as damaged.
        if (profiles.contains(profileName))
        {
            LOGF(1, "\"%s\" holds the profile \"%s\" twice; it is read once", path.c_str(),
                 ForLog(profileName).c_str());
            continue;
        }
        // A factory that gives no profile for one name is not tried for the remaining ones.
        if (!AddStoredProfile(profileName))
        {
            break;
        }
    }
    // Only the list names the current player; one taken back is chosen by
    // the player. The game never writes a current name it does not list.
    const bool currentListed =
        std::find(list.names.begin(), list.names.end(), list.current) != list.names.end();
    // A current name missing from the names is also taken as damage, even when the list read to
    // its end. With "Ann" and "Bob" listed but "Ane" current, unlisted profile files are taken
    // back.
    TakeBackUnlistedFiles(listMissing,
                          listMissing || !listWhole || (!list.current.empty() && !currentListed));
    // Looked up only now, because taking files back may have dropped the listed name. Find then
    // gives null and no profile is made current.
    if (cProfile* current = list.current.empty() || !currentListed ? nullptr : Find(list.current))
    {
        current->MakeCurrent();
    }
}

bool cProfileManager::ReadListFile(const std::string& path, ProfileList& list, bool& missing)
{
    missing = false;
    std::vector<uint8_t> bytes;
    switch (ReadProfileFileBytes(path, bytes))
    {
    case ProfileFileRead::kMissing:
        // The list stays empty and listWhole stays true; Load learns of this case through the
        // separate flag alone.
        missing = true;
        return true;
    case ProfileFileRead::kUnreadable:
        listWhole = false;
        // Set for this case only, since the file may be intact and merely out of reach. A foreign
        // or damaged list leaves it false and can be replaced by the next Save.
        listUnreadable = true;
        LOGF(1, "The profile list is not read; the profile files are kept");
        return true;
    case ProfileFileRead::kRead:
        break;
    }
    const ProfileListStatus status = ReadProfileList(bytes.data(), bytes.size(), list);
    if (status == ProfileListStatus::kForeign)
    {
        listWhole = false;
        // Drops whatever the parser had filled in before it found the content foreign.
        list = ProfileList();
        LOGF(1, "\"%s\" is not a profile list; no profiles are read from it", path.c_str());
        return true;
    }
    if (!list.hasVersion)
    {
        listWhole = false;
        LOGF(1, "\"%s\" ends before its version; no profiles are read from it", path.c_str());
        return true;
    }
    // Judged before truncation and trailing bytes, so a damaged list of another version is put
    // aside as well, not partly read.
    if (list.version != version)
    {
        KeepAsideAfterVersionChange(list.version);
        return false;
    }
    if (status == ProfileListStatus::kTruncated)
    {
        // The names already read are kept, and clearing the flag lets the ones behind the cut
        // return from their files.
        listWhole = false;
        LOGF(1, "\"%s\" ends early; the %u profiles before the cut are read", path.c_str(),
             static_cast<unsigned>(list.names.size()));
    }
    else if (status == ProfileListStatus::kTrailing)
    {
        listWhole = false;
        LOGF(2,
             "\"%s\" holds %u bytes after the current profile's name: its count or a name is damaged; the %u "
             "profiles counted are read and none is made current",
             path.c_str(), static_cast<unsigned>(list.trailing), static_cast<unsigned>(list.names.size()));
    }
    return true;
}

bool cProfileManager::AddStoredProfile(const std::u16string& profileName)
{
    std::unique_ptr<cProfile> profile(factory != nullptr ? factory() : nullptr);
    if (!profile)
    {
        return false;
    }
    profile->name = profileName;
    // Marks the profile as one that was stored before; Create does not make this call.
    profile->ExpectFile();
    // Callers check first that the name is free. A name already present would be left as it is,
    // and the answer would still be true.
    profiles.emplace(profileName, std::move(profile));
    return true;
}

void cProfileManager::TakeBackUnlistedFiles(bool listMissing, bool listLost)
{
    const std::string folder = GetProfileFolder();
    const std::string listPath = GetListPath();
    // Remembers which profiles came from files, so that the last pass can tell them from those the
    // list named.
    std::vector<std::u16string> takenBack;
    // Only the user folder itself; the listing's names are bare.
    const cDirectoryListing listing(folder + "/*.profile");
    for (const DirectoryEntry& file : listing.files)
    {
        std::u16string profileName;
        // The listing matches either case; the file must be the very one the
        // name is stored in.
        if (!ProfileNameFromStem(file.baseName, profileName) ||
            ProfileFilePath(profileName) != folder + "/" + file.fullName ||
            !IsTypableProfileName(profileName))
        {
            LOGF(1, "\"%s/%s\" is the profile file of no player name; it is left alone", folder.c_str(),
                 file.fullName.c_str());
            continue;
        }
        if (profiles.contains(profileName))
        {
            continue;
        }
        // A whole list names every player: a file it lacks is a leftover or
        // not the game's, and a listed player without a file is one not
        // saved yet. Only a lost or damaged list is completed from the files.
        if (!listLost)
        {
            LOGF(1,
                 "\"%s/%s\" holds the player \"%s\", whom the whole profile list \"%s\" does not name; it is "
                 "left alone",
                 folder.c_str(), file.fullName.c_str(), ForLog(profileName).c_str(), listPath.c_str());
            continue;
        }
        if (!AddStoredProfile(profileName))
        {
            continue;
        }
        takenBack.push_back(profileName);
    }
    // When no file was taken back, listed players without a file all stay, since they may simply
    // not have been saved yet.
    if (takenBack.empty())
    {
        if (listMissing)
        {
            LOGF(0, "There is no profile list \"%s\" and no profile file yet: no players", listPath.c_str());
        }
        return;
    }
    if (listMissing)
    {
        LOGF(1, "The profile list \"%s\" is missing: it is rebuilt from the %u profile files in \"%s\"",
             listPath.c_str(), static_cast<unsigned>(takenBack.size()), folder.c_str());
    }
    else
    {
        LOGF(1, "The profile list \"%s\" lacks %u players whose profile files are in \"%s\": it is rebuilt",
             listPath.c_str(), static_cast<unsigned>(takenBack.size()), folder.c_str());
    }
    for (const std::u16string& profileName : takenBack)
    {
        LOGF(1, "The player \"%s\" is taken back from \"%s\"", ForLog(profileName).c_str(),
             ProfileFilePath(profileName).c_str());
    }
    // A damaged list that lacked players: a listed name without a file is
    // most likely the damaged form of one taken back, and holds nothing.
    for (auto entry = profiles.begin(); entry != profiles.end();)
    {
        const std::string file = entry->second->GetPath();
        // Example: a damaged list names "Ane" while the folder holds the file of "Ann". "Ann" was
        // taken back, "Ane" has no file, so "Ane" goes. With a missing list every entry was taken
        // back and none is dropped.
        if (std::find(takenBack.begin(), takenBack.end(), entry->first) == takenBack.end() &&
            !ProfilePathTaken(file))
        {
            LOGF(1, "The listed player \"%s\" has no profile file \"%s\"; the damaged list's name is dropped",
                 ForLog(entry->first).c_str(), file.c_str());
            // erase returns the following entry, which is why the loop header has no step of its
            // own.
            entry = profiles.erase(entry);
        }
        else
        {
            ++entry;
        }
    }
}

void cProfileManager::KeepAsideAfterVersionChange(uint32_t foundVersion)
{
    const std::string folder = GetProfileFolder();
    if (folder.empty())
    {
        return;
    }
    LOGF(1,
         "The profile list is of version %u, not %u: it and the profiles of \"%s\" are kept aside, none is "
         "read",
         foundVersion, version, folder.c_str());
    // A list of version 3 gives the tag "version3", shared by the list and its profile files so
    // they can be recognised as belonging together.
    const std::string tag = "version" + std::to_string(foundVersion);
    // Both flags keep their good values, so the next Save starts a fresh list under the usual
    // name.
    KeepAsideAndLog(GetListPath(), tag);
    // Only the user folder itself, never a folder below it or the current
    // folder: the listing's names are bare.
    const cDirectoryListing listing(folder + "/*.profile");
    for (const DirectoryEntry& file : listing.files)
    {
        KeepAsideAndLog(folder + "/" + file.fullName, tag);
    }
}

void cProfileManager::DestroyProfiles()
{
    // A destroyed current profile leaves none current (its destructor sees
    // to that).
    profiles.clear();
}

void cProfileManager::SetNewProfileHandler(const SharedPointer<cDelegate>& handler)
{
    // An empty pointer switches the notification off, and Create then saves once instead of twice.
    newProfileHandler = handler;
}

void cProfileManager::SetDefaultRowHandler(const SharedPointer<cDelegate>& handler)
{
    // An empty pointer is allowed: rows of unknown names are then not filled.
    defaultRowHandler = handler;
}
