// The data check's authoring rules, each over a small data set of its own
// that holds the fault next to the forms the rule lets pass.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/source/motion/motion_data.h"
#include "engine/source/text/text_manager.h"
#include "engine/sources/win32/streams/stream.h"
#include "tests/resource/resource_test_support.h"
#include "tools/datacheck/data_check.h"
#include "tools/psys_writer/psys_file_writer.h"

namespace
{

using resource_test::TempFolder;

// The length is passed explicitly because the data is binary: zero bytes inside it would otherwise
// end the string early.
std::string Bytes(cMemoryStream& stream)
{
    return std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize());
}

// Keys at 0, 1 and 2 s: colour only, or a translation (a motion that moves).
std::string MotionFile(bool moves)
{
    MotionData data;
    data.times = {0.0f, 1.0f, 2.0f};
    data.colors.assign(3, MotionVector{1.0f, 1.0f, 1.0f, 1.0f});
    if (moves)
    {
        // The middle key is 20 away from the first and last, which are equal. A clip from 0 to 1
        // therefore moves the object, although the whole motion ends where it began. Without
        // translations the list stays empty, and only the constant white colour is written.
        data.translations = {MotionVector{0, 0, 0, 0}, MotionVector{0, 20, 0, 0}, MotionVector{0, 0, 0, 0}};
    }
    cMemoryStream bytes;
    WriteMotionData(bytes, data);
    return Bytes(bytes);
}

// Appends a 32-bit length, low byte first, and then the characters without a terminator: "spark"
// becomes 5, 0, 0, 0 and its five letters.
void PutString(std::string& out, const std::string& text)
{
    const uint32_t size = static_cast<uint32_t>(text.size());
    for (int shift = 0; shift < 32; shift += 8)
    {
        out.push_back(static_cast<char>((size >> shift) & 0xFF));
    }
    out += text;
}

// An effect without definitions: the texture, the playing name, play once.
std::string EmitterFile(const std::string& texture)
{
    // Four zero bytes are the count of definitions. The length and fill constructor is needed,
    // since a literal of zeros would be taken as an empty string.
    std::string out(4, '\0');
    PutString(out, texture);
    PutString(out, "sale_sfx");
    out.push_back('\0');
    return out;
}

// Starts from a complete smoke definition and changes just the texture name, so the texture is
// what a case puts to the test. A particle file called spray that names "spray" as its texture
// finds itself under that name, and the expected problem says that the resource is a particle.
std::string PsysFile(const std::string& texture)
{
    ParticleSystemDef def = MakeSmokeDef();
    def.textureName = texture;
    const std::vector<uint8_t> bytes = WritePsysFile(def);
    return std::string(bytes.begin(), bytes.end());
}

// Wraps the objects in a single scene resource. The name given here, not the file's name, opens
// the paths in the problem texts: lab.resource holds "research_lab", and its problem starts with
// "research_lab/back".
std::string Scene(const std::string& name, const std::string& objects)
{
    return "<scenes>\n\t<resource name=\"" + name + "\" type=\"scene_resource\">\n" + objects +
           "\t</resource>\n</scenes>\n";
}

// The phrases that text ids can resolve to. "ok" and "goal_money" sit in the default chapter and
// section and are found by their bare names, while page_1 needs its section in front, as
// help\page_1. A case that wants an unknown id has to use one that is absent here.
const char* const kTexts = "<texts_en>\n"
                           "\t<group>\n"
                           "\t\t<group name=\"texts\">\n"
                           "\t\t\t<group name=\"default\">\n"
                           "\t\t\t\t<group name=\"default\">\n"
                           "\t\t\t\t\t<phrase name=\"ok\" text=\"OK\" />\n"
                           "\t\t\t\t\t<phrase name=\"goal_money\" text=\"Money\" />\n"
                           "\t\t\t\t</group>\n"
                           "\t\t\t\t<group name=\"help\">\n"
                           "\t\t\t\t\t<phrase name=\"page_1\" text=\"Build a hotel.\" />\n"
                           "\t\t\t\t</group>\n"
                           "\t\t\t</group>\n"
                           "\t\t</group>\n"
                           "\t</group>\n"
                           "</texts_en>\n";

// One rule's case: files to write on top of the common set, and the problems the check must then
// report. Accepted forms stand in the same files as the faulty ones, so one case covers both sides
// of its rule.
struct LintCase
{
    // Becomes the test's name, so it must be unique and hold only characters that GoogleTest
    // accepts there: letters, digits and underscores.
    const char* rule;
    // Pairs of a path below the data set's root and the file's full content, which may be binary.
    std::vector<std::pair<std::string, std::string>> files;
    // Compared as a whole list, so the wording, the order and the number of problems all count.
    std::vector<std::string> problems;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of LintCase.
// Without it a parameter would be printed as raw bytes.
void PrintTo(const LintCase& lint, std::ostream* out)
{
    *out << lint.rule;
}

class DataLintTest : public ::testing::TestWithParam<LintCase>
{
protected:
    void SetUp() override
    {
        RegisterDataCheckTypes();
        // Phrases of an earlier case must not answer for this one.
        if (cTextManager::IsAlive())
        {
            // Reached only while a manager is alive, because asking for the instance first could
            // create one just to delete it.
            delete cTextManager::Instance();
        }
        // The configuration names texts_en, the text file written next; both belong to the common
        // set, so a case need not repeat them.
        folder.Write("data/config/game_config.xml", "<game_config>\n <texts>\n  <text name=\"texts_en\"/>\n "
                                                    "</texts>\n</game_config>\n");
        folder.Write("localization/texts_en.xml", kTexts);
        folder.Write("data/motions/fade.motion", MotionFile(false));
        // Unlike fade, this motion has translations. The moving clip rule needs both: a clip of
        // slide directly on a building root is a fault, while the same motion on a child of a root
        // that uses fade is accepted.
        folder.Write("data/motions/slide.motion", MotionFile(true));
        folder.MakeFolder("splash");
    }

    // GoogleTest builds a new fixture for each case, so each one writes into a folder object of
    // its own.
    TempFolder folder;
};

TEST_P(DataLintTest, FindsTheFaultAndOnlyIt)
{
    const LintCase& lint = GetParam();
    for (const auto& [path, bytes] : lint.files)
    {
        // Written after the common files of SetUp, so a case could also replace one of those by
        // using its path.
        folder.Write(path, bytes);
    }
    const DataCheckResult result = CheckDataSet(folder.path);
    // Comparing the full list makes a report about an accepted form fail the case just as a missed
    // fault does.
    EXPECT_EQ(result.problems, lint.problems);
}

// A clip that plays once. It is a fault on a visible window, but the same line is accepted under a
// hidden parent and in the logo scene, so the surroundings decide and not the clip alone.
const char* const kWorking = "\t\t\t<add_motion name=\"working\" first=\"0\" last=\"2\" loop=\"0\" />\n";

// Some accepted neighbours mark where a rule ends. On a building page the button needs no
// "ignore", and for the text "1" does not count as "true". In the research lab the back button may
// lack a hint, whereas mat_1 may not. The effect using "spark" passes because spark.png is there,
// and "dust" fails because that name belongs to the effect itself. Building type hotel_button_0
// has a node in the scene, ground_1 has none. The last argument names each test after its rule.
INSTANTIATE_TEST_SUITE_P(
    Rules, DataLintTest,
    ::testing::Values(
        LintCase{
            "WorkingClipUnderAWindow",
            {{"data/scenes/panel.resource",
              Scene("panel", std::string("\t\t<object name=\"window\" motion=\"fade\">\n") + kWorking +
                                 "\t\t</object>\n"
                                 "\t\t<object name=\"looping\" motion=\"fade\">\n"
                                 "\t\t\t<add_motion name=\"working\" first=\"0\" last=\"2\" loop=\"1\" />\n"
                                 "\t\t</object>\n"
                                 "\t\t<object name=\"repair\" visible=\"0\">\n"
                                 "\t\t\t<object name=\"figure\" motion=\"fade\">\n\t" +
                                 kWorking + "\t\t\t</object>\n\t\t</object>\n")},
             // A logo leaves by its one-shot "working".
             {"data/scenes/logo.resource",
              Scene("verrin_logo", std::string("\t\t<object name=\"logo\" motion=\"fade\">\n") + kWorking +
                                       "\t\t</object>\n")}},
            {"panel/window: clip \"working\" does not loop: its end closes the window (give it loop=\"1\", "
             "or hide the object until it is needed)"}},
        LintCase{
            "MovingClipOnABuildingRoot",
            {{"data/scenes/buildings.resource",
              Scene("buildings", "\t\t<object name=\"hotel_button_0\" motion=\"slide\">\n"
                                 "\t\t\t<add_motion name=\"show\" first=\"0\" last=\"1\" />\n"
                                 "\t\t</object>\n"
                                 "\t\t<object name=\"income_button_0\" motion=\"fade\">\n"
                                 "\t\t\t<add_motion name=\"show\" first=\"0\" last=\"1\" />\n"
                                 "\t\t\t<object name=\"parent\" motion=\"slide\">\n"
                                 "\t\t\t\t<add_motion name=\"show\" first=\"0\" last=\"1\" />\n"
                                 "\t\t\t</object>\n"
                                 "\t\t</object>\n")}},
            {"buildings/hotel_button_0: clip \"show\" of motion \"slide\" moves the building root, which the "
             "game places (put it on a child)"}},
        LintCase{
            "IgnoreOnBuildingPagePanels",
            {{"data/scenes/interface.resource",
              Scene("interface", "\t\t<object name=\"panel\">\n"
                                 "\t\t\t<building_page name=\"page_0\">\n"
                                 "\t\t\t\t<button name=\"hotel_button_0\" />\n"
                                 "\t\t\t\t<object name=\"build_info\" ignore=\"true\" />\n"
                                 "\t\t\t\t<object name=\"tourist_big_icon\" />\n"
                                 "\t\t\t\t<text name=\"label\" ignore=\"1\" />\n"
                                 "\t\t\t</building_page>\n"
                                 "\t\t</object>\n")}},
            {"interface/panel/page_0/tourist_big_icon: a building page's object needs ignore=\"true\" (or "
             "the page's refresh hides it)",
             "interface/panel/page_0/label: a building page's text needs ignore=\"true\" (or the page's "
             "refresh hides it)"}},
        LintCase{"EmptyHint",
                 {{"data/scenes/map.resource",
                   Scene("map", "\t\t<level_button name=\"location1\" hint=\"criteria\" />\n"
                                "\t\t<level_button name=\"location2\" hint=\"\" />\n")},
                  {"data/scenes/lab.resource",
                   Scene("research_lab", "\t\t<object name=\"back\">\n"
                                         "\t\t\t<button name=\"str_1\" hint=\"bonus\" />\n"
                                         "\t\t\t<button name=\"mat_1\" />\n"
                                         "\t\t\t<button name=\"back\" />\n"
                                         "\t\t</object>\n")}},
                 {"map/location2: empty \"hint\" (it names the popup or criteria the object shows)",
                  "research_lab/back/mat_1: a research item without a \"hint\""}},
        LintCase{
            "TextIdsOfScenesAndConfiguration",
            {{"data/scenes/labels.resource",
              Scene("labels", "\t\t<text name=\"title\" text_id=\"ok\" />\n"
                              "\t\t<text name=\"page\" text_id=\"help\\page_1\" />\n"
                              "\t\t<text name=\"lost\" text_id=\"no_such_label\" />\n")},
             {"data/config/goals.xml",
              "<goals>\n\t<goal text_id=\"goal_money\" />\n\t<goal text_id=\"goal_gone\" />\n</goals>\n"}},
            {"labels/lost: text id \"no_such_label\" has no text in the text table",
             "goals <goal>: text id \"goal_gone\" has no text in the text table"}},
        LintCase{"TexturesOfParticlesAndEffects",
                 {{"data/textures/spark.png", "png"},
                  {"data/particles/spray.psys", PsysFile("spray")},
                  {"data/particles/sparkle.emitter", EmitterFile("spark")},
                  {"data/particles/dust.emitter", EmitterFile("dust")}},
                 {"particle spray: texture \"spray\" is not a texture resource (it is particle)",
                  "emitter dust: texture \"dust\" is not a texture resource (it is emitter)"}},
        LintCase{"PlacedBuildingTypesHaveANode",
                 {{"data/scenes/buildings.resource",
                   Scene("buildings", "\t\t<object name=\"hotel_button_0\" />\n")},
                  {"data/config/location1.xml", "<location>\n\t<buildings>\n"
                                                "\t\t<building index=\"40\" type=\"hotel_button_0\" />\n"
                                                "\t\t<building index=\"88\" type=\"ground_1\" />\n"
                                                "\t</buildings>\n</location>\n"}},
                 {"location1: building type \"ground_1\" (index 88) has no node under \"buildings\""}}),
    [](const ::testing::TestParamInfo<LintCase>& param) { return std::string(param.param.rule); });

} // namespace
