// The game configuration reader over small documents: every section into its
// destination, the defaults of absent attributes, the flag rule, the hot-spot
// numbers, and missing text tables, fonts and cursor models logged and
// skipped.
#include <memory>
#include <string>
#include <vector>

#include "engine/source/cursor/cursor_manager.h"
#include "engine/source/directx/text/resource_font.h"
#include "engine/source/directx/text_draw/graphics_text.h"
#include "engine/source/settings/settings.h"
#include "engine/source/text/text_manager.h"
#include "game_source/source/config/game_config.h"
#include "tests/directx/geometry/geometry_fixture.h"
#include "tests/support/log_capture.h"

namespace geometry_test
{
namespace
{

// Feeds small XML documents to ReadGameConfig and checks what ends up in the text manager, the
// renderer, the settings and the cursor manager. The fixture registers two text tables, two fonts
// and one cursor model by name, and Read parses a document and hands its root to the reader. The
// tests then look only at the singletons, which keep their state between reads within a test.
// TearDown therefore deletes or resets them before the next test starts. The hot-spot parser is
// tested at the end on bare strings, without the fixture.
const char* const kTexts =
    "<texts_en><group><group name=\"texts\"><group name=\"default\"><group name=\"default\">"
    "<phrase name=\"game_title\" text=\"Island\"/><phrase name=\"hello\" text=\"Hello\"/>"
    "</group></group></group></group></texts_en>";
// Shares only the phrase hello with the first table and has no game_title, so a test can tell
// merging from replacing the whole table.
const char* const kLaterTexts =
    "<texts_de><group><group name=\"texts\"><group name=\"default\"><group name=\"default\">"
    "<phrase name=\"hello\" text=\"Hallo\"/>"
    "</group></group></group></group></texts_de>";

class GameConfigTest : public GeometryTest
{
protected:
    void SetUp() override
    {
        GeometryTest::SetUp();
        Recording();
        AddXml("cfg_texts_en", kTexts);
        AddXml("cfg_texts_de", kLaterTexts);
        for (const char* name : {"cfg_font_a", "cfg_font_b"})
        {
            // A font is registered by its own address, and the vector holds pointers, so its
            // growth moves the pointers and leaves the registered fonts where they are.
            fonts.push_back(std::make_unique<cResourceFont>(name, ResourceSource()));
            fonts.back()->Register();
        }
        // Built from the number of models held before the Load call below, so the two lines must
        // keep their order. The documents reach the model under this name.
        arrowModel = "geometry_test_model_" + std::to_string(models.size());
        Load(MakeCursorModel(""));
    }

    void TearDown() override
    {
        // A test need not have used every manager, so each is deleted only if it is alive.
        if (cCursorManager::IsAlive())
        {
            delete cCursorManager::Instance();
        }
        // The renderer hands out the very font pointers the fixture owns, so it goes before the
        // fonts are unregistered.
        if (cGraphicsText::IsAlive())
        {
            delete cGraphicsText::Instance();
        }
        for (const auto& font : fonts)
        {
            font->Unregister();
        }
        for (const auto& xml : xmls)
        {
            xml->Unregister();
        }
        for (const char* key : {"app_link", "app_enabled", "app_visible"})
        {
            // The settings object is not deleted here, so its values would outlive the test. The
            // marker "unset" differs from every value the tests expect, so a leftover cannot pass
            // for a fresh result.
            cSettings::Instance()->Set(key, "unset");
        }
        if (cTextManager::IsAlive())
        {
            delete cTextManager::Instance();
        }
        GeometryTest::TearDown();
    }

    void AddXml(const std::string& name, const std::string& text)
    {
        auto* stream = new cMemoryStream(text.data(), static_cast<uint32_t>(text.size()));
        xmls.push_back(std::make_unique<cResourceXml>(name, ResourceSource(stream, "")));
        xmls.back()->Register();
    }

    // Reads the configuration from the text, with the cursor model's name
    // in place of "ARROW".
    void Read(std::string text)
    {
        // Each pass searches from the start again. The loop ends because the model's name does not
        // itself contain "ARROW" in capitals.
        for (size_t at = text.find("ARROW"); at != std::string::npos; at = text.find("ARROW"))
        {
            text.replace(at, 5, arrowModel);
        }
        // Document and stream are gone when Read returns, so the tests see only what the reader
        // has stored elsewhere.
        cXmlDocument document;
        cMemoryStream stream(text.data(), static_cast<uint32_t>(text.size()));
        // In a helper this assertion leaves only Read: after a parse failure the reader is not
        // called, but the calling test goes on to its own checks.
        ASSERT_TRUE(document.Load(stream));
        ReadGameConfig(document.GetRoot());
    }

    static std::string Setting(const char* key) { return cSettings::Instance()->Get(key); }

    // Index 0 is cfg_font_a and index 1 is cfg_font_b, in the order SetUp creates them.
    cResourceFont* Font(size_t index) const { return fonts[index].get(); }

    // Built with the fixture, before SetUp runs, and new for each test.
    LogCapture log;
    std::vector<std::unique_ptr<cResourceXml>> xmls;
    std::vector<std::unique_ptr<cResourceFont>> fonts;
    std::string arrowModel;
};

TEST_F(GameConfigTest, EverySectionReachesItsDestination)
{
    // The root's name is arbitrary, and the unknown section must pass without a log line, as the
    // empty log at the end demands.
    Read("<anything>"
         " <texts> <text name=\"cfg_texts_en\"/> <other name=\"cfg_texts_de\"/> <text "
         "name=\"cfg_texts_de\"/> </texts>"
         " <config invert_horizontal=\"1\"/>"
         " <appstore link=\"https://example.org/island\" enabled=\"true\" visible=\"1\"/>"
         " <fonts> <font name=\"cfg_font_a\" id=\"0\"/> <font name=\"cfg_font_b\" id=\"7\" "
         "no_filter=\"true\"/> </fonts>"
         " <cursors> <cursor name=\"cursor\" model=\"ARROW\" offset=\"1 2 3\"/>"
         "  <cursor name=\"demolish\" model=\"ARROW\"/> </cursors>"
         " <unknown_section/>"
         "</anything>");

    // Only the first table has game_title, so finding it after the second was read shows that
    // tables are merged.
    cTextManager* texts = cTextManager::Instance();
    EXPECT_EQ(texts->GetText("game_title"), u"Island");
    // Later tables replace phrases of the same id.
    EXPECT_EQ(texts->GetText("hello"), u"Hallo");

    cGraphicsText* renderer = cGraphicsText::Instance();
    EXPECT_TRUE(renderer->IsMirrored());
    EXPECT_EQ(Setting("app_link"), "https://example.org/island");
    EXPECT_EQ(Setting("app_enabled"), "true");
    EXPECT_EQ(Setting("app_visible"), "1");

    EXPECT_EQ(renderer->GetFont(0), Font(0));
    EXPECT_EQ(renderer->GetFont(7), Font(1));
    EXPECT_TRUE(Font(0)->GetFilter());
    EXPECT_FALSE(Font(1)->GetFilter());

    cCursorManager* cursor = cCursorManager::Instance();
    ASSERT_EQ(cursor->images.count("cursor"), 1u);
    ASSERT_EQ(cursor->images.count("demolish"), 1u);
    EXPECT_NE(cursor->images.at("cursor")->geometry.GetModelData(), nullptr);
    ASSERT_EQ(cursor->hotSpots.count("cursor"), 1u);
    EXPECT_EQ(cursor->hotSpots.at("cursor").z, 3.0f);
    // An absent offset leaves no entry at all, rather than a hot spot of zeros.
    EXPECT_EQ(cursor->hotSpots.count("demolish"), 0u);
    EXPECT_TRUE(log.text.empty()) << log.text;
}

TEST_F(GameConfigTest, AbsentAttributesTakeTheirDefaults)
{
    // Both values start out different from their defaults, so the reader must really write them
    // for the checks to pass.
    cSettings::Instance()->Set("app_link", "old");
    cGraphicsText::Instance()->SetMirror(true);
    Read("<game_config> <config/> <appstore/>"
         " <fonts> <font name=\"cfg_font_a\"/> </fonts>"
         " <cursors> <cursor model=\"ARROW\"/> </cursors> </game_config>");
    EXPECT_FALSE(cGraphicsText::Instance()->IsMirrored());
    EXPECT_EQ(Setting("app_link"), "");
    EXPECT_EQ(Setting("app_enabled"), "false");
    EXPECT_EQ(Setting("app_visible"), "false");
    // Id 0, filtered.
    EXPECT_EQ(cGraphicsText::Instance()->GetFont(0), Font(0));
    EXPECT_TRUE(Font(0)->GetFilter());
    // A cursor of the empty name, without a hot spot.
    EXPECT_EQ(cCursorManager::Instance()->images.count(""), 1u);
    EXPECT_TRUE(cCursorManager::Instance()->hotSpots.empty());
}

TEST_F(GameConfigTest, OnlyOneAndTrueAreTrueAndTheLastConfigWins)
{
    const std::pair<const char*, bool> cases[] = {
        {"1", true},    {"true", true}, {"True", false}, {"TRUE", false}, {"0", false},
        {"yes", false}, {"", false},    {" 1", false},   {"1 ", false},
    };
    // The cases share one renderer. "True" comes while the flag is still on from "true", so it
    // passes only if the reader switches the flag off.
    for (const auto& [value, expected] : cases)
    {
        Read(std::string("<c><config invert_horizontal=\"") + value + "\"/></c>");
        EXPECT_EQ(cGraphicsText::Instance()->IsMirrored(), expected) << '"' << value << '"';
    }
    Read("<c><config invert_horizontal=\"1\"/><config invert_horizontal=\"0\"/></c>");
    EXPECT_FALSE(cGraphicsText::Instance()->IsMirrored());
}

TEST_F(GameConfigTest, FontIdsAreLeadingDigitsAndASecondFontOfAnIdReplacesTheFirst)
{
    // "12abc" gives 12 and "abc", having no leading digits, gives 0. Id 5 is given to both fonts
    // in turn and ends with the second.
    Read("<c><fonts>"
         " <font name=\"cfg_font_a\" id=\"12abc\"/> <font name=\"cfg_font_b\" id=\"abc\" no_filter=\"1\"/>"
         " <font name=\"cfg_font_a\" id=\"5\"/> <font name=\"cfg_font_b\" id=\"5\" no_filter=\"1\"/>"
         "</fonts></c>");
    cGraphicsText* renderer = cGraphicsText::Instance();
    EXPECT_EQ(renderer->GetFont(12), Font(0));
    EXPECT_EQ(renderer->GetFont(0), Font(1));
    EXPECT_EQ(renderer->GetFont(5), Font(1));
    EXPECT_FALSE(Font(1)->GetFilter());
}

TEST_F(GameConfigTest, MissingResourcesAreLoggedAndSkipped)
{
    // The missing entries reuse id 3 and the name "cursor" after valid ones, so a failed lookup
    // that still overwrote something would show: the hot spot's x would be 9 instead of 4.
    Read("<c><fonts> <font name=\"cfg_font_a\" id=\"3\"/> <font name=\"no_such_font\" id=\"3\"/> </fonts>"
         " <texts> <text name=\"no_such_table\"/> <text/> </texts>"
         " <cursors> <cursor name=\"cursor\" model=\"ARROW\" offset=\"4 4 0\"/>"
         "  <cursor name=\"cursor\" model=\"no_such_model\" offset=\"9 9 9\"/>"
         "  <cursor name=\"ghost\" model=\"no_such_model\"/> </cursors></c>");
    // The id keeps its font; the cursor keeps its image and hot spot.
    EXPECT_EQ(cGraphicsText::Instance()->GetFont(3), Font(0));
    cCursorManager* cursor = cCursorManager::Instance();
    EXPECT_NE(cursor->images.at("cursor")->geometry.GetModelData(), nullptr);
    EXPECT_EQ(cursor->hotSpots.at("cursor").x, 4.0f);
    EXPECT_EQ(cursor->images.count("ghost"), 0u);
    // "ghost" is a cursor's name, the others are resource names: the log must name the cursor as
    // well as its model.
    for (const char* name : {"no_such_font", "no_such_table", "no_such_model", "ghost"})
    {
        EXPECT_TRUE(log.Contains(name)) << name;
    }
}

TEST_F(GameConfigTest, WithoutTheResourceNothingIsRead)
{
    cSettings::Instance()->Set("app_link", "kept");
    ReadGameConfig();
    EXPECT_TRUE(log.Contains("game_config"));
    EXPECT_EQ(Setting("app_link"), "kept");

    // Registering the resource after a failed read is enough for the next call to find it.
    AddXml("game_config", "<c><appstore link=\"http://example.org\"/></c>");
    ReadGameConfig();
    EXPECT_EQ(Setting("app_link"), "http://example.org");
}

TEST_F(GameConfigTest, StoreLinksOtherThanWebAddressesAreDropped)
{
    const std::pair<const char*, const char*> cases[] = {
        {"https://example.org/a", "https://example.org/a"},
        {"HTTP://example.org", "HTTP://example.org"},
        {"", ""},
        {"file:///etc/passwd", ""},
        {"calc.exe", ""},
        {"javascript:alert(1)", ""},
        {"httpx://example.org", ""},
        // The main menu would not open these, so they are not kept either.
        {"https://", ""},
        {"https://example.org/a b", ""},
    };
    for (const auto& [link, stored] : cases)
    {
        Read(std::string("<c><appstore link=\"") + link + "\"/></c>");
        EXPECT_EQ(Setting("app_link"), stored) << link;
    }
}

TEST(GameConfigHotSpot, ParsesLikeThreeFloatConversions)
{
    struct Case
    {
        const char* text;
        Vector3 expected;
    };
    // Parsing stops at the first number that fails, and the rest stay 0. "1x 2 3" yields 1, then
    // stops at the x. "+2 3e 4" yields 2 and 3, then stops at the e, so the 4 is never reached. A
    // fourth number is ignored.
    const Case cases[] = {
        {"1 2 3", Vector3(1, 2, 3)},
        {"-16 16", Vector3(-16, 16, 0)},
        {"  0.5\t-.25\n1e1", Vector3(0.5f, -0.25f, 10)},
        {"7", Vector3(7, 0, 0)},
        {"1x 2 3", Vector3(1, 0, 0)},
        {"a 2 3", Vector3(0, 0, 0)},
        {"1 2 3 4", Vector3(1, 2, 3)},
        {"+2 3e 4", Vector3(2, 3, 0)},
    };
    for (const Case& c : cases)
    {
        const Vector3 parsed = ParseHotSpot(c.text);
        EXPECT_FLOAT_EQ(parsed.x, c.expected.x) << c.text;
        EXPECT_FLOAT_EQ(parsed.y, c.expected.y) << c.text;
        EXPECT_FLOAT_EQ(parsed.z, c.expected.z) << c.text;
    }
}

} // namespace
} // namespace geometry_test
