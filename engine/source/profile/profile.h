#pragma once

// A stored player profile: a name and a file of its own. The engine knows
// nothing of what a profile holds; the game derives its progress record from
// this class and fills in the content operations.

#include <string>

class cGameObject;
class cStream;

class cProfile
{
public:
    cProfile();
    // Destroying the current profile leaves none current.
    virtual ~cProfile();
    cProfile(const cProfile&) = delete;
    cProfile& operator=(const cProfile&) = delete;

    // Called when the profile becomes current: loads the profile file.
    virtual void Activate();
    // Called when another profile becomes current: saves the profile file.
    virtual void Deactivate();
    // The profile file's whole content; the base has none.
    virtual void WriteContent(cStream& stream);
    // Reads the profile file when it exists and calls ReadContent with its
    // bytes; a missing file leaves the profile as it is. So does a file that
    // exists but cannot be read (logged), and Save then leaves that file
    // alone until a later read succeeds.
    virtual void LoadFile();
    virtual void ReadContent(cStream& stream);
    // Fills one row of the profile list.
    virtual void ShowInRow(cGameObject* row);

    // The current profile is deactivated, then this one activated; nothing
    // happens when this one is current already.
    void MakeCurrent();
    // The user folder, "/", the stem of the name, ".profile"; empty while
    // there is no user folder.
    std::string GetPath() const;
    // Writes the profile file through a temporary file; nothing when the
    // last read found a file it could not read (logged). A file that was
    // read only in part is first moved aside (logged with its new name).
    // A failed save is logged as "the profile of <name> was not saved: "
    // and the reason; the answer says whether the file now holds the record.
    bool Save();

    // Null when no profile is current.
    static cProfile* GetCurrent();

    // What went wrong with the profile file that the player should hear of
    // on the screen, not only in the log.
    enum class FileTrouble
    {
        kNone,
        kUnreadable,
        kReadInPart,
        kNotSaved,
    };
    // The first trouble met and not told yet, now counted as told; each
    // kind is told once in a run.
    FileTrouble TakeUntoldTrouble();

    // The profile list names this profile, so its file should exist: a
    // missing one is reported (once) rather than taken for a new player's.
    void ExpectFile() { fileExpected = true; }

    std::u16string name;

protected:
    // ReadContent calls it when the file ended early or held a damaged
    // field: the record lacks part of what the file holds.
    void MarkReadInPart()
    {
        readInPart = true;
        Meet(FileTrouble::kReadInPart);
    }

    // The name as UTF-8, for records.
    std::string NameForLog() const;

private:
    void Meet(FileTrouble trouble) { troublesMet |= 1u << static_cast<unsigned>(trouble); }

    unsigned troublesMet = 0;
    unsigned troublesTold = 0;
    // The record may lack what that file holds.
    bool fileUnreadable = false;
    bool readInPart = false;
    bool fileExpected = false;
    // The expected file was missing and the record is the new player's one.
    bool fileMissing = false;
};
