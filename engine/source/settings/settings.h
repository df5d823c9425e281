#pragma once

// The program's named settings: text values in a property table that owners
// bind to their own members, the names that are saved, and the user's folder
// that holds the settings file <short_name>.xml:
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <config>
//   	<config>
//   		<item id="video.x" value="0"/>
//   		...
//   	</config>
//   </config>

#include <string>
#include <vector>

#include "engine/source/core/property_table.h"
#include "engine/source/core/singleton.h"

class cSettings : public cSingletonOf<cSettings>
{
public:
    ~cSettings() override;

    // The folder under the user's data folder that holds each program's own.
    static const char* const kApplicationFolder;

    // Sets a setting from text; a new name becomes plain text.
    void Set(const std::string& name, const std::string& text);
    // The current text of a setting ("" for an unknown name).
    std::string Get(const std::string& name);

    // The table, for owners that bind settings to their members.
    cPropertyTable& GetProperties() { return properties; }

    // Declares a setting saved: its name joins the saved list (once, in
    // declaration order, which is the order of the file). The forms with a
    // member also bind the name to it.
    void DeclareSaved(const std::string& name);
    void DeclareSaved(const std::string& name, int* member);
    void DeclareSaved(const std::string& name, bool* member);
    void DeclareSaved(const std::string& name, float* member);

    const std::vector<std::string>& GetSavedKeys() const { return savedKeys; }

    // Builds and creates the user folder, sets "log_directory" and
    // "engine_directory" to it, and reads the settings file when there is
    // one. "short_name" must be set before, to letters, digits, "_" and "-".
    // A file that exists but cannot be opened, or does not parse, keeps the
    // defaults; its record is kept for ReportLoadProblems, since the log
    // file is not open yet.
    void Load();
    // Logs what Load found wrong with the settings file once the log is
    // open; nothing when the file was fine.
    void ReportLoadProblems();
    // Writes the saved settings to a temporary file beside the settings file
    // and renames it over the old one, so a failed save leaves the old file
    // whole. A file that did not parse is first moved aside (logged); one
    // that could not be opened is never written over. False (and logged)
    // when it failed.
    bool Save();

    const std::string& GetUserFolder() const { return userFolder; }

    const std::string& GetSettingsPath() const { return settingsPath; }

private:
    friend class cSingletonOf<cSettings>;
    cSettings();

    cPropertyTable properties;
    std::vector<std::string> savedKeys;
    std::string userFolder;
    std::string settingsPath;

    enum class FileState
    {
        kFine,
        // Does not parse, or holds no settings: moved aside before a save.
        kDamaged,
        // Exists but cannot be opened or read: never written over.
        kUnreadable,
    };
    FileState fileState = FileState::kFine;
    std::string loadProblem;
};

// Moves the file at `path` to a free name beside it: path + "." + tag, or
// with a number after the tag when that is taken. Answers the new name, or
// empty when nothing stands at the path or it could not be moved (the
// reason is then in `error`).
std::string KeepFileAside(const std::string& path, const std::string& tag, std::string* error = nullptr);

// Whether a short name is usable in file names: one or more letters, digits,
// "_" or "-".
bool IsValidShortName(const std::string& name);
