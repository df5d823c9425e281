/*
 * Checks the life of the settings file: Load works out the user's folder and reads the XML there,
 * DeclareSaved chooses the keys to keep and may bind them to variables, and Save writes them back.
 * Every test works inside a temporary home folder, and Restart stands for the next run of the
 * program by destroying the singletons while the file stays on disk. The order matters: short_name
 * must be set before Load, and Load must come before Save. Much of the code deals with files that
 * are damaged, cut short or unwritable, where the user's old settings must not be lost and the log
 * must say what happened.
 */
#include "engine/source/settings/settings.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/source/log/log.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_folder.h"

namespace
{

class SettingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Load builds the user's folder from this variable, so it has to be set first; otherwise
        // the tests would touch the real settings of whoever runs them.
        ASSERT_EQ(::setenv("XDG_DATA_HOME", home.path.c_str(), 1), 0);
        userFolder = home.path + "/Quendal's games/pl";
        settingsFile = userFolder + "/pl.xml";
        cSettings::Instance()->Set("short_name", "pl");
    }

    // The settings are a singleton, so without this the values and declared keys of one test would
    // carry over into the next.
    void TearDown() override { cSingleton::DestroyAll(); }

    void WriteSettingsFile(const std::string& content)
    {
        // Tests call this before Load has had the chance to make the folder.
        std::filesystem::create_directories(userFolder);
        WriteWholeFile(settingsFile, content);
    }

    // A fresh instance, as in the next run of the program.
    static cSettings* Restart()
    {
        // Pointers from an earlier Instance() dangle after this, so callers go on with the
        // returned one. The short name lived in memory and has to be set again.
        cSingleton::DestroyAll();
        cSettings* settings = cSettings::Instance();
        settings->Set("short_name", "pl");
        return settings;
    }

    TempFolder home;
    std::string userFolder;
    std::string settingsFile;
    LogCapture log;
    // Refers to the text inside log, so it must stay declared after log. Clearing it empties the
    // capture itself.
    std::string& debug = log.text;
};

// It takes up the first line of a file, so the line numbers expected in reports count it wherever
// it is used.
const char* const kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

} // namespace

TEST_F(SettingsTest, LoadWithoutAFileSetsTheFoldersAndKeepsTheDefaults)
{
    cSettings* settings = cSettings::Instance();
    // The defaults exist as soon as the instance does, before any file is looked for.
    EXPECT_EQ(settings->Get("music_volume"), "1.0");
    EXPECT_EQ(settings->Get("sound_volume"), "1.0");
    settings->Load();
    EXPECT_EQ(settings->GetUserFolder(), userFolder);
    EXPECT_EQ(settings->GetSettingsPath(), settingsFile);
    EXPECT_TRUE(std::filesystem::is_directory(userFolder));
    EXPECT_EQ(settings->Get("log_directory"), userFolder);
    EXPECT_EQ(settings->Get("engine_directory"), userFolder);
    EXPECT_EQ(GetLogDirectory(), userFolder);
    EXPECT_EQ(settings->Get("music_volume"), "1.0");
    // A first start is no error: one plain record.
    EXPECT_EQ(debug, "No settings file yet (" + settingsFile + "): the defaults are used\n");
}

TEST_F(SettingsTest, SavedFileByteForByte)
{
    cSettings* settings = cSettings::Instance();
    settings->Load();
    settings->DeclareSaved("a");
    settings->DeclareSaved("b");
    settings->DeclareSaved("a"); // once only
    settings->Set("a", "1");
    settings->Set("b", "2");
    settings->Set("unsaved", "3");
    ASSERT_TRUE(settings->Save());
    // Items follow the order of declaration. The key declared twice appears once, the undeclared
    // one is left out, and no newline follows the last tag.
    const std::string expected = std::string(kDeclaration) +
                                 "<config>\n\t<config>\n\t\t<item id=\"a\" value=\"1\"/>\n\t\t<item id=\"b\" "
                                 "value=\"2\"/>\n\t</config>\n</config>";
    EXPECT_EQ(ReadWholeFile(settingsFile), expected);
    // Save writes to this name first and then puts the result in place of the settings file, so
    // nothing may be left under it.
    EXPECT_FALSE(FileExists(settingsFile + ".tmp"));

    // Saving again over an existing file must give the same bytes.
    ASSERT_TRUE(settings->Save());
    EXPECT_EQ(ReadWholeFile(settingsFile), expected);
}

TEST_F(SettingsTest, TheProgramsSavedKeysInDeclarationOrder)
{
    int x = 10;
    int y = 20;
    bool window = true;
    float music = 0.5f;
    cSettings* settings = cSettings::Instance();
    settings->Load();
    settings->DeclareSaved("video.x", &x);
    settings->DeclareSaved("video.y", &y);
    settings->DeclareSaved("video.window", &window);
    // Binding a key that already has a value copies the value into the variable. The default "1.0"
    // therefore replaces 0.5 here, and the float is written with six decimals as 1.000000. The
    // video keys have no earlier value, so their variables keep their own.
    settings->DeclareSaved("music_volume", &music);
    // A declared key without a value is still written, with an empty one.
    settings->DeclareSaved("never_set");
    x = 11; // bound: the current member value is what is saved
    EXPECT_EQ(settings->GetSavedKeys(),
              (std::vector<std::string>{"video.x", "video.y", "video.window", "music_volume", "never_set"}));
    ASSERT_TRUE(settings->Save());
    const std::string content = ReadWholeFile(settingsFile);
    const std::string items =
        "\t\t<item id=\"video.x\" value=\"11\"/>\n\t\t<item id=\"video.y\" value=\"20\"/>\n"
        "\t\t<item id=\"video.window\" value=\"true\"/>\n"
        "\t\t<item id=\"music_volume\" value=\"1.000000\"/>\n"
        "\t\t<item id=\"never_set\" value=\"\"/>\n";
    EXPECT_NE(content.find(items), std::string::npos) << content;
}

TEST_F(SettingsTest, ReadBackAsTheNextRunSeesIt)
{
    cSettings* settings = cSettings::Instance();
    settings->Load();
    settings->DeclareSaved("name");
    settings->DeclareSaved("number");
    // Quotes and ampersands need escaping in an XML attribute, and a conforming parser turns a raw
    // line break there into a space, so this text comes back intact only if all of them are
    // escaped.
    const std::string special = "a \"quoted\" & odd\nsecond line";
    settings->Set("name", special);
    settings->Set("number", "42");
    ASSERT_TRUE(settings->Save());

    settings = Restart();
    settings->Load();
    EXPECT_EQ(settings->Get("name"), special);
    // Read before its owner binds it: the text reaches the member on binding.
    int number = 0;
    settings->DeclareSaved("number", &number);
    EXPECT_EQ(number, 42);
    number = 43;
    // Once bound, the variable is the source: Get answers its current value, not the 42 read from
    // the file.
    EXPECT_EQ(settings->Get("number"), "43");
}

TEST_F(SettingsTest, LayoutVariantsThatLoad)
{
    // The root element may have any name, but the settings must sit in a "config" element inside
    // it.
    WriteSettingsFile(std::string(kDeclaration) +
                      "<other>\n"
                      "\t<config>\n"
                      "\t\t<item id=\"a\" value=\"1\"/>\n"
                      "\t\t<entry id=\"b\" value=\"2\"/>\n" // any element name
                      "\t\t<item value=\"3\" id=\"c\"/>\n"  // any attribute order
                      "\t\t<item id=\"sound_volume\"/>\n"   // no value: changes nothing
                      "\t\t<item value=\"5\"/>\n"           // no id: skipped
                      "\t</config>\n"
                      "\t<config>\n\t\t<item id=\"d\" value=\"4\"/>\n\t</config>\n" // only the first is read
                      "</other>");
    cSettings* settings = cSettings::Instance();
    settings->Load();
    EXPECT_EQ(settings->Get("a"), "1");
    EXPECT_EQ(settings->Get("b"), "2");
    EXPECT_EQ(settings->Get("c"), "3");
    EXPECT_EQ(settings->Get("d"), "");
    EXPECT_EQ(settings->Get("sound_volume"), "1.0");
    // Unknown names are kept as text but not saved again unless declared.
    EXPECT_TRUE(settings->GetSavedKeys().empty());
}

TEST_F(SettingsTest, FilesThatChangeNothing)
{
    // The last file has a sound item before the wrong closing tag, yet that item is not taken
    // over. A file with broken markup is dropped whole, unlike one that merely ends early.
    const std::string files[] = {
        "",
        "not xml at all",
        "<config><item id=\"a\" value=\"1\"/></config>", // no inner config element
        "<config><config><item id=\"a\" value=\"1\"/></broken></config>",
    };
    for (const std::string& content : files)
    {
        cSettings* settings = Restart();
        WriteSettingsFile(content);
        settings->Load();
        EXPECT_EQ(settings->Get("a"), "") << content;
        EXPECT_EQ(settings->Get("music_volume"), "1.0");
    }
}

// A settings file that cannot be used is reported once the log is open, and
// the save at quit does not put the defaults in its place: a damaged file is
// moved aside first, one that cannot be read is left alone.
TEST_F(SettingsTest, DamagedSettingsFileIsReportedAndNotOverwrittenByTheDefaults)
{
    struct Case
    {
        const char* what;
        std::string content;
        std::string report;
        // Where the old file is afterwards; empty: in its place, unchanged.
        std::string keptAs;
    };
    const Case cases[] = {
        {"not XML", "not xml at all", "does not parse (it breaks on line 1)", ".damaged"},
        {"broken on line 3",
         "<config>\n<config>\n<item id=\"a\" value=\"1\"/></broken>\n</config></config>\n",
         "does not parse (it breaks on line 3)", ".damaged"},
        {"no inner config element", "<config><item id=\"a\" value=\"1\"/></config>",
         "holds no \"config\" element", ".damaged"},
        {"a folder in its place", "", "cannot be read (Is a directory)", ""},
    };
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.what);
        cSettings* settings = Restart();
        // Removes what the previous case left behind, including its .damaged copy, so the check of
        // the kept file cannot be met by an old one.
        std::filesystem::remove_all(userFolder);
        if (item.keptAs.empty())
        {
            // A folder under the file's own name exists but cannot be read as a file, which gives
            // a reading error instead of a parsing error.
            std::filesystem::create_directories(settingsFile);
        }
        else
        {
            WriteSettingsFile(item.content);
        }
        settings->Load();
        settings->DeclareSaved("music_volume");
        // Load runs before the log is open, so it has to remember the problem. Clearing here
        // proves that the text found below comes from ReportLoadProblems.
        debug.clear();
        // After the log has opened.
        settings->ReportLoadProblems();
        EXPECT_NE(debug.find("The settings file \"" + settingsFile + "\" " + item.report), std::string::npos)
            << debug;
        EXPECT_EQ(settings->Get("music_volume"), "1.0");

        if (item.keptAs.empty())
        {
            // The content is unknown when reading fails, so Save refuses instead of replacing it.
            // For damaged content it succeeds, because the old file can be moved aside first.
            EXPECT_FALSE(settings->Save());
            EXPECT_TRUE(std::filesystem::is_directory(settingsFile));
            EXPECT_NE(debug.find("is not written over"), std::string::npos) << debug;
            continue;
        }
        ASSERT_TRUE(settings->Save());
        // The copy must equal the damaged file byte for byte, so that the user can still repair it
        // by hand.
        EXPECT_EQ(ReadWholeFile(settingsFile + item.keptAs), item.content);
        EXPECT_NE(debug.find("The damaged settings file is kept as \"" + settingsFile + item.keptAs + "\""),
                  std::string::npos)
            << debug;
        EXPECT_NE(ReadWholeFile(settingsFile).find("<item id=\"music_volume\" value=\"1.0\"/>"),
                  std::string::npos);
        // The file now saved is fine: the next run keeps nothing aside.
        settings = Restart();
        // Loading the newly saved file must clear the damaged state; if it did not, every later
        // save would set another good file aside.
        settings->Load();
        debug.clear();
        settings->ReportLoadProblems();
        ASSERT_TRUE(settings->Save());
        EXPECT_EQ(debug.find("settings file"), std::string::npos) << debug;
        EXPECT_FALSE(std::filesystem::exists(settingsFile + item.keptAs + "1"));
    }
}

// A file cut short keeps the settings before the cut, and the record says
// where it ends; a whole file gives no record.
TEST_F(SettingsTest, AFileCutShortIsReportedAndReadUpToTheCut)
{
    const std::string whole = std::string(kDeclaration) +
                              "<config>\n\t<config>\n\t\t<item id=\"sound_volume\" value=\"0.5\"/>\n"
                              "\t\t<item id=\"music_volume\" value=\"0.25\"/>\n\t</config>\n</config>";
    const size_t cut = whole.find("\t\t<item id=\"music_volume\"");
    struct Case
    {
        const char* what;
        std::string content;
        std::string music;
        std::string report;
    };
    const Case cases[] = {
        {"whole", whole, "0.25", ""},
        {"cut before music_volume", whole.substr(0, cut), "1.0",
         "ends early (cut short on line 4): the settings before the cut are read, the others keep their "
         "defaults"},
        {"cut inside its value", whole.substr(0, cut + 30), "1.0", "ends early (cut short on line 5)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        cSettings* settings = Restart();
        WriteSettingsFile(c.content);
        settings->Load();
        debug.clear();
        settings->ReportLoadProblems();
        // The item before the cut is complete in all three cases and must be read in each.
        EXPECT_EQ(settings->Get("sound_volume"), "0.5");
        EXPECT_EQ(settings->Get("music_volume"), c.music);
        if (c.report.empty())
        {
            EXPECT_EQ(debug, "");
        }
        else
        {
            EXPECT_NE(debug.find("): Error: The settings file \"" + settingsFile + "\" " + c.report),
                      std::string::npos)
                << debug;
        }
    }
}

TEST_F(SettingsTest, TheFileCannotRedirectTheProgramsFolders)
{
    TempFolder elsewhere;
    // These keys decide where the program writes. If short_name were taken from the file,
    // "../../x" would lead out of the user's folder.
    WriteSettingsFile("<config><config>"
                      "<item id=\"log_directory\" value=\"" +
                      elsewhere.path +
                      "\"/>"
                      "<item id=\"engine_directory\" value=\"" +
                      elsewhere.path +
                      "\"/>"
                      "<item id=\"short_name\" value=\"../../x\"/>"
                      "<item id=\"ok\" value=\"yes\"/>"
                      "</config></config>");
    cSettings* settings = cSettings::Instance();
    settings->Load();
    EXPECT_EQ(settings->Get("log_directory"), userFolder);
    EXPECT_EQ(settings->Get("engine_directory"), userFolder);
    EXPECT_EQ(settings->Get("short_name"), "pl");
    // An ordinary key in the same file is still read: the protected names are skipped one by one,
    // and the file as a whole is not rejected.
    EXPECT_EQ(settings->Get("ok"), "yes");
    EXPECT_NE(debug.find("Warning: The setting 'log_directory' is not read from the settings file\n"),
              std::string::npos);
}

TEST_F(SettingsTest, ShortNameMustBeAPlainName)
{
    // The name becomes part of a path, so an empty one, separators, dots and spaces are refused.
    // Load then leaves the folders unset, and Save has nowhere to write.
    for (const char* name : {"", "../x", "a/b", "pl.xml", "with space"})
    {
        cSettings* settings = Restart();
        settings->Set("short_name", name);
        settings->Load();
        EXPECT_EQ(settings->GetUserFolder(), "") << name;
        EXPECT_EQ(settings->Get("log_directory"), "") << name;
        EXPECT_FALSE(settings->Save()) << name;
    }
    // Even the parent folder must be missing, which shows that the name is checked before anything
    // is created.
    EXPECT_FALSE(std::filesystem::exists(home.path + "/Quendal's games"));
    // Letters of either case, digits, hyphens and underscores are accepted.
    for (const char* name : {"pl", "my-game_2", "X"})
    {
        EXPECT_TRUE(IsValidShortName(name)) << name;
    }
}

TEST_F(SettingsTest, AFailedSaveLeavesTheOldFileWhole)
{
    cSettings* settings = cSettings::Instance();
    settings->Load();
    settings->DeclareSaved("a");
    settings->Set("a", "old");
    ASSERT_TRUE(settings->Save());
    const std::string before = ReadWholeFile(settingsFile);

    // The temporary file cannot be written: a folder stands in its way. The
    // record says the settings were not saved and why.
    std::filesystem::create_directory(settingsFile + ".tmp");
    // The new value exists only in memory until a save succeeds.
    settings->Set("a", "new");
    debug.clear();
    EXPECT_FALSE(settings->Save());
    EXPECT_EQ(ReadWholeFile(settingsFile), before);
    EXPECT_NE(debug.find("): Error: Settings not saved: \"" + settingsFile +
                         ".tmp\" cannot be made (Is a directory)\n"),
              std::string::npos)
        << debug;
    // The search is case-sensitive, so the "Error: " matched above does not count; a second,
    // lower-case "error: " must not appear in the record.
    EXPECT_EQ(debug.find("error: "), std::string::npos) << debug;
    // Save must not clear away something at the temporary name that it did not make.
    EXPECT_TRUE(std::filesystem::is_directory(settingsFile + ".tmp"));
    std::filesystem::remove(settingsFile + ".tmp");

    // A failed save keeps the value and does not block later ones: with the obstacle gone, "new"
    // reaches the file.
    ASSERT_TRUE(settings->Save());
    EXPECT_NE(ReadWholeFile(settingsFile).find("value=\"new\""), std::string::npos);
}

// SetUp has already set a valid short name, so the missing Load is the one reason for refusal
// here. The refusal is logged as an error as well as returned.
TEST_F(SettingsTest, SaveBeforeLoadIsRefused)
{
    EXPECT_FALSE(cSettings::Instance()->Save());
    EXPECT_NE(debug.find("): Error: "), std::string::npos);
}
