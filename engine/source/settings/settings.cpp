/*
 * Keeps named text settings and moves them between a property table and an XML file in the user's
 * own folder. Load needs "short_name" to be set first; it builds the paths, reads the file over
 * the defaults and records in fileState how that went. Save acts on that state: an unreadable file
 * blocks it, a damaged one is moved aside by KeepFileAside, and otherwise the declared names are
 * written to a temporary file that is renamed into place. A file that Load cannot use or finds cut
 * short is described in loadProblem, which ReportLoadProblems logs later.
 */
#include "engine/source/settings/settings.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "engine/source/log/log.h"
#include "engine/source/xml/xml.h"
#include "engine/source/xml/xml_break.h"
#include "engine/sources/win32/streams/file_stream.h"
#include "engine/sources/win32/streams/folders.h"
#include "engine/sources/win32/streams/stream.h"

const char* const cSettings::kApplicationFolder = "Quendal's games";

namespace
{

// Set by the program itself; a settings file must not redirect where logs,
// crash dumps and profiles go, nor rename the files.
bool IsReservedSetting(const std::string& name)
{
    return name == "short_name" || name == "log_directory" || name == "engine_directory";
}

// A file, a folder or a link to a file stands at the path.
bool PathTaken(const std::string& path)
{
    const cDirectoryListing listing(path);
    return !listing.files.empty() || !listing.directories.empty();
}

} // namespace

bool IsValidShortName(const std::string& name)
{
    if (name.empty())
    {
        return false;
    }
    // The name becomes both a folder and a file name, so dots and slashes are refused: ".." or
    // "a/b" would lead out of the intended folder. Spelled-out ranges keep the answer independent
    // of the locale.
    return std::all_of(name.begin(), name.end(),
                       [](char c)
                       {
                           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                  (c >= '0' && c <= '9') || c == '_' || c == '-';
                       });
}

cSettings::cSettings()
{
    // Defaults that Load may overwrite. They are not declared saved here, so Save writes them only
    // if an owner declares them.
    properties.Set("music_volume", "1.0");
    properties.Set("sound_volume", "1.0");
}

cSettings::~cSettings() = default;

void cSettings::Set(const std::string& name, const std::string& text)
{
    properties.Set(name, text);
}

std::string cSettings::Get(const std::string& name)
{
    return properties.Get(name);
}

void cSettings::DeclareSaved(const std::string& name)
{
    if (std::find(savedKeys.begin(), savedKeys.end(), name) == savedKeys.end())
    {
        savedKeys.push_back(name);
    }
}

void cSettings::DeclareSaved(const std::string& name, int* member)
{
    // A repeated name is not listed twice, but the binding below is made on every call.
    DeclareSaved(name);
    properties.BindInt(name, member);
}

void cSettings::DeclareSaved(const std::string& name, bool* member)
{
    DeclareSaved(name);
    properties.BindBool(name, member);
}

void cSettings::DeclareSaved(const std::string& name, float* member)
{
    DeclareSaved(name);
    properties.BindFloat(name, member);
}

void cSettings::Load()
{
    const std::string shortName = Get("short_name");
    // Both early returns come before settingsPath is built, so after a first Load that fails here
    // Save refuses to write.
    if (!IsValidShortName(shortName))
    {
        LOGF(2, "Invalid short name: '%s'", shortName.c_str());
        return;
    }
    const std::string appData = GetAppDataFolder();
    if (appData.empty())
    {
        LOGF(2, "No user data folder");
        return;
    }
    // With the short name "demo" the folder ends in "/demo" and the file in "/demo/demo.xml".
    userFolder = appData + "/" + kApplicationFolder + "/" + shortName;
    CreateDirectories(userFolder);
    settingsPath = userFolder + "/" + shortName + ".xml";
    Set("log_directory", userFolder);
    Set("engine_directory", userFolder);

    // Reset so that a repeated Load does not inherit the verdict on an earlier read. Values
    // already in the table are not reset.
    fileState = FileState::kFine;
    loadProblem.clear();
    std::vector<char> bytes;
    {
        cWin32File file;
        int error = 0;
        if (!file.Open(settingsPath, 3, 2, 2, error))
        {
            // A missing file leaves the state at kFine, so the first Save may create it. Any other
            // error means there may be settings that a save would destroy.
            if (error == ENOENT)
            {
                // A first start: nothing went wrong.
                LOGF(0, "No settings file yet (%s): the defaults are used", settingsPath.c_str());
            }
            else
            {
                fileState = FileState::kUnreadable;
                loadProblem = "The settings file \"" + settingsPath + "\" cannot be read (" +
                              std::strerror(error) + "): the defaults are used and it is not written over";
            }
            return;
        }
        bytes.resize(file.GetSize());
        uint32_t got = 0;
        // A short read counts as a failure: 100 bytes out of 400 must not be parsed as if they
        // were the whole file and later saved over it. An empty file skips the read, since there
        // is nothing to fetch.
        if (!bytes.empty() &&
            (!file.Read(bytes.data(), static_cast<uint32_t>(bytes.size()), got) || got != bytes.size()))
        {
            fileState = FileState::kUnreadable;
            loadProblem = "The settings file \"" + settingsPath + "\" cannot be read (" +
                          std::strerror(errno) + "): the defaults are used and it is not written over";
            return;
        }
    }
    cMemoryStream content(bytes.data(), static_cast<uint32_t>(bytes.size()));
    cXmlDocument document;
    const bool parsed = document.Load(content);
    const cXmlNode* config = parsed ? document.GetRoot().FindByPath("config") : nullptr;
    // Reached when the text does not parse, or when it parses but has no "config" below the root.
    // An empty file keeps the state kFine, so Save replaces it without setting a copy aside.
    if (config == nullptr)
    {
        if (bytes.empty())
        {
            // Nothing to lose.
            return;
        }
        fileState = FileState::kDamaged;
        loadProblem = "The settings file \"" + settingsPath + "\" ";
        loadProblem += parsed ? std::string("holds no \"config\" element")
                              : "does not parse (it breaks on line " +
                                    std::to_string(XmlBreakLine(bytes.data(), bytes.size())) + ")";
        loadProblem += ": the defaults are used and it is kept aside when the settings are saved";
        return;
    }
    // The state stays kFine here, so the settings read so far are used and the next Save replaces
    // the file directly.
    if (document.EndedEarly())
    {
        loadProblem = "The settings file \"" + settingsPath + "\" ends early (cut short on line " +
                      std::to_string(XmlLastLine(bytes.data(), bytes.size())) +
                      "): the settings before the cut are read, the others keep their defaults";
    }
    for (const cXmlNode* item = config->firstChild; item != nullptr; item = item->next)
    {
        const cXmlNode* value = item->FindAttribute("value");
        const cXmlNode* id = item->FindAttribute("id");
        if (value == nullptr || id == nullptr)
        {
            continue;
        }
        if (IsReservedSetting(id->value))
        {
            LOGF(1, "The setting '%s' is not read from the settings file", id->value.c_str());
            continue;
        }
        // The id need not be declared saved. An undeclared one enters the table, but Save writes
        // only savedKeys, so it is gone from the file after the next save. When an id is repeated,
        // the later item wins.
        Set(id->value, value->value);
    }
}

void cSettings::ReportLoadProblems()
{
    if (!loadProblem.empty())
    {
        // The text contains a path, so it is passed as an argument; a percent sign in it would be
        // taken for a conversion if it were the format.
        LOGF(2, "%s", loadProblem.c_str());
    }
}

bool cSettings::Save()
{
    if (settingsPath.empty())
    {
        LOGF(2, "Settings not saved: they were never loaded");
        return false;
    }
    // Nothing in Save clears this state; only another Load can.
    if (fileState == FileState::kUnreadable)
    {
        LOGF(2, "Settings not saved: \"%s\" could not be read, so it is not written over",
             settingsPath.c_str());
        return false;
    }
    if (fileState == FileState::kDamaged)
    {
        std::string error;
        const std::string aside = KeepFileAside(settingsPath, "damaged", &error);
        // An empty name has two meanings. With an error text the move failed and saving now would
        // destroy the damaged file; without one, nothing stands at the path any more and the save
        // can go on.
        if (aside.empty() && !error.empty())
        {
            LOGF(2, "Settings not saved: the damaged \"%s\" could not be kept aside (%s)",
                 settingsPath.c_str(), error.c_str());
            return false;
        }
        if (!aside.empty())
        {
            LOGF(1, "The damaged settings file is kept as \"%s\"", aside.c_str());
        }
        // Cleared so that the next Save does not move the good file written below aside as
        // damaged.
        fileState = FileState::kFine;
    }
    cXmlDocument document("config");
    // Load looks for "config" below the root, so this inner element is required; without it the
    // saved file would be judged damaged.
    cXmlNode* inner = document.GetRoot().AddByPath("config");
    for (const std::string& name : savedKeys)
    {
        // A name declared but never set gets an empty text, so that every declared name has an
        // entry in the table and an item in the file.
        if (properties.Find(name) == nullptr)
        {
            properties.Set(name, std::string());
        }
        cXmlNode* item = inner->AddByPath("item");
        item->AddAttribute("id")->value = name;
        item->AddAttribute("value")->value = properties.Get(name);
    }

    cMemoryStream content;
    document.Save(content);
    // Written beside the old file, then renamed over it in one step.
    const std::string temporaryPath = settingsPath + ".tmp";
    std::string problem;
    bool made = false;
    {
        // The content is written in full and synced before the rename, since a crash could
        // otherwise leave incomplete data under the real name. The block also ends the file
        // object's life before the file is renamed or removed.
        cWin32File file;
        int error = 0;
        uint32_t written = 0;
        made = file.CreateFresh(temporaryPath, error);
        if (!made)
        {
            problem = "\"" + temporaryPath + "\" cannot be made (" + std::strerror(error) + ")";
        }
        else if (!file.Write(content.GetData(), content.GetSize(), written) || written != content.GetSize() ||
                 !file.Sync())
        {
            problem = "\"" + temporaryPath + "\" cannot be written (" + std::strerror(errno) + ")";
        }
    }
    if (problem.empty() && !RenameFile(temporaryPath, settingsPath))
    {
        problem = "\"" + temporaryPath + "\" cannot replace \"" + settingsPath + "\" (" +
                  std::strerror(errno) + ")";
    }
    if (!problem.empty())
    {
        // Removed only if this call made it; when CreateFresh failed, whatever stands at that path
        // is not ours to delete.
        if (made)
        {
            RemoveFile(temporaryPath);
        }
        LOGF(2, "Settings not saved: %s", problem.c_str());
        return false;
    }
    return true;
}

std::string KeepFileAside(const std::string& path, const std::string& tag, std::string* error)
{
    if (PathTaken(path))
    {
        for (int number = 0; number < 1000; ++number)
        {
            // For "a.xml" and the tag "damaged" the names tried are "a.xml.damaged",
            // "a.xml.damaged1" and so on up to "a.xml.damaged999".
            std::string aside = path + "." + tag + (number == 0 ? std::string() : std::to_string(number));
            if (PathTaken(aside))
            {
                continue;
            }
            // A failed rename ends the search at once with its reason; only a taken name leads on
            // to the next number.
            if (RenameFile(path, aside))
            {
                return aside;
            }
            if (error != nullptr)
            {
                *error = std::strerror(errno);
            }
            return std::string();
        }
        if (error != nullptr)
        {
            *error = "every name beside it is taken";
        }
    }
    // When nothing stands at the path, `error` is left untouched, so a caller who wants to tell
    // this from a failure must pass in an empty string, as Save does.
    return std::string();
}
