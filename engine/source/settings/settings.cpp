#include "engine/source/settings/settings.h"

#include <algorithm>

#include "engine/source/log/log.h"
#include "engine/source/xml/xml.h"
#include "engine/sources/win32/streams/file_stream.h"
#include "engine/sources/win32/streams/folders.h"

const char* const cSettings::kApplicationFolder = "Quendal's games";

namespace
{

// Set by the program itself; a settings file must not redirect where logs,
// crash dumps and profiles go, nor rename the files.
bool IsReservedSetting(const std::string& name)
{
    return name == "short_name" || name == "log_directory" || name == "engine_directory";
}

} // namespace

bool IsValidShortName(const std::string& name)
{
    if (name.empty())
    {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

cSettings::cSettings()
{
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
    userFolder = appData + "/" + kApplicationFolder + "/" + shortName;
    CreateDirectories(userFolder);
    settingsPath = userFolder + "/" + shortName + ".xml";
    Set("log_directory", userFolder);
    Set("engine_directory", userFolder);

    cFileStream file(settingsPath, 3, 2, 2);
    if (!file.IsOpen())
    {
        return;
    }
    cXmlDocument document(file);
    const cXmlNode* config = document.GetRoot().FindByPath("config");
    if (config == nullptr)
    {
        return;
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
        Set(id->value, value->value);
    }
}

bool cSettings::Save()
{
    if (settingsPath.empty())
    {
        LOGF(2, "Settings not saved: they were never loaded");
        return false;
    }
    cXmlDocument document("config");
    cXmlNode* inner = document.GetRoot().AddByPath("config");
    for (const std::string& name : savedKeys)
    {
        if (properties.Find(name) == nullptr)
        {
            properties.Set(name, std::string());
        }
        cXmlNode* item = inner->AddByPath("item");
        item->AddAttribute("id")->value = name;
        item->AddAttribute("value")->value = properties.Get(name);
    }

    // Written beside the old file, then renamed over it in one step.
    const std::string temporaryPath = settingsPath + ".tmp";
    bool saved = false;
    {
        cFileStream file(temporaryPath, 0, 6, 2);
        if (!file.IsOpen())
        {
            return false;
        }
        saved = document.Save(file) && file.Sync();
    }
    if (saved)
    {
        saved = RenameFile(temporaryPath, settingsPath);
    }
    if (!saved)
    {
        RemoveFile(temporaryPath);
        LOGF(2, "Could not save the settings file: %s", settingsPath.c_str());
    }
    return saved;
}
