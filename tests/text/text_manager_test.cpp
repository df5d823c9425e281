/*
 * Checks how phrases get from XML into the text manager and how a text id finds them again. The
 * fixture loads one large document before each test, and tests that need more load further
 * documents on top of it. The manager is a shared instance that is not reset between tests, so
 * entries stay behind; the reload in SetUp puts back the phrases of the first document that a test
 * has overwritten.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/source/resource/resource_manager.h"
#include "engine/source/text/text_manager.h"
#include "engine/source/xml/xml.h"
#include "engine/sources/win32/streams/stream.h"
#include "tests/support/temp_folder.h"

namespace
{

void Parse(cXmlDocument& document, const std::string& text)
{
    cMemoryStream stream(text.data(), static_cast<uint32_t>(text.size()));
    // A failed assertion returns from this helper only; the calling test goes on with the document
    // as it is.
    ASSERT_TRUE(document.Load(stream));
}

// Chapters are taken from children named "texts", whatever their tag, of the first group under the
// root; the second top-level group is passed over. Below a section, nested groups are flattened:
// "nested" and "deeper" end up in default\default.
const char* const kFirstDocument =
    "<texts_file>\n"
    "<other/>\n"
    "<group>\n"
    "  <group name=\"texts\">\n"
    "    <group name=\"a\"><group name=\"b\"><phrase name=\"c\" text=\"abc\"/></group></group>\n"
    "    <group name=\"default\">\n"
    "      <group name=\"b\"><phrase name=\"c\" text=\"bc\"/></group>\n"
    "      <group name=\"default\">\n"
    "        <phrase name=\"c\" text=\"c\"/>\n"
    "        <phrase name=\"lines\" text=\"one\\ntwo\"/>\n"
    "        <phrase name=\"feed\" text=\"x&#xA;y\"/>\n"
    "        <phrase name=\"utf\" text=\"\xC3\xA9\xE2\x82\xAC\"/>\n"
    "        <group name=\"ignored\"><phrase name=\"nested\" text=\"deep\"/><group><phrase name=\"deeper\" "
    "text=\"d2\"/></group></group>\n"
    "        <other name=\"skipped\" text=\"no\"/>\n"
    "        <phrase/>\n"
    "      </group>\n"
    "    </group>\n"
    "    <group name=\"w\\x\"><group name=\"y\"><phrase name=\"z\" text=\"wxyz\"/></group></group>\n"
    "    <group><group><phrase name=\"anonymous\" text=\"anon\"/></group></group>\n"
    "    <group name=\"sections\"><group name=\"one\"><phrase name=\"only_here\" "
    "text=\"1\"/></group></group>\n"
    "    <group name=\"\"><group name=\"\"><phrase name=\"empty\" text=\"e\"/></group></group>\n"
    "  </group>\n"
    "  <anything name=\"texts\"><group name=\"untagged\"><group name=\"s\"><phrase name=\"p\" "
    "text=\"found\"/></group></group></anything>\n"
    "  <group name=\"not_texts\"><group name=\"skipped_chapter\"><group name=\"s\"><phrase name=\"p\" "
    "text=\"no\"/></group></group></group>\n"
    "</group>\n"
    "<group><group name=\"texts\"><group name=\"second_group\"><group name=\"s\"><phrase name=\"p\" "
    "text=\"no\"/></group></group></group></group>\n"
    "</texts_file>\n";

class TextManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager = cTextManager::Instance();
        cXmlDocument document;
        Parse(document, kFirstDocument);
        manager->LoadFromDocument(document);
    }

    cTextManager* manager = nullptr;
};

// The last part of an id is the phrase, the one before it the section, and all that is left is the
// chapter, so w\x\y\z means chapter "w\x", section "y", phrase "z". Missing parts become
// "default": b\c is looked up as default\b\c.
TEST_F(TextManagerTest, GetTextSplitsAtTheLastTwoBackslashes)
{
    struct Case
    {
        const char* id;
        std::u16string expected;
    };
    // An empty part is not a missing one: \\empty asks for the chapter and section whose names are
    // empty strings. The id "def" finds the phrase that has neither name nor text. There is no
    // search elsewhere, so a\c stays empty although chapter "a" has a phrase "c".
    const Case cases[] = {
        {"a\\b\\c", u"abc"},
        {"b\\c", u"bc"},
        {"c", u"c"},
        {"w\\x\\y\\z", u"wxyz"},
        {"default\\default\\c", u"c"},
        {"anonymous", u"anon"},
        {"\\\\empty", u"e"},
        {"untagged\\s\\p", u"found"},
        {"def", u"def"},
        {"nested", u"deep"},
        {"deeper", u"d2"},
        // The phrase lives in another section or chapter.
        {"sections\\two\\only_here", u""},
        {"only_here", u""},
        {"a\\c", u""},
        {"missing", u""},
        {"", u""},
        {"skipped", u""},
        {"skipped_chapter\\s\\p", u""},
        {"second_group\\s\\p", u""},
        {"x\\y\\z", u""},
    };
    for (const Case& testCase : cases)
    {
        EXPECT_EQ(manager->GetText(testCase.id), testCase.expected) << "id " << testCase.id;
    }
    // Lookups create nothing.
    EXPECT_EQ(manager->GetTable().count("x"), 0u);
    // Uses at() because indexing a map with [] would itself insert a missing entry.
    EXPECT_EQ(manager->GetTable().at("sections").count("two"), 0u);
}

TEST_F(TextManagerTest, EscapesAndUtf8)
{
    EXPECT_EQ(manager->GetText("lines"), u"one\ntwo");
    // A line feed entity adds nothing to the text, so x and y join up.
    EXPECT_EQ(manager->GetText("feed"), u"xy");
    EXPECT_EQ(manager->GetText("utf"), std::u16string({char16_t(0x00E9), char16_t(0x20AC)}));

    // The manager's own replacements on attribute text as it stands (the
    // parser already turns the entities it knows).
    cXmlDocument document("root");
    // The path creates, from the root down, the outer group, "texts", the chapter, the section and
    // the phrase. The section is never given a name, which is why the id below says "default".
    cXmlNode* phrase = document.GetRoot().AddByPath("group\\group\\group\\group\\phrase");
    document.GetRoot().FindByPath("group\\group")->AddAttribute("name")->value = "texts";
    document.GetRoot().FindByPath("group\\group\\group")->AddAttribute("name")->value = "escapes";
    phrase->AddAttribute("name")->value = "p";
    // Backslash-n and the carriage return entity each give a line break, while the line feed
    // entity is dropped, so the pair gives one break and not two. A doubled backslash is no
    // escape: the first one stays and the second still pairs with the n.
    phrase->AddAttribute("text")->value = "1\\n2&#xD;3&#xA;4&#xD;&#xA;5\\\\n";
    manager->LoadFromDocument(document);
    EXPECT_EQ(manager->GetText("escapes\\default\\p"), u"1\n2\n34\n5\\\n");
}

TEST_F(TextManagerTest, ALaterDocumentWins)
{
    cXmlDocument second;
    Parse(second, "<r><group><group name=\"texts\"><group name=\"a\"><group name=\"b\">"
                  "<phrase name=\"c\" text=\"second\"/><phrase name=\"added\" text=\"new\"/>"
                  "</group></group></group></group></r>");
    manager->LoadFromDocument(second);
    EXPECT_EQ(manager->GetText("a\\b\\c"), u"second");
    EXPECT_EQ(manager->GetText("a\\b\\added"), u"new");
    // Phrases the second document does not mention keep their text.
    EXPECT_EQ(manager->GetText("b\\c"), u"bc");

    // Nothing to take from a document without a group.
    cXmlDocument empty;
    // This phrase sits directly under the root, so it must not replace the "c" loaded by SetUp.
    Parse(empty, "<r><phrase name=\"c\" text=\"no\"/></r>");
    manager->LoadFromDocument(empty);
    EXPECT_EQ(manager->GetText("c"), u"c");
}

TEST_F(TextManagerTest, LoadFromXmlReadsAnXmlResource)
{
    const TempFolder temp("text_manager_test");
    ASSERT_FALSE(temp.path.empty());
    const std::filesystem::path folder = temp.path;
    {
        std::ofstream file(folder / "Strings.xml", std::ios::binary);
        file << "<r><group><group name=\"texts\"><group name=\"from_file\"><group name=\"s\">"
                "<phrase name=\"p\" text=\"file\"/></group></group></group></group></r>";
    }
    cResourceManager::Instance()->AddGroup(folder.string());
    {
        // Both handles go out of scope before the group is removed. The first one is never set,
        // and loading from it must pass without harm.
        XmlResourceHandle empty;
        manager->LoadFromXml(empty);
        XmlResourceHandle handle;
        // Strings.xml is found without its extension and in lower case.
        handle.Set("strings");
        ASSERT_TRUE(handle);
        manager->LoadFromXml(handle);
    }
    EXPECT_EQ(manager->GetText("from_file\\s\\p"), u"file");
    cResourceManager::Instance()->RemoveGroup(folder.string());
}

} // namespace
