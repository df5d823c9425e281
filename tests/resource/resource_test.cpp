// Resources, reference counting, handles, registries, the "xml" and "data"
// types and the XML attribute helpers.

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>

#include "engine/source/Archiver/archiver.h"
#include "engine/source/resource/resource.h"
#include "engine/source/resource/resource_manager.h"
#include "tests/resource/resource_test_support.h"

namespace
{

using resource_test::LogCapture;
using resource_test::TempFolder;

// Counts its loads and unloads; lives in the base registry.
class cCountingResource : public cResource
{
public:
    explicit cCountingResource(const std::string& resourceName) : cResource(resourceName, ResourceSource()) {}

    // Succeeds without reading its empty source, so the tests see only the effect of the counting.
    bool Load() override
    {
        ++loads;
        return true;
    }

    void Unload() override { ++unloads; }

    std::string GetTypeName() override { return "counting"; }

    int loads = 0;
    int unloads = 0;
};

using CountingHandle = ResourceHandle<cCountingResource>;

// Registers on construction, unregisters on destruction.
struct RegisteredCounter
{
    explicit RegisteredCounter(const std::string& name) : resource(name) { resource.Register(); }
    // The destructor body runs before the member is destroyed, so the registry entry goes while
    // the resource still exists.
    ~RegisteredCounter() { resource.Unregister(); }
    cCountingResource resource;
};

// Follows the count through 1, 2, 1, 0, then 1 and 0 again. Load belongs to each step from 0 to 1
// and Unload to each step from 1 to 0, which gives two of each at the end.
TEST(ResourceHandle, TwoHandlesShareOneLoadAndTheLastReleaseUnloads)
{
    RegisteredCounter counter("shared_counter");
    cCountingResource& resource = counter.resource;
    {
        CountingHandle first;
        CountingHandle second;
        first.Set("shared_counter");
        // Assign finds the resource by name just as Set does. The count is already 1 here, so no
        // second load follows.
        second.Assign(std::string("shared_counter"));
        ASSERT_EQ(first.Get(), &resource);
        EXPECT_EQ(second.Get(), &resource);
        EXPECT_EQ(resource.loads, 1);
        EXPECT_EQ(resource.GetReferenceCount(), 2);

        first.Release();
        EXPECT_EQ(first.Get(), nullptr);
        EXPECT_EQ(resource.unloads, 0);
        EXPECT_TRUE(resource.IsLoaded());

        second.Release();
        EXPECT_EQ(resource.unloads, 1);
        EXPECT_FALSE(resource.IsLoaded());

        // Referenced again: loaded again.
        first.Set("shared_counter");
        EXPECT_EQ(resource.loads, 2);
    }
    // The destroyed handle released its reference.
    EXPECT_EQ(resource.GetReferenceCount(), 0);
    EXPECT_EQ(resource.unloads, 2);
}

// If the old reference were dropped before the new one is taken, the count would go from 1 to 0
// and back, and both counters would show an extra step.
TEST(ResourceHandle, SettingTheHeldNameAgainNeverUnloads)
{
    RegisteredCounter counter("same_name");
    CountingHandle handle;
    handle.Set("same_name");
    handle.Set("same_name");
    handle.Assign("same_name");
    EXPECT_EQ(counter.resource.GetReferenceCount(), 1);
    EXPECT_EQ(counter.resource.loads, 1);
    EXPECT_EQ(counter.resource.unloads, 0);

    // Copies take references of their own; assigning a copy of itself too.
    CountingHandle copy(handle);
    CountingHandle assigned;
    assigned = copy;
    CountingHandle& same = assigned;
    // Self-assignment through a reference. The count must stay at 3, one each for handle, copy and
    // assigned.
    assigned = same;
    EXPECT_EQ(counter.resource.GetReferenceCount(), 3);
    handle.Release();
    copy.Release();
    assigned.Release();
    EXPECT_EQ(counter.resource.unloads, 1);
}

// The handle holds a valid resource before each bad name is set, so the test sees that the old
// reference is given up and not merely that the lookup fails. "Known_Counter" shows that names are
// case-sensitive.
TEST(ResourceHandle, EmptyOrUnknownNameReleasesTheOldResourceAndGivesNull)
{
    RegisteredCounter counter("known_counter");
    for (const char* name :
         std::initializer_list<const char*>{"", "unknown_counter", "Known_Counter", nullptr})
    {
        CountingHandle handle;
        handle.Set("known_counter");
        handle.Set(name);
        EXPECT_FALSE(handle) << (name != nullptr ? name : "(null)");
        EXPECT_EQ(counter.resource.GetReferenceCount(), 0);
    }
}

TEST(ResourceCounting, ReleaseOfNullOrUnreferencedChangesNothing)
{
    cCountingResource resource("unreferenced");
    // -1 means that nothing was counted; a real release returns the count that remains.
    EXPECT_EQ(ReleaseResource(nullptr), -1);
    // Releasing at 0 stays at 0 and does not call Unload, so the count cannot become negative.
    EXPECT_EQ(ReleaseResource(&resource), 0);
    EXPECT_EQ(resource.GetReferenceCount(), 0);
    EXPECT_EQ(resource.unloads, 0);
    EXPECT_EQ(AddRefResource(&resource), 1);
    EXPECT_EQ(AddRefResource(&resource), 2);
    EXPECT_EQ(ReleaseResource(&resource), 1);
    EXPECT_EQ(ReleaseResource(&resource), 0);
    // One release too many after the last one: unloads has to stay at 1.
    EXPECT_EQ(ReleaseResource(&resource), 0);
    EXPECT_EQ(resource.loads, 1);
    EXPECT_EQ(resource.unloads, 1);
}

TEST(ResourceCounting, ReleaseAfterTheManagerIsDestroyedTouchesNothing)
{
    // EXPECT_EXIT runs the block in a child process, so DestroyAll does not take the singletons
    // away from the other tests. The result travels back as the exit code, 0 for success.
    // std::exit does not destroy local objects, so the resource is still referenced when the child
    // ends.
    EXPECT_EXIT(
        {
            cCountingResource resource("after_shutdown");
            AddRefResource(&resource);
            cResourceManager::Instance();
            cSingleton::DestroyAll();
            const int32_t result = ReleaseResource(&resource);
            std::exit(result == -1 && resource.GetReferenceCount() == 1 && resource.unloads == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ResourceCounting, ANewManagerAfterTheOldOneWentCountsAgain)
{
    // The counterpart of the test above: once Instance has made a new manager, a release must
    // reach 0 and unload again instead of returning -1. It needs its own process for the same
    // reason.
    EXPECT_EXIT(
        {
            cResourceManager::Instance();
            cSingleton::DestroyAll();
            // The services brought up a second time, as a test program does.
            cResourceManager::Instance();
            cCountingResource resource("second_run");
            AddRefResource(&resource);
            const int32_t result = ReleaseResource(&resource);
            std::exit(result == 0 && resource.unloads == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ResourceRegistry, LaterEntryWinsAndRemovalKeepsAnotherResourcesEntry)
{
    cCountingResource earlier("twice");
    cCountingResource later("twice");
    // A registry of the test's own, so the two resources with the same name do not touch the
    // shared one.
    ResourceRegistry registry;
    registry.Enter(&earlier);
    registry.Enter(&later);
    EXPECT_EQ(registry.Find("twice"), &later);
    EXPECT_EQ(registry.Find("Twice"), nullptr);
    // The earlier resource going does not take the later one's entry along.
    registry.Remove(&earlier);
    EXPECT_EQ(registry.Find("twice"), &later);
    registry.Remove(&later);
    EXPECT_EQ(registry.Find("twice"), nullptr);
}

// A failed load does not empty the handle. It still gives a usable resource whose document has a
// root named "default" without children, so readers need no special case for a missing file.
TEST(ResourceXml, MissingFileLeavesTheDefaultDocument)
{
    TempFolder folder;
    cResourceXml resource("missing_xml", ResourceSource::FromPath(folder.path + "/missing.xml"));
    resource.Register();
    {
        XmlResourceHandle handle;
        handle.Set("missing_xml");
        ASSERT_TRUE(handle);
        // Called directly to see the result, which the handle does not show. It leaves the
        // reference count alone.
        EXPECT_FALSE(resource.Load());
        EXPECT_EQ(handle->GetDocument().GetRoot().name, "default");
        EXPECT_EQ(handle->GetDocument().GetRoot().firstChild, nullptr);
        EXPECT_EQ(resource.GetReferenceCount(), 1);
    }
    // The resource is a local object, so its entry must leave the registry before the function
    // ends.
    resource.Unregister();
}

TEST(ResourceXml, LoadParsesAndUnloadKeepsTheDocument)
{
    TempFolder folder;
    const std::string path = folder.Write("level.xml", "<level name=\"one\"><goal>5</goal></level>");
    cResourceXml resource("level_xml", ResourceSource::FromPath(path));
    resource.Register();
    XmlResourceHandle handle;
    handle.Set("level_xml");
    ASSERT_TRUE(handle);
    cXmlNode& root = handle->GetDocument().GetRoot();
    EXPECT_EQ(root.name, "level");
    EXPECT_EQ(GetXmlAttribute(&root, "name", ""), "one");
    handle.Release();
    // Read from the resource itself, since the handle is empty by now. The parsed document
    // outlives the last reference, unlike the bytes of a cResourceData.
    EXPECT_EQ(resource.GetDocument().GetRoot().name, "level");
    resource.Unregister();
    EXPECT_EQ(resource.GetTypeName(), "xml");
}

// A data file that does not parse gives one error record that names it and
// the line it broke on; the readers then find an empty document.
TEST(ResourceXml, ADocumentThatDoesNotParseIsNamedWithItsLineOnce)
{
    // One broken document with the line number its error record has to give, counted from 1.
    struct Case
    {
        const char* what;
        std::string bytes;
        size_t line;
    };
    const Case cases[] = {
        {"a wrong end tag", "<building_config>\n<building name=\"a\"/>\n</buildings>\n</building_config>\n",
         3},
        {"an attribute without a value", "<levels_desc>\n\n<level name=\"location1\" money/>\n</levels_desc>",
         3},
        {"text in front", "garbage <game_config/>", 1},
        {"one long line", "<a><b x=\"1\"/></c></a>", 1},
    };
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.what);
        TempFolder folder;
        // A new capture for each case, so the check for a single record does not see those of
        // earlier cases.
        LogCapture log;
        const std::string path = folder.Write("broken.xml", item.bytes);
        cResourceXml resource("broken", ResourceSource::FromPath(path));
        resource.Register();
        {
            XmlResourceHandle first;
            first.Set("broken");
            XmlResourceHandle second;
            // A second handle while the first still holds the resource must not parse the file
            // again, which would add another record.
            second.Set("broken");
            ASSERT_TRUE(first);
            EXPECT_EQ(first->GetDocument().GetRoot().firstChild, nullptr);
        }
        resource.Unregister();
        const std::string record = "xml: \"broken\" (" + path + ") does not parse: it breaks on line " +
                                   std::to_string(item.line) + ";";
        const std::string text = log.Text();
        EXPECT_NE(text.find(record), std::string::npos) << text;
        // The first and the last match are at the same position only if the text occurs once. The
        // check before it has already ruled out that it is absent.
        EXPECT_EQ(text.find("does not parse"), text.rfind("does not parse")) << text;
    }
}

TEST(ResourceData, LoadsRawBytesAndUnloadEmpties)
{
    // The length is given because of the zero byte inside: 3 + 1 + 5 = 9 bytes, where a plain C
    // string would end after "raw".
    const std::string bytes("raw\0bytes", 9);
    cResourceData resource("raw_data", ResourceSource(new cMemoryStream(bytes.data(), 9), ""));
    resource.Register();
    ResourceHandle<cResourceData> handle;
    handle.Set("raw_data");
    ASSERT_TRUE(handle);
    cMemoryStream& stream = handle->GetStream();
    ASSERT_EQ(stream.GetSize(), 9u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.GetData()), 9), bytes);
    handle.Release();
    // Unload throws the bytes away, so data must be read through a handle that is still held.
    EXPECT_EQ(resource.GetStream().GetSize(), 0u);
    resource.Unregister();
    EXPECT_EQ(resource.GetTypeName(), "data");
}

// Runs the same text through a loose file, a stored stream and a zlib stream, then through three
// sources that must fail.
TEST(ResourceSource, ReadAllFromEachKindOfSource)
{
    TempFolder folder;
    const std::string text = "the same bytes in every source";
    const std::string path = folder.Write("loose.bin", text);

    cMemoryStream plain(text.data(), static_cast<uint32_t>(text.size()));
    cMemoryStream zipped;
    // Compressed here, so the zlib case below reads real archiver output.
    ASSERT_TRUE(cZlibArchiver().Compress(plain, zipped));

    // A source to read and whether ReadAll is expected to succeed with it.
    struct Case
    {
        const char* what;
        ResourceSource source;
        bool ok;
    };
    Case cases[] = {
        {"loose file", ResourceSource::FromPath(path), true},
        {"stored stream",
         ResourceSource(new cMemoryStream(text.data(), static_cast<uint32_t>(text.size())), ""), true},
        {"zlib stream", ResourceSource(new cMemoryStream(zipped.GetData(), zipped.GetSize()), "Zlib"), true},
        {"missing file", ResourceSource::FromPath(folder.path + "/none.bin"), false},
        {"empty source", ResourceSource(), false},
        {"unknown method", ResourceSource(new cMemoryStream(text.data(), 4), "Foo"), false},
    };
    for (Case& c : cases)
    {
        LogCapture log;
        cMemoryStream out;
        // Old content in the target shows that ReadAll replaces instead of appending, and that a
        // failed read leaves the stream empty instead of keeping "old".
        out.Write("old", 3);
        const bool ok = c.source.ReadAll(out);
        EXPECT_EQ(ok, c.ok) << c.what;
        if (c.ok)
        {
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.GetData()), out.GetSize()), text)
                << c.what;
            EXPECT_EQ(out.Seek(0, 1), 0u) << c.what;
        }
        else
        {
            EXPECT_EQ(out.GetSize(), 0u) << c.what;
        }
        if (std::string(c.what) == "unknown method")
        {
            EXPECT_TRUE(log.Contains("archiver method not found")) << log.text;
        }
    }

    // The path source opens its stream on first use and keeps it; copies share it.
    ResourceSource loose = ResourceSource::FromPath(path);
    EXPECT_EQ(loose.GetSize(), text.size());
    cStream* opened = loose.GetStream();
    ASSERT_NE(opened, nullptr);
    ResourceSource copy = loose.Copy();
    // The same pointer, not just equal bytes: a copy made after the stream was opened does not
    // open the file again.
    EXPECT_EQ(copy.GetStream(), opened);
    EXPECT_EQ(copy.GetPath(), path);
}

// Defaults apply only when the attribute is absent. One that is present but unreadable does not
// fall back to the default.
TEST(ResourceXmlHelpers, AttributesAndDefaults)
{
    cXmlNode element("item");
    element.AddAttribute("text")->value = "caf\xC3\xA9";
    element.AddAttribute("number")->value = "2.5";
    element.AddAttribute("on")->value = "true";
    element.AddAttribute("one")->value = "1";
    element.AddAttribute("yes")->value = "yes";
    element.AddAttribute("upper")->value = "TRUE";
    element.value = "42abc";

    EXPECT_EQ(GetXmlAttribute(&element, "text", "x"), "caf\xC3\xA9");
    // Attribute names are case-sensitive, so "Text" counts as absent.
    EXPECT_EQ(GetXmlAttribute(&element, "Text", "x"), "x");
    EXPECT_FLOAT_EQ(GetXmlAttributeFloat(&element, "number", 1.0f), 2.5f);
    // "text" exists but holds no number, so the result is 0 and not the default of 1.
    EXPECT_FLOAT_EQ(GetXmlAttributeFloat(&element, "text", 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(GetXmlAttributeFloat(&element, "absent", 1.5f), 1.5f);
    EXPECT_TRUE(GetXmlAttributeBool(&element, "on", false));
    EXPECT_TRUE(GetXmlAttributeBool(&element, "one", false));
    // Only "true" and "1" read as true here. "yes" and "TRUE" give false even though the default
    // passed in is true.
    EXPECT_FALSE(GetXmlAttributeBool(&element, "yes", true));
    EXPECT_FALSE(GetXmlAttributeBool(&element, "upper", true));
    EXPECT_TRUE(GetXmlAttributeBool(&element, "absent", true));
    // The two UTF-8 bytes at the end of the value become one UTF-16 unit.
    EXPECT_EQ(GetXmlAttributeWide(&element, "text", u"x"), u"caf\u00E9");
    EXPECT_EQ(GetXmlAttributeWide(&element, "absent", u"x"), u"x");
    // Starts at a value the element does not hold, so 42 can only come from ReadXmlInt, which
    // takes the leading digits of "42abc" and ignores the rest.
    int number = -1;
    ReadXmlInt(&element, number);
    EXPECT_EQ(number, 42);
}

// Resources are read the same way whatever locale the process runs in.
TEST(ResourceXmlHelpers, NumbersIgnoreTheLocale)
{
    resource_test::CommaLocale comma;
    // Without such a locale the checks would pass whatever the parser does, so the test is skipped
    // instead.
    if (!comma.Active())
    {
        GTEST_SKIP() << "no locale with a decimal comma could be built here";
    }
    cXmlNode element("item");
    element.AddAttribute("number")->value = "2.5";
    // Parsing has to stop at the comma and give 2. A parser that followed the locale would read
    // 2.5 here and cut "2.5" down to 2.
    element.AddAttribute("comma")->value = "2,5";
    element.value = "0.75";
    // Exact comparison works because 2.5, 2, and 0.75 can be represented exactly as floats.
    EXPECT_EQ(GetXmlAttributeFloat(&element, "number", 1.0f), 2.5f);
    EXPECT_EQ(GetXmlAttributeFloat(&element, "comma", 1.0f), 2.0f);
    // The node's and the attribute's own GetFloat must follow the same rule as the helper
    // functions.
    EXPECT_EQ(element.GetFloat(), 0.75f);
    EXPECT_EQ(element.FindAttribute("comma")->GetFloat(), 2.0f);
}

} // namespace
