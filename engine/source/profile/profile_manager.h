#pragma once

// The players of one installation: profiles by name, the current one, and
// the list file "profiles.data" in the user's folder. Names are UTF-16 and
// ordered by their code units (shorter prefix first, case-sensitive), which
// is the order of every list of names and of the list file.
//
// Operations answer failure by their result only; the callers show the
// messages.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/source/core/delegate.h"
#include "engine/source/core/singleton.h"
#include "engine/source/profile/profile.h"
#include "engine/source/profile/profile_list.h"

class cProfileManager : public cSingletonOf<cProfileManager>
{
public:
    // Makes a new, empty profile of the game's class.
    using ProfileFactory = cProfile* (*)();

    // Destroys every profile without saving any.
    ~cProfileManager() override;

    // Stores the factory and the layout version of the profile files, then
    // reads the list file.
    void Init(ProfileFactory factory, uint32_t layoutVersion);

    // A new profile, not current. False when the name is taken, empty, or
    // too long for its file name. A file found at the new profile's path is
    // never deleted: it is kept aside (logged), so the profile starts empty,
    // and when it cannot be moved the profile is not made; after a list file
    // that was not read whole the file may be a returning player's, and the
    // profile takes it up instead. The new-profile handler, when installed,
    // is called with a pointer to the name (const std::u16string*) once the
    // list file holds the profile.
    bool Create(const std::u16string& profileName);
    // Makes the named profile current and saves the list file.
    bool Select(const std::u16string& profileName);
    // False when the old name is unknown or the new one is taken (so a
    // rename to the same name fails), empty or too long. The profile's file
    // moves with it; the current profile stays current. Also false, with
    // nothing changed, when the list or the file cannot be stored under the
    // new name, or when the list was not read whole and a file stands under
    // the new name.
    bool Rename(const std::u16string& oldName, const std::u16string& newName);
    // Removes the profile and its file; a deleted current profile leaves no
    // profile current and is not saved.
    bool Delete(const std::u16string& profileName);

    // Replaces the list with the names in order; true when there is one.
    bool GetNames(std::vector<std::u16string>& list) const;
    // The profile's row filler, or the default row handler (called with the
    // row pointer) when no profile has the name.
    void ShowProfileInRow(const std::u16string& profileName, cGameObject* row);
    // Empty when none is current.
    std::u16string CurrentProfileName() const;
    // Null for an unknown name.
    cProfile* Find(const std::u16string& profileName) const;

    // Writes the list file; true when it now holds the profiles. A list file
    // that could not be read at start-up is never written over (logged).
    bool Save();
    // Reads the list file, then takes back the players whose files it lacks;
    // only Init calls it.
    void Load();

    void SetNewProfileHandler(const SharedPointer<cDelegate>& handler);
    void SetDefaultRowHandler(const SharedPointer<cDelegate>& handler);

    // The list file's path in the user folder; empty while there is none.
    static std::string GetListPath();

    // Allows the debug keys; set by the console, never saved, never read here.
    bool cheat = false;

private:
    friend class cSingletonOf<cProfileManager>;
    cProfileManager();

    void DestroyProfiles();
    // Reads the list file into `list`; false after a list of another
    // version (kept aside). A missing, unreadable or damaged list answers
    // true with what it held (logged).
    bool ReadListFile(const std::string& path, ProfileList& list, bool& missing);
    // A profile of that name whose file is expected; false without a factory.
    bool AddStoredProfile(const std::u16string& profileName);
    // When the list is lost (missing, unreadable, foreign or damaged),
    // every profile file of the user folder that it lacks and whose name a
    // player could have given comes back as that player (logged), and a
    // returning player finds their progress. A whole list is left as it is.
    void TakeBackUnlistedFiles(bool listMissing, bool listLost);
    // Gives the profile of one name the other.
    void Rekey(const std::u16string& from, const std::u16string& to);
    // A list file of another version: it and every profile file of the user
    // folder are renamed aside (name + ".version<n>"), each logged, so a
    // later build that reads them finds them whole.
    void KeepAsideAfterVersionChange(uint32_t foundVersion);

    // The list file named every profile of the folder, or there was none.
    // Otherwise a profile file of a name the list lacks may be the progress
    // of a player the list lost, and is kept.
    bool listWhole = true;
    // The list file exists but could not be read: it may name every player.
    bool listUnreadable = false;
    ProfileFactory factory = nullptr;
    uint32_t version = 0;
    // std::u16string compares unsigned 16-bit code units, shorter prefix
    // first: the order the list file keeps.
    std::map<std::u16string, std::unique_ptr<cProfile>> profiles;
    SharedPointer<cDelegate> newProfileHandler;
    SharedPointer<cDelegate> defaultRowHandler;
};
