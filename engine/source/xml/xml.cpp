/*
 * Turns XML bytes into a linked tree of nodes and back. A document's Load gives the parser a fresh
 * arena; the parser cuts tokens, links the nodes straight into their lists, and the finished
 * root's content is moved into the document's own root. Nodes go either one by one through Clear
 * or in one pass over the arena's blocks, and the arena's mixed flag, set when an edit breaks its
 * sole ownership, decides which. Saving builds the root's whole text in memory first, and the
 * handler map walks a finished tree by siblings.
 */
#include "engine/source/xml/xml.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <typeinfo>
#include <vector>

#include "engine/source/core/property_table.h"
#include "engine/source/core/string_utils.h"
#include "engine/sources/win32/streams/stream.h"

// cXmlNode

cXmlNode::cXmlNode(const std::string& nodeName) : name(nodeName) {}

cXmlNode::~cXmlNode()
{
    Clear();
    // Closes the gap in the lists, so a node can be deleted while it still hangs in a tree.
    Unlink();
}

void cXmlNode::operator delete(cXmlNode* node, std::destroying_delete_t)
{
    // A destroying delete receives the node still alive, so its arena can be read before the
    // destructor runs.
    cXmlArena* arena = node->arena;
    if (arena == nullptr)
    {
        node->~cXmlNode();
        ::operator delete(node);
        return;
    }
    const bool held = node->holdsArena;
    // One slot now holds a destroyed node, so DestroyAll, which destroys the texts in every used
    // slot, must not run on this arena any more.
    arena->MarkMixed();
    // Only the arena makes these, always of exactly this class.
    node->cXmlNode::~cXmlNode();
    // Read from the copy, as the node is gone. Dropping the reference comes last because it may
    // free the block the node lay in.
    if (held)
    {
        arena->DropReference();
    }
}

void cXmlNode::Clear()
{
    // The nodes still to delete form one stack through their next links; a
    // node's children and attributes are pushed before it goes, so neither
    // depth nor size costs call stack or extra memory. The last node made is
    // freed first, the order the allocator copes with best.
    cXmlNode* pending = nullptr;
    // Puts a whole sibling list on the stack, reusing the next links. A list A, B pushed on an
    // empty stack leaves B on top with A below it.
    auto push = [&pending](cXmlNode* list)
    {
        while (list != nullptr)
        {
            cXmlNode* following = list->next;
            list->next = pending;
            pending = list;
            list = following;
        }
    };
    push(firstChild);
    push(firstAttribute);
    firstChild = nullptr;
    firstAttribute = nullptr;
    // A moved node may hold the last reference to the arena its pushed
    // children live in: those references go only once every node is gone.
    std::vector<cXmlArena*> heldArenas;
    while (pending != nullptr)
    {
        cXmlNode* node = pending;
        pending = node->next;
        push(node->firstChild);
        push(node->firstAttribute);
        // Detached and emptied here, so its own destructor has nothing left
        // to walk.
        node->firstChild = nullptr;
        node->firstAttribute = nullptr;
        node->parent = nullptr;
        node->next = nullptr;
        node->previous = nullptr;
        if (node->holdsArena)
        {
            // Cleared so that operator delete does not drop the same reference again; the loop at
            // the end drops it once.
            node->holdsArena = false;
            heldArenas.push_back(node->arena);
        }
        delete node;
    }
    for (cXmlArena* held : heldArenas)
    {
        held->DropReference();
    }
}

int cXmlNode::GetInt() const
{
    return ParseInt(value);
}

float cXmlNode::GetFloat() const
{
    return StringToFloat(value);
}

void cXmlNode::Unlink()
{
    // A node without a previous one is the head of its list, so the parent's matching head moves
    // on. With children A, B, C, unlinking B leaves A and C pointing at each other.
    if (previous != nullptr)
    {
        previous->next = next;
    }
    else if (parent != nullptr)
    {
        if (parent->firstChild == this)
        {
            parent->firstChild = next;
        }
        else if (parent->firstAttribute == this)
        {
            parent->firstAttribute = next;
        }
    }
    if (next != nullptr)
    {
        next->previous = previous;
    }
    parent = nullptr;
    next = nullptr;
    previous = nullptr;
}

namespace
{

// Walks to the end of the list, so the cost grows with its length. The node's own next must
// already be null, as it is for a new or an unlinked node.
void Append(cXmlNode*& first, cXmlNode* node)
{
    if (first == nullptr)
    {
        first = node;
        return;
    }
    cXmlNode* last = first;
    while (last->next != nullptr)
    {
        last = last->next;
    }
    last->next = node;
    node->previous = last;
}

} // namespace

void cXmlNode::AddChild(cXmlNode* node)
{
    if (node == nullptr)
    {
        return;
    }
    if (node == this)
    {
        return;
    }
    // Only a node with children can be an ancestor of this one.
    if (node->firstChild != nullptr)
    {
        // Taking in an ancestor would close a loop in the tree, so the call is ignored and the
        // node stays where it was.
        for (const cXmlNode* ancestor = parent; ancestor != nullptr; ancestor = ancestor->parent)
        {
            if (ancestor == node)
            {
                return;
            }
        }
    }
    if (node->arena != nullptr)
    {
        node->arena->MarkMixed();
        // One reference per node is enough however often it moves; the flag keeps a second move
        // from counting it again.
        if (!node->holdsArena)
        {
            node->holdsArena = true;
            node->arena->AddReference();
        }
    }
    if (arena != nullptr)
    {
        // This element's list may now hold a node from elsewhere, which a pass over the blocks
        // would miss, so the document must later walk the tree.
        arena->MarkMixed();
    }
    // Comes before the new parent is set, because Unlink finds the old list's head through the old
    // parent.
    node->Unlink();
    node->parent = this;
    Append(firstChild, node);
}

cXmlNode* cXmlNode::AddAttribute(const std::string& attributeName)
{
    if (arena != nullptr)
    {
        arena->MarkMixed();
    }
    // Made with new even under a pooled element, hence the mark above. Names are not checked for
    // duplicates; FindAttribute answers the earliest.
    cXmlNode* attribute = new cXmlNode(attributeName);
    attribute->parent = this;
    Append(firstAttribute, attribute);
    return attribute;
}

cXmlNode* cXmlNode::FindAttribute(const std::string& attributeName) const
{
    for (cXmlNode* attribute = firstAttribute; attribute != nullptr; attribute = attribute->next)
    {
        if (attribute->name == attributeName)
        {
            return attribute;
        }
    }
    return nullptr;
}

cXmlNode* cXmlNode::FindByPath(const std::string& path) const
{
    const cXmlNode* node = this;
    size_t start = 0;
    for (;;)
    {
        // Also reached after a trailing separator: for "a\" the second pass starts at 2, the
        // path's size, and answers the first child of a.
        if (start == path.size())
        {
            return node->firstChild;
        }
        const size_t separator = path.find('\\', start);
        // For "a\b" the first pass has start 0 and length 1, the second start 2 and length 1, so
        // no segment needs a string of its own.
        const size_t length = (separator == std::string::npos ? path.size() : separator) - start;
        cXmlNode* found = nullptr;
        for (cXmlNode* child = node->firstChild; child != nullptr; child = child->next)
        {
            if (child->name.size() == length && path.compare(start, length, child->name) == 0)
            {
                found = child;
                break;
            }
        }
        if (found == nullptr || separator == std::string::npos)
        {
            return found;
        }
        node = found;
        start = separator + 1;
    }
}

cXmlNode* cXmlNode::AddByPath(const std::string& path)
{
    cXmlNode* node = this;
    size_t start = 0;
    for (;;)
    {
        const size_t separator = path.find('\\', start);
        if (separator == std::string::npos)
        {
            // Appended without a search: calling with "a\b" twice gives one a holding two b
            // elements. An empty path appends a child with an empty name.
            cXmlNode* created = new cXmlNode(path.substr(start));
            node->AddChild(created);
            return created;
        }
        const std::string segment = path.substr(start, separator - start);
        cXmlNode* found = nullptr;
        for (cXmlNode* child = node->firstChild; child != nullptr; child = child->next)
        {
            if (child->name == segment)
            {
                found = child;
                break;
            }
        }
        if (found == nullptr)
        {
            found = new cXmlNode(segment);
            node->AddChild(found);
        }
        node = found;
        start = separator + 1;
    }
}

void cXmlNode::MoveContentTo(cXmlNode& target)
{
    target.name = std::move(name);
    target.value = std::move(value);
    target.firstChild = firstChild;
    target.firstAttribute = firstAttribute;
    // The nodes stay where they are and just the list heads change owner, so each parent link must
    // follow; Unlink would otherwise look for the head in the wrong node.
    for (cXmlNode* child = firstChild; child != nullptr; child = child->next)
    {
        child->parent = &target;
    }
    for (cXmlNode* attribute = firstAttribute; attribute != nullptr; attribute = attribute->next)
    {
        attribute->parent = &target;
    }
    // A moved-from string holds an unspecified value, so it is emptied explicitly.
    name.clear();
    value.clear();
    firstChild = nullptr;
    firstAttribute = nullptr;
}

namespace
{

void WriteStartTag(std::string& out, const cXmlNode& node, const std::string& indentation)
{
    out += indentation;
    out += '<';
    out += node.name;
    for (const cXmlNode* attribute = node.firstAttribute; attribute != nullptr; attribute = attribute->next)
    {
        out += ' ';
        out += attribute->name;
        out += "=\"";
        out += XmlEscape(attribute->value);
        out += '"';
    }
    // Write makes the same test to know whether an end tag is still due; the two must stay in
    // step.
    if (node.firstChild == nullptr && node.value.empty())
    {
        out += "/>";
        return;
    }
    out += '>';
    out += XmlEscape(node.value);
}

} // namespace

bool cXmlNode::Write(cStream& stream, const std::string& indentation) const
{
    // Built whole, then written once: no piece has a size limit. The walk
    // keeps its own stack, so depth costs no call stack.
    std::string out;
    // An element whose start tag is written and whose end tag is still due, with the child to
    // write next.
    struct Frame
    {
        const cXmlNode* node;
        const cXmlNode* nextChild;
    };
    std::vector<Frame> frames;
    std::string currentIndentation = indentation;
    WriteStartTag(out, *this, currentIndentation);
    if (firstChild != nullptr || !value.empty())
    {
        frames.push_back({this, firstChild});
    }
    while (!frames.empty())
    {
        Frame& frame = frames.back();
        if (const cXmlNode* child = frame.nextChild)
        {
            // Advanced before the push below, which may move the frames and leave this reference
            // dangling.
            frame.nextChild = child->next;
            currentIndentation += '\t';
            out += '\n';
            WriteStartTag(out, *child, currentIndentation);
            if (child->firstChild != nullptr || !child->value.empty())
            {
                frames.push_back({child, child->firstChild});
            }
            else
            {
                // A child closed by "/>" gets no frame, so its tab is taken off at once; other
                // children keep theirs until their end tag.
                currentIndentation.pop_back();
            }
            continue;
        }
        // An element with text alone is closed on the same line, as in <a>text</a>; one with
        // children gets its end tag on a new line.
        if (frame.node->firstChild != nullptr)
        {
            out += '\n';
            out += currentIndentation;
        }
        out += "</";
        out += frame.node->name;
        out += '>';
        frames.pop_back();
        // The outermost element added no tab of its own, so the caller's indentation is not
        // shortened when it closes.
        if (!frames.empty())
        {
            currentIndentation.pop_back();
        }
    }
    // The stream's length is 32 bits wide, so a larger text is refused before any of it is
    // written.
    if (out.size() > UINT32_MAX)
    {
        return false;
    }
    const uint32_t length = static_cast<uint32_t>(out.size());
    return stream.Write(out.data(), length) == length;
}

// cXmlArena

cXmlArena::~cXmlArena()
{
    // Frees raw memory and runs no node destructors: the nodes must already be destroyed, singly
    // or by DestroyAll.
    for (void* block : blocks)
    {
        ::operator delete(block);
    }
}

cXmlNode* cXmlArena::NewNode()
{
    // The count starts at the block size, so the first node makes the first block and the 513th
    // the second.
    if (usedInLast == kNodesPerBlock)
    {
        // Blocks stay below the size the allocator maps on its own, so a
        // document parsed again reuses warm memory.
        blocks.push_back(::operator new(sizeof(cXmlNode) * kNodesPerBlock));
        usedInLast = 0;
    }
    void* slot = static_cast<char*>(blocks.back()) + usedInLast * sizeof(cXmlNode);
    ++usedInLast;
    cXmlNode* node = ::new (slot) cXmlNode;
    node->arena = this;
    return node;
}

void cXmlArena::DropReference()
{
    // The count is a plain integer, so references to one arena must not be changed by two threads
    // at once.
    if (--references == 0)
    {
        delete this;
    }
}

void cXmlArena::DestroyAll()
{
    // Every link stays inside the arena, so only the texts hold anything: in
    // the order the blocks were filled, the prefetcher's order.
    for (size_t index = 0; index < blocks.size(); ++index)
    {
        cXmlNode* nodes = static_cast<cXmlNode*>(blocks[index]);
        // Every block but the last is full: with 600 nodes the first block has 512 to destroy and
        // the last 88.
        const size_t count = index + 1 == blocks.size() ? usedInLast : kNodesPerBlock;
        for (size_t slot = 0; slot < count; ++slot)
        {
            // The node destructor is bypassed on purpose of order: it would unlink each node from
            // neighbours whose texts are already gone, and the links need no cleanup.
            std::destroy_at(&nodes[slot].name);
            std::destroy_at(&nodes[slot].value);
        }
    }
    for (void* block : blocks)
    {
        ::operator delete(block);
    }
    blocks.clear();
    // Marks the absent last block as full again, as in a new arena, so a later NewNode would
    // allocate first.
    usedInLast = kNodesPerBlock;
}

// cXmlParser

namespace
{

// Byte classes of the tokenizer.
enum : uint8_t
{
    kWhitespace = 1,
    kDelimiter = 2,
};

// Tab and space are in both classes: skipped before a token and ending one. Zero, line feed and
// carriage return are skipped before a token but stay part of one that has begun.
constexpr std::array<uint8_t, 256> MakeClasses()
{
    std::array<uint8_t, 256> classes{};
    for (const unsigned char c : {'\0', '\t', '\n', '\r', ' '})
    {
        classes[c] |= kWhitespace;
    }
    for (const unsigned char c : {'\t', ' ', '"', '/', '<', '=', '>'})
    {
        classes[c] |= kDelimiter;
    }
    return classes;
}

constexpr std::array<uint8_t, 256> kClasses = MakeClasses();

bool IsWhitespace(char c)
{
    // Without the cast, bytes from 0x80 up would be negative indexes where char is signed.
    return (kClasses[static_cast<unsigned char>(c)] & kWhitespace) != 0;
}

bool IsDelimiter(char c)
{
    return (kClasses[static_cast<unsigned char>(c)] & kDelimiter) != 0;
}

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// The first c in [from, to), or to.
const char* Find(const char* from, const char* to, char c)
{
    // An empty range may consist of null pointers, which memchr must not be given even with length
    // 0.
    const void* found = from != to ? std::memchr(from, c, static_cast<size_t>(to - from)) : nullptr;
    return found != nullptr ? static_cast<const char*>(found) : to;
}

} // namespace

cXmlParser::cXmlParser(cStream& source, cXmlArena* nodeArena) : stream(&source), arena(nodeArena) {}

cXmlNode* cXmlParser::NewNode()
{
    // Elements below the root and all attributes come from here; the root itself is made with new
    // in ParseBytes.
    return arena != nullptr ? arena->NewNode() : new cXmlNode;
}

cXmlNode* cXmlParser::Parse()
{
    // Exactly a memory stream: its bytes are used where they lie. A derived
    // stream may read differently, so it goes the general way.
    if (typeid(*stream) == typeid(cMemoryStream))
    {
        cMemoryStream* memory = static_cast<cMemoryStream*>(stream);
        // Parsing begins at the stream's present position, not at its first byte.
        const uint32_t start = memory->Seek(0, 1);
        const char* data = reinterpret_cast<const char*>(memory->GetData());
        position = data + start;
        end = data + memory->GetSize();
        cXmlNode* root = ParseBytes();
        // Leaves the stream behind the last byte the parser took, after a failed parse too.
        memory->Seek(position - data, 0);
        return root;
    }
    std::vector<char> bytes;
    size_t length = 0;
    for (;;)
    {
        constexpr size_t kChunk = 65536;
        bytes.resize(length + kChunk);
        const uint32_t got = stream->Read(bytes.data() + length, kChunk);
        if (got == 0)
        {
            break;
        }
        // Counts the bytes received, so a short read leaves no gap: reads of 65536 and 100 give
        // 65636. The clamp keeps a larger answer from moving length past the buffer.
        length += std::min<size_t>(got, kChunk);
    }
    // Taken after the last resize, which may have moved the buffer. Nodes copy their texts, so
    // none points into it once it is gone.
    position = bytes.data();
    end = bytes.data() + length;
    return ParseBytes();
}

bool cXmlParser::NextToken(std::string_view& token)
{
    while (position != end && IsWhitespace(*position))
    {
        ++position;
    }
    if (position == end)
    {
        return false;
    }
    const char* start = position;
    // From "<item id=" come the tokens "<", "item", "id" and "=". The token is a view of the
    // input, not a copy.
    if (IsDelimiter(*position))
    {
        ++position;
    }
    else
    {
        while (position != end && !IsDelimiter(*position))
        {
            ++position;
        }
    }
    token = std::string_view(start, static_cast<size_t>(position - start));
    return true;
}

void cXmlParser::SkipPast(char c)
{
    // A delimiter is a token of its own and never part of another, so
    // skipping tokens up to it is skipping bytes up to it.
    position = Find(position, end, c);
    if (position != end)
    {
        ++position;
    }
}

void cXmlParser::SkipComment()
{
    // Up to and including the first "--" after the opening token, then on to
    // the next ">".
    for (;;)
    {
        position = Find(position, end, '-');
        if (position == end)
        {
            return;
        }
        ++position;
        if (position != end && *position == '-')
        {
            ++position;
            break;
        }
    }
    SkipPast('>');
}

void cXmlParser::ReadText(std::string& text)
{
    // Trimming removes every byte up to 0x20, the skipped whitespace among
    // them.
    const char* stop = Find(position, end, '<');
    const char* first = position;
    const char* last = stop;
    // The "<" is left unread, so it becomes the next token.
    position = stop;
    // The cast keeps UTF-8 bytes from 0x80 up, negative where char is signed, from being trimmed
    // as blanks.
    while (first != last && static_cast<unsigned char>(*first) <= 0x20)
    {
        ++first;
    }
    while (last != first && static_cast<unsigned char>(last[-1]) <= 0x20)
    {
        --last;
    }
    text.assign(first, static_cast<size_t>(last - first));
    if (Find(first, last, '&') != last)
    {
        ReplaceAll(text, "&amp;", "&");
        ReplaceAll(text, "&quot;", "\"");
    }
}

void cXmlParser::ReadAttributeValue(std::string& text)
{
    text.clear();
    // Whatever comes before the opening quote is skipped.
    position = Find(position, end, '"');
    if (position == end)
    {
        return;
    }
    ++position;
    const char* stop = Find(position, end, '"');
    text.assign(position, static_cast<size_t>(stop - position));
    const bool entities = Find(position, stop, '&') != stop;
    // Without a closing quote the value runs to the end of the data, and the next token request
    // ends the parse.
    position = stop != end ? stop + 1 : end;
    if (entities)
    {
        ReplaceAll(text, "&amp;", "&");
        ReplaceAll(text, "&quot;", "\"");
        // Together these undo XmlEscape's line feed: "a&#xD;&#xA;b" first becomes "a&#xD;b" and
        // then two lines, with one line feed between them.
        ReplaceAll(text, "&#xA;", "");
        ReplaceAll(text, "&#xD;", "\n");
    }
}

cXmlNode* cXmlParser::ParseBytes()
{
    // Owned here so that every early return deletes the partial tree, pooled nodes included.
    std::unique_ptr<cXmlNode> root(new cXmlNode(std::string()));
    // The open elements, outermost first, with the ends of their lists. The
    // root's entry stays after the root has closed: a second top-level
    // element continues it.
    struct Frame
    {
        cXmlNode* node;
        cXmlNode* lastChild;
        cXmlNode* lastAttribute;
    };
    std::vector<Frame> frames;
    frames.reserve(16);
    frames.push_back({root.get(), nullptr, nullptr});
    size_t depth = 0;

    // 0 is between tags, 1 after "<", 2 after "</" and 3 inside a start tag. For <a><b/></a> the
    // states run 1, 3, 0 for a, then 1, 3, 0 for b, then 1, 2, 0, while depth goes 1, 2, 1, 0.
    int state = 0;
    std::string_view token;
    while (NextToken(token))
    {
        switch (state)
        {
        case 0:
            if (token == "<")
            {
                state = 1;
            }
            else if (!StartsWith(token, "\xEF\xBB\xBF"))
            {
                // Text after a child element lands here, since an element's own text was taken
                // right after its start tag.
                return nullptr;
            }
            break;
        case 1:
            if (StartsWith(token, "!--"))
            {
                SkipComment();
                state = 0;
            }
            else if (token == "/")
            {
                state = 2;
            }
            else if (StartsWith(token, "?xml"))
            {
                SkipPast('>');
                state = 0;
            }
            else
            {
                if (depth == 0)
                {
                    root->name.assign(token);
                }
                else
                {
                    // The root is the first level, so 512 nested levels pass and the 513th fails.
                    if (depth >= static_cast<size_t>(kMaxDepth))
                    {
                        return nullptr;
                    }
                    Frame& open = frames[depth - 1];
                    cXmlNode* element = NewNode();
                    element->name.assign(token);
                    element->parent = open.node;
                    if (open.lastChild == nullptr)
                    {
                        open.node->firstChild = element;
                    }
                    else
                    {
                        open.lastChild->next = element;
                        element->previous = open.lastChild;
                    }
                    open.lastChild = element;
                    // Closing an element just lowers depth, so frames of closed siblings are
                    // dropped here. This follows the last use of open, because the push may move
                    // the frames.
                    frames.resize(depth);
                    frames.push_back({element, nullptr, nullptr});
                }
                ++depth;
                state = 3;
            }
            break;
        case 2:
            // The depth test comes first, as frames[depth - 1] does not exist when nothing is
            // open.
            if (depth == 0 || token != frames[depth - 1].node->name)
            {
                return nullptr;
            }
            --depth;
            SkipPast('>');
            state = 0;
            break;
        default:
        {
            // This state is entered right after depth was raised, so there is an open element.
            Frame& open = frames[depth - 1];
            if (token == "/")
            {
                if (!NextToken(token))
                {
                    // Leaves the switch alone; the loop then finds no token and ends with state
                    // still 3, which makes the parse incomplete.
                    break;
                }
                if (token != ">")
                {
                    return nullptr;
                }
                --depth;
                state = 0;
            }
            else if (token == ">")
            {
                // Replaces the value with the text up to the next "<", so that the following token
                // is a tag or the end.
                ReadText(open.node->value);
                state = 0;
            }
            else
            {
                cXmlNode* attribute = NewNode();
                attribute->name.assign(token);
                attribute->parent = open.node;
                if (open.lastAttribute == nullptr)
                {
                    open.node->firstAttribute = attribute;
                }
                else
                {
                    open.lastAttribute->next = attribute;
                    attribute->previous = open.lastAttribute;
                }
                open.lastAttribute = attribute;
                if (!NextToken(token))
                {
                    break;
                }
                if (token != "=")
                {
                    return nullptr;
                }
                ReadAttributeValue(attribute->value);
            }
            break;
        }
        }
    }
    // For "<a><b>" the data ends with depth 2, so the tree is answered but marked incomplete.
    complete = depth == 0 && state == 0;
    return root.release();
}

// cXmlDocument

const char* const cXmlDocument::kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

cXmlDocument::cXmlDocument() : root("default") {}

cXmlDocument::cXmlDocument(const std::string& rootName) : root(rootName) {}

cXmlDocument::cXmlDocument(cStream& stream) : root(std::string())
{
    LoadFromStream(stream);
}

cXmlDocument::~cXmlDocument()
{
    Discard();
}

void cXmlDocument::Discard()
{
    // The block pass is allowed just while the arena is plain; otherwise some slots may be
    // destroyed already or their nodes may belong to other trees.
    if (arena == nullptr || !arena->IsPlain())
    {
        root.Clear();
    }
    else
    {
        // The root's own lists may hold nodes made with new or by another
        // document, which go through the tree (their subtrees hold none of
        // this arena's nodes, or it would not be plain); this arena's nodes
        // go with it.
        for (cXmlNode** list : {&root.firstChild, &root.firstAttribute})
        {
            cXmlNode* node = *list;
            *list = nullptr;
            while (node != nullptr)
            {
                cXmlNode* following = node->next;
                // The root is held by value and has no arena, so adding a foreign node directly to
                // it marks nothing; such nodes are picked out here.
                if (node->arena != arena)
                {
                    // Detached first, since Unlink in its destructor would otherwise write to
                    // siblings that may already be deleted.
                    node->parent = nullptr;
                    node->next = nullptr;
                    node->previous = nullptr;
                    delete node;
                }
                node = following;
            }
        }
        // After the walk, which still reads the next links of the arena's nodes.
        arena->DestroyAll();
    }
    if (arena != nullptr)
    {
        // Nodes moved with AddChild may hold references of their own, so the arena can outlive the
        // document.
        arena->DropReference();
        arena = nullptr;
    }
}

bool cXmlDocument::Load(cStream& stream)
{
    Discard();
    root.value.clear();
    endedEarly = false;
    // A new arena for each load: the former one may be marked mixed or still be held by moved
    // nodes.
    arena = new cXmlArena;
    cXmlParser parser(stream, arena);
    std::unique_ptr<cXmlNode> parsed(parser.Parse());
    if (!parsed)
    {
        // The arena stays in place and is released by the next Discard.
        return false;
    }
    endedEarly = !parser.Complete();
    // Leaves the temporary root without lists, so deleting it on return touches none of the nodes
    // just handed over.
    parsed->MoveContentTo(root);
    return true;
}

bool cXmlDocument::LoadFromStream(cStream& stream)
{
    // The copy is exactly a cMemoryStream, so Parse reads it in place.
    cMemoryStream copy(stream);
    return Load(copy);
}

bool cXmlDocument::Save(cStream& stream)
{
    stream.SetSize(0);
    const std::string declaration = kDeclaration;
    const uint32_t length = static_cast<uint32_t>(declaration.size());
    const bool declared = stream.Write(declaration.data(), length) == length;
    // The root is written even when the declaration came up short; the answer needs both to be
    // complete.
    return root.Write(stream, std::string()) && declared;
}

// cXmlHandlerMap

void cXmlHandlerMap::Register(const std::string& elementName, const SharedPointer<cDelegate>& handler)
{
    handlers[elementName] = handler;
}

void cXmlHandlerMap::Dispatch(cXmlNode* node)
{
    if (node == nullptr)
    {
        return;
    }
    const auto found = handlers.find(node->name);
    if (found == handlers.end() || !found->second)
    {
        return;
    }
    // A copy, so a handler that re-registers its own name stays alive.
    SharedPointer<cDelegate> handler = found->second;
    handler->Invoke(reinterpret_cast<intptr_t>(node));
}

void cXmlHandlerMap::DispatchList(cXmlNode* node)
{
    while (node != nullptr)
    {
        // Read before the handler runs, so the handler may delete or move the node it is given,
        // but the following sibling must survive the call.
        cXmlNode* following = node->next;
        Dispatch(node);
        node = following;
    }
}

void cXmlHandlerMap::DispatchDocument(cXmlDocument& document)
{
    DispatchList(document.GetRoot().firstChild);
}

std::string XmlEscape(const std::string& text)
{
    std::string escaped = text;
    // First, or the ampersands of the escapes added below would be escaped again.
    ReplaceAll(escaped, "&", "&amp;");
    ReplaceAll(escaped, "\n", "&#xD;&#xA;");
    // Makes both line endings equal: "\r\n" and "\n" each end up as "&#xD;&#xA;".
    ReplaceAll(escaped, "\r", "");
    ReplaceAll(escaped, "\"", "&quot;");
    return escaped;
}
