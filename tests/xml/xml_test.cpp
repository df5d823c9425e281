/*
 * Runs XML text through memory and file streams into documents and compares the trees, links and
 * saved bytes with what is expected. Dump flattens a tree into one line, so a table row can hold a
 * whole expected tree, and Parse, Saved and Written wrap the streams around it. The random test
 * makes each edit twice, on the real nodes and on a plain model, and compares both after every
 * step. Parsed nodes live in their document's memory, so the document tests also vary the order in
 * which documents, holders and moved nodes go away.
 */
#include "engine/source/xml/xml.h"

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/source/core/delegate.h"
#include "engine/sources/win32/streams/file_stream.h"
#include "engine/sources/win32/streams/stream.h"
#include "tests/support/temp_folder.h"

namespace
{

// A compact picture of a tree: name[attr=value ...]{text}(children).
std::string Dump(const cXmlNode& node)
{
    // `<a b="1">t<c/><d/></a>` comes out as a[b=1]{t}(c d). It calls itself for each level, which
    // suits small trees; the test of very deep ones checks sizes instead.
    std::string out = node.name;
    if (node.firstAttribute != nullptr)
    {
        out += "[";
        // Attributes are nodes as well, chained by `next` in a list apart from the children.
        for (const cXmlNode* attribute = node.firstAttribute; attribute != nullptr;
             attribute = attribute->next)
        {
            out += attribute->name + "=" + attribute->value;
            if (attribute->next != nullptr)
            {
                out += " ";
            }
        }
        out += "]";
    }
    if (!node.value.empty())
    {
        out += "{" + node.value + "}";
    }
    if (node.firstChild != nullptr)
    {
        out += "(";
        for (const cXmlNode* child = node.firstChild; child != nullptr; child = child->next)
        {
            out += Dump(*child);
            if (child->next != nullptr)
            {
                out += " ";
            }
        }
        out += ")";
    }
    return out;
}

// The tree is kept as text because the document it came from is gone once Parse returns.
struct Parsed
{
    bool loaded;
    std::string tree;
};

Parsed Parse(const std::string& text)
{
    cMemoryStream stream(text.data(), static_cast<uint32_t>(text.size()));
    // The root starts out as "before", so a failed load, which keeps that name, can be told from
    // an empty stream, which loads and leaves the name empty.
    cXmlDocument document("before");
    const bool loaded = document.Load(stream);
    return {loaded, Dump(document.GetRoot())};
}

std::string Saved(cXmlDocument& document)
{
    // The saved form has the declaration line in front; Written gives the element alone.
    cMemoryStream stream;
    EXPECT_TRUE(document.Save(stream));
    return std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize());
}

std::string Written(const cXmlNode& node, const std::string& indentation = std::string())
{
    cMemoryStream stream;
    // The indentation goes in front of the element's own line, and deeper levels add one tab each.
    EXPECT_TRUE(node.Write(stream, indentation));
    return std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize());
}

// Takes at most `room` bytes in all, like a full disk.
class LimitedStream : public cMemoryStream
{
public:
    explicit LimitedStream(uint32_t roomValue) : room(roomValue) {}
    uint32_t Write(const void* buffer, uint32_t count) override
    {
        // Takes the part that still fits and answers that smaller count, which is how a caller
        // learns of a short write. With room for 10, writes of 8 and 5 take 8 and then 2, and
        // later ones take 0.
        const uint32_t n = count < room ? count : room;
        room -= n;
        return cMemoryStream::Write(buffer, n);
    }

private:
    // Bytes still free. It only goes down: emptying the stream does not give the room back.
    uint32_t room;
};

} // namespace

TEST(XmlParser, AcceptedSubset)
{
    struct Case
    {
        const char* what;
        // A std::string and not a plain pointer, because one row has a zero byte in the middle and
        // a pointer would end there.
        std::string input;
        bool loaded;
        // Compared for rows that load; the failing ones are checked against "before" whatever
        // stands here.
        std::string tree;
    };
    // Entities are undone in order, &amp; before &quot;, so &amp;quot; ends as a quotation mark,
    // while &amp;amp; becomes &amp; and stays so. &lt; and &apos; are left as they are. A second
    // top-level element takes over the root's name and adds its attributes and children to those
    // already there. A > inside the declaration ends it, and the rest is then text outside an
    // element, which fails.
    const Case cases[] = {
        {"plain element", "<a b=\"1\" c=\"two words\"/>", true, "a[b=1 c=two words]"},
        {"signature and declaration", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a b=\"1\"/>",
         true, "a[b=1]"},
        {"tabs separate attributes", "<a\tb=\"1\"\tc=\"2\"/>", true, "a[b=1 c=2]"},
        {"a line break after a value is skipped like a blank", "<a b=\"1\"\nc=\"2\"/>", true, "a[b=1 c=2]"},
        {"a line break after the name joins it to the attribute", "<a\nb=\"1\"/>", false, "before"},
        {"a line break before = is part of the attribute name", "<a b\n=\"1\"/>", true, "a[b\n=1]"},
        {"text trimmed", "<a>  \n hello \r\n\t</a>", true, "a{hello}"},
        {"text before the first child only", "<a> first <b/></a>", true, "a{first}(b)"},
        {"text after a child", "<a><b/>after</a>", false, "before"},
        {"entities in text", "<a>x &amp;quot; &amp;amp; &lt;</a>", true, "a{x \" &amp; &lt;}"},
        {"entities in values, in order", "<a v=\"&amp;quot;|&quot;|&#xD;&#xA;|&lt;|&apos;\"/>", true,
         "a[v=\"|\"|\n|&lt;|&apos;]"},
        {"only double quotes delimit values", "<a v='x' w=\"y\"/>", true, "a[v=y]"},
        {"bytes before the opening quote are skipped", "<a v= junk\"x\"/>", true, "a[v=x]"},
        {"comment", "<!-- note -- more --><a/>", true, "a"},
        {"comment without a blank reads on to a later --", "<!--x--><a/><!-- y --><b/>", true, "b"},
        {"declaration with a > in a quoted value ends early", "<?xml v=\">\"?><a/>", false, "before"},
        {"nested", "<a><b><c x=\"1\"/></b><b/></a>", true, "a(b(c[x=1]) b)"},
        {"second top-level element continues the root", "<a x=\"1\"><c/></a><b y=\"2\"><d/></b>", true,
         "b[x=1 y=2](c d)"},
        {"duplicate attributes kept", "<a k=\"1\" k=\"2\"/>", true, "a[k=1 k=2]"},
        {"misspelt end tag", "<a><b></c></a>", false, "before"},
        {"end tag without an open element", "</a>", false, "before"},
        {"text outside an element", "junk<a/>", false, "before"},
        {"/ not followed by >", "<a/ >", true, "a"},
        {"/ followed by something else", "<a/b>", false, "before"},
        {"attribute without =", "<a b \"1\"/>", false, "before"},
        {"truncated file keeps what was read", "<a><b x=\"1\"><c", true, "a(b[x=1](c))"},
        {"truncated inside a value", "<a><b x=\"12", true, "a(b[x=12])"},
        {"truncated text", "<a>some te", true, "a{some te}"},
        {"empty stream", "", true, ""},
        {"only whitespace and zero bytes", std::string(" \n\0\t\r", 5), true, ""},
        {"only a declaration", "<?xml version=\"1.0\"?>", true, ""},
    };
    for (const Case& c : cases)
    {
        const Parsed parsed = Parse(c.input);
        EXPECT_EQ(parsed.loaded, c.loaded) << c.what;
        if (c.loaded)
        {
            EXPECT_EQ(parsed.tree, c.tree) << c.what;
        }
        else
        {
            // A failed parse leaves the root empty with its own name.
            EXPECT_EQ(parsed.tree, "before") << c.what;
        }
    }
}

// A file cut short parses with what was read, and the document says so.
TEST(XmlParser, DataEndingInsideAnElementIsToldApart)
{
    const struct
    {
        const char* input;
        bool endedEarly;
    } cases[] = {
        {"<a><b x=\"1\"/></a>", false},
        {"<a/>\n  ", false},
        {"", false},
        {"<?xml version=\"1.0\"?>", false},
        {"<a/><b/>", false},
        {"<a><b x=\"1\"><c", true},
        {"<a><b x=\"1\"/>", true},
        {"<a><b x=\"12", true},
        {"<a>some te", true},
        {"<a", true},
        {"<a/", true},
        {"<", true},
        {"<a><b/></a", false}, // the end tag's name was read whole
    };
    // One document serves all rows, so a flag left over from an earlier load would show in a later
    // row that expects false, such as the last one.
    cXmlDocument document;
    for (const auto& c : cases)
    {
        cMemoryStream stream(c.input, static_cast<uint32_t>(std::strlen(c.input)));
        // Being cut short is no failure: Load still answers true, and EndedEarly is the one way to
        // learn of it.
        EXPECT_TRUE(document.Load(stream)) << c.input;
        EXPECT_EQ(document.EndedEarly(), c.endedEarly) << c.input;
    }
    // A parse error is not a cut.
    const std::string broken = "<a><b></c>";
    cMemoryStream stream(broken.data(), static_cast<uint32_t>(broken.size()));
    EXPECT_FALSE(document.Load(stream));
    // A caller needs both answers: Load for text that is wrong, EndedEarly for text that stops too
    // soon.
    EXPECT_FALSE(document.EndedEarly());
}

TEST(XmlParser, ParentAndSiblingLinks)
{
    // 27 is the length of the text without its closing zero.
    cMemoryStream stream("<a x=\"1\" y=\"2\"><b/><c/></a>", 27);
    cXmlDocument document;
    ASSERT_TRUE(document.Load(stream));
    cXmlNode& root = document.GetRoot();
    cXmlNode* b = root.firstChild;
    ASSERT_NE(b, nullptr);
    cXmlNode* c = b->next;
    ASSERT_NE(c, nullptr);
    // Children point at the document's own root node, so the address has to match and not just the
    // name.
    EXPECT_EQ(b->parent, &root);
    EXPECT_EQ(c->parent, &root);
    EXPECT_EQ(c->previous, b);
    EXPECT_EQ(b->previous, nullptr);
    // An attribute's parent is the element it stands on, and attributes have `previous` links like
    // children do.
    EXPECT_EQ(root.firstAttribute->parent, &root);
    EXPECT_EQ(root.firstAttribute->next->previous, root.firstAttribute);
    EXPECT_EQ(root.parent, nullptr);
}

TEST(XmlParser, NestingIsLimited)
{
    // Makes `depth` elements, each inside the one before, all properly closed.
    auto nested = [](int depth)
    {
        std::string text;
        for (int i = 0; i < depth; ++i)
        {
            text += "<e>";
        }
        for (int i = 0; i < depth; ++i)
        {
            text += "</e>";
        }
        return text;
    };
    // The limit itself is still allowed and one more is not. The 100000 levels check that a text
    // far beyond it is turned down in the same way.
    EXPECT_TRUE(Parse(nested(cXmlParser::kMaxDepth)).loaded);
    EXPECT_FALSE(Parse(nested(cXmlParser::kMaxDepth + 1)).loaded);
    EXPECT_FALSE(Parse(nested(100000)).loaded);

    // Unclosed, as in a truncated file: the limit holds as well.
    std::string open;
    // Text that merely stops early loads with true, so a false here can only come from the depth.
    for (int i = 0; i < 100000; ++i)
    {
        open += "<e>";
    }
    EXPECT_FALSE(Parse(open).loaded);
}

TEST(XmlParser, EndsWhenAReadReturnsNothing)
{
    // A file stream never reports its end; the parse still stops.
    TempFolder folder;
    WriteWholeFile(folder / "doc.xml", "<a><b/></a>");
    cFileStream file(folder / "doc.xml", 3, 2, 2);
    cXmlDocument document;
    ASSERT_TRUE(document.Load(file));
    EXPECT_EQ(Dump(document.GetRoot()), "a(b)");

    // The first stream has been read to its end, so the second document gets a fresh one.
    cFileStream again(folder / "doc.xml", 3, 2, 2);
    // This constructor loads at once and gives no result, so the tree is what shows that it
    // worked.
    cXmlDocument copied(again);
    EXPECT_EQ(Dump(copied.GetRoot()), "a(b)");
}

TEST(XmlWriter, ExactBytes)
{
    cXmlDocument document("a");
    cXmlNode& root = document.GetRoot();
    // AddAttribute and AddByPath answer the node they made, so its value can be set in the same
    // statement.
    root.AddAttribute("b")->value = "x";
    root.AddByPath("c")->value = "t";
    // A child gets a line of its own, one tab deeper, while an element with nothing but text stays
    // on one line. No newline follows the last end tag.
    EXPECT_EQ(Written(root), "<a b=\"x\">\n\t<c>t</c>\n</a>");
    EXPECT_EQ(Saved(document), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a b=\"x\">\n\t<c>t</c>\n</a>");

    // An element with neither text nor children takes the short form, with or without attributes.
    cXmlNode empty("e");
    EXPECT_EQ(Written(empty), "<e/>");
    empty.AddAttribute("k")->value = "v";
    EXPECT_EQ(Written(empty, "\t"), "\t<e k=\"v\"/>");
    cXmlNode text("t");
    // Quotation marks are escaped in text as well as in attribute values.
    text.value = "a\"b";
    EXPECT_EQ(Written(text), "<t>a&quot;b</t>");

    cXmlDocument deep("r");
    deep.GetRoot().value = "v";
    // Segments that do not exist yet are made on the way, so this adds x, y and z. The next call
    // finds that x and puts w beside y.
    deep.GetRoot().AddByPath("x\\y\\z");
    deep.GetRoot().AddByPath("x\\w")->value = "1";
    // The root's text comes straight after its start tag, before the line break that leads to the
    // first child.
    EXPECT_EQ(Written(deep.GetRoot()),
              "<r>v\n\t<x>\n\t\t<y>\n\t\t\t<z/>\n\t\t</y>\n\t\t<w>1</w>\n\t</x>\n</r>");
}

TEST(XmlWriter, RoundTrips)
{
    cXmlDocument document("a");
    cXmlNode& root = document.GetRoot();
    root.AddAttribute("b")->value = "x";
    root.AddByPath("c")->value = "t";
    // Holds a quotation mark, an ampersand and a line feed, the three characters the writer has to
    // turn into entities.
    const std::string special = "say \"hi\" & go\nnext line";
    // The path goes through the c made above, which then has both text and a child.
    root.AddByPath("c\\d")->AddAttribute("v")->value = special;
    // Ten thousand plain characters with an & behind them: neither the length nor the late escape
    // may cut the value or spoil it.
    root.AddByPath("e")->AddAttribute("long")->value = std::string(10000, 'L') + "&end";

    const std::string bytes = Saved(document);
    cMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    cXmlDocument read;
    ASSERT_TRUE(read.Load(stream));
    EXPECT_EQ(Dump(read.GetRoot()), Dump(root));
    EXPECT_EQ(read.GetRoot().FindByPath("c\\d")->FindAttribute("v")->value, special);
    // Saving what was read gives the same bytes again, so repeated loading and saving does not
    // change a file.
    EXPECT_EQ(Saved(read), bytes);

    // Carriage returns are lost on the way.
    cXmlNode cr("n");
    cr.AddAttribute("v")->value = "a\r\nb";
    const std::string written = Written(cr);
    // The carriage return is dropped and the line feed written as the pair &#xD;&#xA;. The parser
    // turns that pair back into a single line feed.
    EXPECT_EQ(written, "<n v=\"a&#xD;&#xA;b\"/>");
    EXPECT_EQ(Parse(written).tree, "n[v=a\nb]");
}

TEST(XmlWriter, SaveReportsShortWrites)
{
    cXmlDocument document("config");
    // Paths start at the children, so "config\item" makes a second config inside the root of the
    // same name.
    document.GetRoot().AddByPath("config\\item")->AddAttribute("id")->value = "x";
    const std::string full = Saved(document);
    // No room at all, room that ends inside the declaration, and room for everything but the last
    // byte: a short write has to be noticed wherever it falls.
    for (uint32_t room : {0u, 10u, static_cast<uint32_t>(full.size() - 1)})
    {
        LimitedStream limited(room);
        EXPECT_FALSE(document.Save(limited)) << room;
    }
    // Exactly the full size is enough, so the failure with one byte less is really about that
    // byte.
    LimitedStream enough(static_cast<uint32_t>(full.size()));
    EXPECT_TRUE(document.Save(enough));

    // Save starts by emptying the stream.
    cMemoryStream stream;
    // The document takes fewer than 100 bytes, so without the emptying some of these 200 would be
    // left behind its end.
    const std::string old(200, 'o');
    stream.Write(old.data(), static_cast<uint32_t>(old.size()));
    EXPECT_TRUE(document.Save(stream));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize()), full);
}

TEST(XmlEscape, Table)
{
    struct Case
    {
        const char* text;
        const char* escaped;
    };
    // A line feed becomes one pair whether or not a carriage return comes before it, and a lone
    // carriage return vanishes. The & of a text that already looks like an entity is escaped
    // again, so reading it gives back that same text. Angle brackets pass unchanged.
    const Case cases[] = {
        {"a&b", "a&amp;b"}, {"\n", "&#xD;&#xA;"}, {"\r\n", "&#xD;&#xA;"},   {"x\ry", "xy"},
        {"\"", "&quot;"},   {"<>", "<>"},         {"&quot;", "&amp;quot;"}, {"", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(XmlEscape(c.text), c.escaped) << c.text;
    }
}

TEST(XmlNode, FindAndAddByPath)
{
    cXmlNode root("root");
    // An empty path means the first child, so it finds nothing while there are no children and
    // `firstA` further down.
    EXPECT_EQ(root.FindByPath(""), nullptr);
    cXmlNode* firstA = root.AddByPath("a");
    cXmlNode* secondA = root.AddByPath("a");
    EXPECT_NE(firstA, secondA); // the last segment is always new
    cXmlNode* bUnderSecond = secondA->AddByPath("b");
    EXPECT_EQ(root.FindByPath(""), firstA);
    EXPECT_EQ(root.FindByPath("a"), firstA);
    EXPECT_EQ(root.FindByPath("a\\b"), nullptr); // only the first "a" is searched
    cXmlNode* bUnderFirst = firstA->AddByPath("b");
    EXPECT_EQ(root.FindByPath("a\\b"), bUnderFirst);
    // A closing separator leaves an empty last segment, which again stands for the first child,
    // here of the first "a".
    EXPECT_EQ(root.FindByPath("a\\"), bUnderFirst);
    EXPECT_EQ(root.FindByPath("missing"), nullptr);
    // Names have to match in full: "ab" does not stop at "a".
    EXPECT_EQ(root.FindByPath("ab"), nullptr);
    EXPECT_NE(bUnderSecond, nullptr);

    cXmlNode document("config");
    // The first call makes config and an item in it. The second finds that config and adds another
    // item, because inner segments are reused and the last is not.
    document.AddByPath("config\\item");
    document.AddByPath("config\\item");
    EXPECT_EQ(Dump(document), "config(config(item item))");
    // With a single segment the last one is all there is, so a second config appears beside the
    // first.
    document.AddByPath("config");
    EXPECT_EQ(Dump(document), "config(config(item item) config)");
}

TEST(XmlNode, ValuesReadAsNumbers)
{
    struct Case
    {
        const char* value;
        int integer;
        float real;
    };
    // Reading skips leading blanks and stops at the first character that does not fit, so "12abc"
    // is 12 and "abc" is 0. GetInt cuts the fraction off and knows no exponent: 2.75 gives 2 and
    // "1e3" gives 1, where GetFloat gives 1000. A number too big for an int stops at the largest
    // or smallest one.
    const Case cases[] = {
        {"42", 42, 42.0f},
        {"  -7 ", -7, -7.0f},
        {"+3", 3, 3.0f},
        {"12abc", 12, 12.0f},
        {"2.75", 2, 2.75f},
        {"-0.5", 0, -0.5f},
        {"1e3", 1, 1000.0f},
        {".5", 0, 0.5f},
        {"1,5", 1, 1.0f},
        {"abc", 0, 0.0f},
        {"", 0, 0.0f},
        {"- 1", 0, 0.0f},
        {"99999999999", 2147483647, 99999999999.0f},
        {"-99999999999", -2147483647 - 1, -99999999999.0f},
    };
    for (const Case& c : cases)
    {
        cXmlNode node("n");
        node.value = c.value;
        EXPECT_EQ(node.GetInt(), c.integer) << c.value;
        // Compared exactly: text and literal both stand for the same nearest float.
        EXPECT_EQ(node.GetFloat(), c.real) << c.value;
    }
    // Attributes are nodes too.
    const std::string text = "<a x=\"5\" y=\"0.25\">8</a>";
    cMemoryStream stream(text.data(), static_cast<uint32_t>(text.size()));
    cXmlDocument document;
    ASSERT_TRUE(document.Load(stream));
    EXPECT_EQ(document.GetRoot().GetInt(), 8);
    EXPECT_EQ(document.GetRoot().FindAttribute("x")->GetInt(), 5);
    EXPECT_EQ(document.GetRoot().FindAttribute("y")->GetFloat(), 0.25f);
}

TEST(XmlNode, AttributesAndMovingChildren)
{
    cXmlNode element("e");
    cXmlNode* first = element.AddAttribute("k");
    first->value = "1";
    element.AddAttribute("k")->value = "2";
    element.AddAttribute("kk")->value = "3";
    // With a name given twice the first attribute answers. Names are matched in full and by case,
    // so neither "kk" nor "K" is taken for "k".
    EXPECT_EQ(element.FindAttribute("k"), first);
    EXPECT_EQ(element.FindAttribute("kk")->value, "3");
    EXPECT_EQ(element.FindAttribute("K"), nullptr);
    EXPECT_EQ(first->parent, &element);

    cXmlNode one("one");
    cXmlNode two("two");
    cXmlNode* child = one.AddByPath("child");
    one.AddByPath("other");
    // AddChild takes the node out of its old parent by itself, so nothing has to be removed first.
    two.AddChild(child);
    EXPECT_EQ(Dump(one), "one(other)");
    EXPECT_EQ(Dump(two), "two(child)");
    EXPECT_EQ(child->parent, &two);
    // "other" moved up to first place, so its link back to the node that left has to be gone.
    EXPECT_EQ(one.firstChild->previous, nullptr);

    // A node cannot take itself or an ancestor as a child.
    cXmlNode* grandchild = child->AddByPath("grandchild");
    // Both calls are ignored and change nothing. Accepting either would close a ring, and a walk
    // up or down the tree would never end.
    grandchild->AddChild(&two);
    grandchild->AddChild(grandchild);
    EXPECT_EQ(Dump(two), "two(child(grandchild))");
}

TEST(XmlNode, DeepTreesAreDestroyedAndWrittenWithoutRecursion)
{
    // Made with new, so the tree is destroyed by the delete below while the test is still running.
    cXmlDocument* document = new cXmlDocument("r");
    cXmlNode* node = &document->GetRoot();
    for (int i = 0; i < 200000; ++i)
    {
        // Each node is added to the one just made, so no long sibling list has to be walked. A
        // destructor that called itself for each level would need 200000 stack frames.
        node = node->AddByPath("n");
    }
    delete document;

    // The written form grows with the square of the depth (one tab more per
    // level), so the writer is tried on a smaller chain.
    constexpr size_t kDepth = 3000;
    cXmlNode chain("n");
    node = &chain;
    // Starts at 1 because `chain` is the first of the kDepth nodes.
    for (size_t i = 1; i < kDepth; ++i)
    {
        node = node->AddByPath("n");
    }
    cMemoryStream stream;
    EXPECT_TRUE(chain.Write(stream, std::string()));
    // Level i of all but the innermost: i tabs twice, "<n>", "</n>" and two
    // line feeds; the innermost: its tabs and "<n/>".
    const size_t levels = kDepth - 1;
    // The tabs of levels 0 to levels - 1, counted twice, add up to levels * (levels - 1). For two
    // nodes levels is 1 and the sum is 0 + 9 + 1 + 4 = 14, the length of "<n>\n\t<n/>\n</n>". The
    // 3000 nodes here give about nine million bytes.
    EXPECT_EQ(stream.GetSize(), levels * (levels - 1) + levels * (3 + 4 + 2) + levels + 4);

    // Deleting a node inside a tree takes it out of its parent's list.
    cXmlNode root("root");
    root.AddByPath("a");
    cXmlNode* b = root.AddByPath("b");
    root.AddByPath("c");
    // The neighbours a and c have to be linked to each other, or the Dump and the root's own
    // destructor would run into the freed node.
    delete b;
    EXPECT_EQ(Dump(root), "root(a c)");
}

namespace
{

// The plain tree the random edits are checked against.
struct ModelNode
{
    std::string name, value;
    std::vector<std::pair<std::string, std::string>> attributes;
    // Children are owned here, so dropping a node drops everything under it.
    std::vector<std::unique_ptr<ModelNode>> children;
    // Points back without owning, and is null for the top of a tree. Detach and the test for
    // forbidden moves go by it.
    ModelNode* parent = nullptr;
};

// Has to give the same form as the Dump for cXmlNode above, character for character, since the two
// results are compared as strings.
std::string Dump(const ModelNode& node)
{
    std::string out = node.name;
    if (!node.attributes.empty())
    {
        out += "[";
        for (size_t i = 0; i < node.attributes.size(); ++i)
        {
            out += (i > 0 ? " " : "") + node.attributes[i].first + "=" + node.attributes[i].second;
        }
        out += "]";
    }
    if (!node.value.empty())
    {
        out += "{" + node.value + "}";
    }
    if (!node.children.empty())
    {
        out += "(";
        for (size_t i = 0; i < node.children.size(); ++i)
        {
            out += (i > 0 ? " " : "") + Dump(*node.children[i]);
        }
        out += ")";
    }
    return out;
}

// A random element as text and as its model.
std::unique_ptr<ModelNode> RandomElement(std::mt19937& random, int depth, int& serial, std::string& text)
{
    auto node = std::make_unique<ModelNode>();
    // The running number makes each name different, so a node in the wrong place shows up in the
    // comparison.
    node->name = "n" + std::to_string(serial++);
    text += "<" + node->name;
    // Up to two attributes, with three names to choose from, so an element can have the same name
    // twice, which the parser keeps.
    for (uint32_t i = random() % 3; i > 0; --i)
    {
        node->attributes.emplace_back("a" + std::to_string(random() % 3), std::to_string(random() % 100));
        text += " " + node->attributes.back().first + "=\"" + node->attributes.back().second + "\"";
    }
    // Elements at depth 3 get no children, so a text is at most four levels deep.
    const uint32_t children = depth < 3 ? random() % 4 : 0;
    if (children == 0 && random() % 2 == 0)
    {
        text += "/>";
        // The short form leaves no place for text, so the value stays empty in the model too.
        return node;
    }
    text += ">";
    // Text goes in before the children, because the parser refuses text after a child.
    if (random() % 3 == 0)
    {
        node->value = "t" + std::to_string(random() % 10);
        text += node->value;
    }
    for (uint32_t i = 0; i < children; ++i)
    {
        node->children.push_back(RandomElement(random, depth + 1, serial, text));
        node->children.back()->parent = node.get();
    }
    text += "</" + node->name + ">";
    return node;
}

// Takes the node out of its parent's children and answers it.
std::unique_ptr<ModelNode> Detach(ModelNode* node)
{
    // The node has to have a parent; the callers look at that before they come here.
    auto& siblings = node->parent->children;
    for (auto it = siblings.begin(); it != siblings.end(); ++it)
    {
        if (it->get() == node)
        {
            // Moved out before the erase, which would otherwise destroy the node along with its
            // place in the list.
            std::unique_ptr<ModelNode> taken = std::move(*it);
            siblings.erase(it);
            taken->parent = nullptr;
            return taken;
        }
    }
    return nullptr;
}

template <class Node>
void PreOrder(Node* node, std::vector<Node*>& out)
{
    out.push_back(node);
    // The two node types keep their children in different ways, and each branch compiles for just
    // its own type. Both walk in the same order and leave attributes out, so the same index in the
    // two lists means the same node.
    if constexpr (std::is_same_v<Node, ModelNode>)
    {
        for (auto& child : node->children)
        {
            PreOrder(child.get(), out);
        }
    }
    else
    {
        for (Node* child = node->firstChild; child != nullptr; child = child->next)
        {
            PreOrder(child, out);
        }
    }
}

} // namespace

// Documents loaded, edited, moved into each other and into trees made with
// new, and destroyed in a random order: every tree stays what the plain
// model says, and nothing reads memory a destroyed document gave back.
TEST(XmlDocument, RandomEditsMatchAPlainModel)
{
    // Either `document` or `holder` is set, not both, and `model` is the plain copy of that tree.
    struct Tree
    {
        std::unique_ptr<cXmlDocument> document; // or a tree made with new:
        std::unique_ptr<cXmlNode> holder;
        std::unique_ptr<ModelNode> model;
        cXmlNode& Root() { return document ? document->GetRoot() : *holder; }
    };
    // Fixed seeds give the same edits on each run, and the trace names the seed of a failure so
    // that it can be run again.
    for (uint32_t seed = 1; seed <= 40; ++seed)
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        int serial = 0;
        std::vector<Tree> trees;
        // Fills a document with a new random element and swaps its model for the matching one. It
        // serves for the first load as well as for loading over a tree already edited.
        auto load = [&](Tree& tree)
        {
            std::string text;
            tree.model = RandomElement(random, 0, serial, text);
            cMemoryStream stream(text.data(), static_cast<uint32_t>(text.size()));
            ASSERT_TRUE(tree.document->Load(stream)) << text;
        };
        for (int step = 0; step < 300; ++step)
        {
            // The lists are built anew in each step, since an edit can free or move the nodes they
            // point to.
            std::vector<cXmlNode*> nodes;
            std::vector<ModelNode*> models;
            std::vector<size_t> treeOf;
            for (size_t t = 0; t < trees.size(); ++t)
            {
                PreOrder(&trees[t].Root(), nodes);
                PreOrder(trees[t].model.get(), models);
                // The resize fills only the places just added. Trees of 3 and 2 nodes give 0, 0,
                // 0, 1, 1, the tree each node belongs to.
                treeOf.resize(nodes.size(), t);
            }
            // One index is used for both lists, so they have to be of the same length before
            // anything is picked.
            ASSERT_EQ(nodes.size(), models.size());
            // There are no trees at the first step, and a remainder by zero must not be taken.
            const size_t pickedIndex = nodes.empty() ? 0 : random() % nodes.size();
            const size_t otherIndex = nodes.empty() ? 0 : random() % nodes.size();
            const uint32_t op = random() % 9;
            std::string edit;
            // With fewer than two trees the step always loads one, so the other edits have nodes
            // to pick from and moves between trees can happen.
            if (op == 0 || trees.size() < 2)
            {
                edit = "new document";
                trees.push_back({std::make_unique<cXmlDocument>(), nullptr, nullptr});
                load(trees.back());
            }
            else if (op == 1)
            {
                edit = "new tree";
                const std::string name = "h" + std::to_string(serial++);
                trees.push_back({nullptr, std::make_unique<cXmlNode>(name), std::make_unique<ModelNode>()});
                trees.back().model->name = name;
            }
            else if (op == 2)
            {
                Tree& tree = trees[treeOf[pickedIndex]];
                edit = tree.document ? "reload" : "tree gone";
                if (tree.document)
                {
                    // Nodes that came from this document may sit in other trees by now; they have
                    // to outlast the reload.
                    load(tree);
                }
                else
                {
                    trees.erase(trees.begin() + static_cast<std::ptrdiff_t>(treeOf[pickedIndex]));
                }
            }
            else if (op == 3)
            {
                edit = "tree gone";
                // Destroys the document or holder with all that is still in it, while nodes moved
                // elsewhere earlier live on.
                trees.erase(trees.begin() + static_cast<std::ptrdiff_t>(treeOf[pickedIndex]));
            }
            else if (op <= 5)
            {
                edit = "move";
                cXmlNode* node = nodes[pickedIndex];
                ModelNode* model = models[pickedIndex];
                ModelNode* target = models[otherIndex];
                // The top of a tree belongs to its document or holder and cannot be moved.
                bool refused = model->parent == nullptr;
                // Walks up from the target. Meeting the picked node means the target is that node
                // or lies under it, so the move would close a ring.
                for (ModelNode* up = target; up != nullptr && !refused; up = up->parent)
                {
                    refused = up == model;
                }
                if (!refused)
                {
                    nodes[otherIndex]->AddChild(node);
                    // Detach runs before push_back, so a node that was already a child of the
                    // target goes to the end of the list, as it does with AddChild.
                    target->children.push_back(Detach(model));
                    target->children.back()->parent = target;
                }
            }
            else if (op == 6)
            {
                edit = "delete";
                // A tree's top is owned by its document or holder, so deleting it here would free
                // it twice.
                if (models[pickedIndex]->parent != nullptr)
                {
                    delete nodes[pickedIndex];
                    Detach(models[pickedIndex]);
                }
            }
            else if (op == 7)
            {
                edit = "clear";
                // Clear takes children and attributes but leaves name and value, and so the model
                // keeps those too.
                nodes[pickedIndex]->Clear();
                models[pickedIndex]->children.clear();
                models[pickedIndex]->attributes.clear();
            }
            else
            {
                edit = "add";
                const std::string name = "a" + std::to_string(random() % 3);
                const std::string value = std::to_string(serial++);
                nodes[pickedIndex]->AddAttribute(name)->value = value;
                models[pickedIndex]->attributes.emplace_back(name, value);
                const std::string child = "c" + std::to_string(serial++);
                // The name is new and has one segment, so AddByPath adds exactly one child at the
                // end, as the model does below.
                nodes[pickedIndex]->AddByPath(child);
                auto made = std::make_unique<ModelNode>();
                made->name = child;
                made->parent = models[pickedIndex];
                models[pickedIndex]->children.push_back(std::move(made));
            }
            for (Tree& tree : trees)
            {
                // All trees are compared and not just the edited one, because memory shared by
                // mistake would show up in another tree.
                ASSERT_EQ(Dump(tree.Root()), Dump(*tree.model)) << "step " << step << ", " << edit;
            }
        }
    }
}

TEST(XmlDocument, Roots)
{
    EXPECT_EQ(cXmlDocument().GetRoot().name, "default");
    EXPECT_EQ(cXmlDocument("config").GetRoot().name, "config");
    cMemoryStream empty;
    cXmlDocument loaded(empty);
    // An empty stream loads without error and leaves a root with no name, not the "default" of a
    // document that was never loaded.
    EXPECT_EQ(loaded.GetRoot().name, "");

    // A load replaces what was there before.
    cXmlDocument document("x");
    document.GetRoot().AddByPath("old");
    document.GetRoot().value = "old";
    cMemoryStream stream("<new a=\"1\"/>", 12);
    ASSERT_TRUE(document.Load(stream));
    // The old child and the old value are both gone, and the root has the name from the file.
    EXPECT_EQ(Dump(document.GetRoot()), "new[a=1]");
    EXPECT_EQ(document.GetRoot().firstAttribute->parent, &document.GetRoot());
}

// Parsed nodes live in their document; every kind of edit of a parsed tree
// (nodes added, moved, deleted, loads one after another) leaves a tree that
// reads back right and frees without a leak or a stale node (the sanitizer
// tree checks the latter).
TEST(XmlDocument, ParsedTreesTakeEdits)
{
    // Longer than the small buffer a std::string usually has inside, so the values hold memory of
    // their own that a missed destructor would leak.
    const std::string longText(100, 'x');
    const std::string text = "<r a=\"" + longText + "\"><b c=\"1\"><d/></b><e>" + longText + "</e></r>";
    const auto load = [&text](cXmlDocument& document)
    {
        cMemoryStream stream(text.data(), static_cast<uint32_t>(text.size()));
        ASSERT_TRUE(document.Load(stream));
    };
    const std::string parsed = "r[a=" + longText + "](b[c=1](d) e{" + longText + "})";
    struct Case
    {
        const char* edit;
        // A plain function pointer, so the edits are lambdas that capture nothing and reach the
        // tree through `root` alone.
        void (*apply)(cXmlNode& root);
        std::string tree;
    };
    // The edits reach nodes by position: in the parsed tree the root's first child is b, the next
    // one is e, and d is b's first child. The last row cuts the closing bracket off the parsed
    // form to put n in as the last child.
    const std::vector<Case> cases = {
        {"none", [](cXmlNode&) {}, parsed},
        {"attribute on a parsed node",
         [](cXmlNode& root) { root.firstChild->AddAttribute("n")->value = "2"; },
         "r[a=" + longText + "](b[c=1 n=2](d) e{" + longText + "})"},
        {"path under parsed nodes", [](cXmlNode& root) { root.AddByPath("b\\d\\f")->value = "v"; },
         "r[a=" + longText + "](b[c=1](d(f{v})) e{" + longText + "})"},
        {"parsed node moved",
         [](cXmlNode& root) { root.firstChild->next->AddChild(root.firstChild->firstChild); },
         "r[a=" + longText + "](b[c=1] e{" + longText + "}(d))"},
        {"parsed node deleted", [](cXmlNode& root) { delete root.firstChild; },
         "r[a=" + longText + "](e{" + longText + "})"},
        {"parsed node cleared", [](cXmlNode& root) { root.firstChild->Clear(); },
         "r[a=" + longText + "](b e{" + longText + "})"},
        {"node made with new under the root", [](cXmlNode& root) { root.AddChild(new cXmlNode("n")); },
         parsed.substr(0, parsed.size() - 1) + " n)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.edit);
        cXmlDocument document;
        load(document);
        c.apply(document.GetRoot());
        EXPECT_EQ(Dump(document.GetRoot()), c.tree);
        // A second load drops the edited tree and reads the file again.
        c.apply(document.GetRoot());
        load(document);
        EXPECT_EQ(Dump(document.GetRoot()), parsed);
        // Edited once more so that the document's destructor, too, meets a changed tree and not a
        // freshly loaded one.
        c.apply(document.GetRoot());
    }

    // A node taken out into a tree of nodes made with new lives on while its
    // document does.
    cXmlDocument document;
    load(document);
    {
        // The holder goes at the end of this block, before the document, and takes b with it. The
        // document must then neither show that node nor free it again.
        cXmlNode holder("holder");
        holder.AddChild(document.GetRoot().firstChild);
        EXPECT_EQ(Dump(holder), "holder(b[c=1](d))");
    }
    EXPECT_EQ(Dump(document.GetRoot()), "r[a=" + longText + "](e{" + longText + "})");

    // A node moved to another document stays with that one after its own
    // document has gone, and so does a node moved out before a load.
    {
        cXmlDocument other;
        load(other);
        // Moves e over, then b below, so `other` has lost both children by the time it loads again
        // and must come back complete.
        document.GetRoot().AddChild(other.GetRoot().firstChild->next);
        EXPECT_EQ(Dump(other.GetRoot()), "r[a=" + longText + "](b[c=1](d))");
        cXmlNode* moved = other.GetRoot().firstChild;
        document.GetRoot().AddChild(moved);
        load(other);
        EXPECT_EQ(Dump(other.GetRoot()), parsed);
    }
    // By now `other` is destroyed. The two nodes that came from it stand behind the document's own
    // e in the order they were moved.
    EXPECT_EQ(Dump(document.GetRoot()),
              "r[a=" + longText + "](e{" + longText + "} e{" + longText + "} b[c=1](d))");
    // Loading over a tree that holds nodes from another document has to free those as well.
    load(document);

    // A failed load leaves an empty root, and the next one works.
    const std::string broken = "<r><b></c></r>";
    cMemoryStream stream(broken.data(), static_cast<uint32_t>(broken.size()));
    EXPECT_FALSE(document.Load(stream));
    // Nothing of the earlier tree is left but the name, although the parse had already read an
    // element before it failed.
    EXPECT_EQ(Dump(document.GetRoot()), "r");
    load(document);
    EXPECT_EQ(Dump(document.GetRoot()), parsed);
}

namespace
{

struct Recorder
{
    // The number in front tells which of the two methods was called, the rest which element it was
    // given.
    std::vector<std::string> seen;
    int Record(intptr_t argument)
    {
        // The handler gets the node's address as an integer and casts it back, so what is
        // dispatched has to be a cXmlNode.
        seen.push_back("1:" + reinterpret_cast<cXmlNode*>(argument)->name);
        return 0;
    }
    int RecordOther(intptr_t argument)
    {
        seen.push_back("2:" + reinterpret_cast<cXmlNode*>(argument)->name);
        return 0;
    }
};

} // namespace

TEST(XmlHandlerMap, DispatchesByElementName)
{
    const std::string text = "<root><resource/><font/><unknown/><resource/></root>";
    cMemoryStream stream(text.data(), static_cast<uint32_t>(text.size()));
    cXmlDocument document(stream);
    // Declared before the map, so it outlives the delegates that were made with its address.
    Recorder recorder;
    cXmlHandlerMap handlers;
    handlers.Register("resource", MakeDelegate(&recorder, &Recorder::Record));
    handlers.Register("font", MakeDelegate(&recorder, &Recorder::Record));
    // A second handler for a name replaces the first: font is reported with "2:" and just once.
    handlers.Register("font", MakeDelegate(&recorder, &Recorder::RecordOther));
    // An empty delegate counts as no handler, so the element is passed over without a call.
    handlers.Register("unknown", SharedPointer<cDelegate>());
    handlers.DispatchDocument(document);
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"1:resource", "2:font", "1:resource"}));

    recorder.seen.clear();
    // Starts at the given node and goes on through its later siblings, so the first resource is
    // left out.
    handlers.DispatchList(document.GetRoot().firstChild->next);
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"2:font", "1:resource"}));
    recorder.seen.clear();
    handlers.Dispatch(document.GetRoot().firstChild);
    // A null node is ignored; the one record comes from the call before, which handles a single
    // node and not its siblings.
    handlers.Dispatch(nullptr);
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"1:resource"}));
}
