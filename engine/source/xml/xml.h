#pragma once

// The program's own small XML layer: a tree of nodes in which attributes are
// nodes too, a document that loads from and saves to streams, the byte-wise
// parser of the subset the data files use, the writer with its escapes, and
// a table of handlers called per element name.
//
// The subset, exactly: whitespace is 0x00, tab, line feed, carriage return
// and space; only tab, space, '"', '/', '<', '=' and '>' end a token, so
// attributes are separated by blanks or tabs, never by line breaks alone.
// Values are double-quoted. An element's text is what comes before its first
// child or end tag, trimmed; text after a child element is an error. In
// texts "&amp;" then "&quot;" are replaced; in attribute values also "&#xA;"
// is removed and then "&#xD;" becomes a line feed. Comments, the UTF-8
// signature and the "<?xml" declaration are skipped. A second top-level
// element continues the root. The end of the data ends the parse with what
// was read so far. Nesting deeper than kMaxDepth is an error.

#include <cstddef>
#include <map>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "engine/source/core/delegate.h"
#include "engine/source/core/shared_pointer.h"

class cStream;
class cXmlArena;

class cXmlNode
{
public:
    explicit cXmlNode(const std::string& nodeName = std::string());
    // Destroys the children and the attributes (without recursion, so a deep
    // tree cannot exhaust the stack).
    virtual ~cXmlNode();
    cXmlNode(const cXmlNode&) = delete;
    cXmlNode& operator=(const cXmlNode&) = delete;

    // Deleting a node that lives in a document's arena only destroys it; its
    // memory goes with the arena.
    static void operator delete(cXmlNode* node, std::destroying_delete_t);

    // Moves the node from its present parent's children, if any, to the end
    // of this element's children. A node cannot become its own descendant.
    void AddChild(cXmlNode* node);
    // Appends a new attribute and answers it.
    cXmlNode* AddAttribute(const std::string& attributeName);
    // The first attribute of exactly that name, or null.
    cXmlNode* FindAttribute(const std::string& attributeName) const;

    // path: element names separated by "\". An empty path gives the first
    // child; otherwise the first child of the first segment's name is taken
    // and the rest looked up under it (later siblings are not tried).
    cXmlNode* FindByPath(const std::string& path) const;
    // Every segment but the last reuses the first child of that name or
    // appends one; the last is always appended. Answers the last.
    cXmlNode* AddByPath(const std::string& path);

    // Writes the element and everything under it, each line starting with
    // the indentation (children get one tab more). False when the stream took
    // fewer bytes than it was given.
    bool Write(cStream& stream, const std::string& indentation) const;

    // Deletes the children and the attributes; keeps the name and value.
    void Clear();

    // The value read as a leading decimal integer (atoi: leading blanks, a
    // sign, digits; saturated beyond the int range) or as a float (atof,
    // always with "." as the decimal point); 0 when it is no number.
    int GetInt() const;
    float GetFloat() const;

    std::string name;
    std::string value;
    cXmlNode* parent = nullptr;
    cXmlNode* next = nullptr;
    cXmlNode* previous = nullptr;
    cXmlNode* firstChild = nullptr;
    cXmlNode* firstAttribute = nullptr;

private:
    friend class cXmlParser;
    friend class cXmlDocument;
    friend class cXmlArena;

    void Unlink();
    // Moves this node's name, value, children and attributes onto target,
    // which must be empty; this node is left empty.
    void MoveContentTo(cXmlNode& target);

    // The arena that made the node, or null for a node made with new or
    // held by value. A pooled node is destroyed in place, never freed.
    cXmlArena* arena = nullptr;
    // Set once a pooled node has been moved: it keeps its arena alive.
    bool holdsArena = false;
};

// The memory of a document's parsed nodes: nodes are cut from large blocks in
// the order they are made, and go in one pass over the blocks. The document
// holds one reference, and so does every node moved with AddChild (it may
// have left the document's tree), until it is destroyed.
class cXmlArena
{
public:
    // With one reference.
    cXmlArena() = default;
    cXmlArena(const cXmlArena&) = delete;
    cXmlArena& operator=(const cXmlArena&) = delete;

    cXmlNode* NewNode();
    void AddReference() { ++references; }
    // The last reference gives the blocks back.
    void DropReference();
    // Destroys every node made here in one pass over the blocks. Only while
    // IsPlain.
    void DestroyAll();

    // No node made here was moved, got a child or an attribute made
    // elsewhere, or was destroyed on its own: all are alive, and all are
    // reached only from the document.
    bool IsPlain() const { return !mixed; }
    void MarkMixed() { mixed = true; }

private:
    static constexpr size_t kNodesPerBlock = 512;

    ~cXmlArena();

    std::vector<void*> blocks;
    size_t usedInLast = kNodesPerBlock;
    size_t references = 1;
    bool mixed = false;
};

// The parser. One use per instance. It works on the bytes in place: a plain
// memory stream is read where it lies, any other stream is read whole first
// (up to the first read that returns nothing).
class cXmlParser
{
public:
    // Deeper nesting fails the parse.
    static constexpr int kMaxDepth = 512;

    // With an arena, the nodes below the root are made in it.
    explicit cXmlParser(cStream& stream, cXmlArena* arena = nullptr);

    // The parsed root (owned by the caller), or null on a parse error.
    cXmlNode* Parse();
    // After a parse: false when the data ended inside a tag or an element
    // (a file cut short), whose elements are kept as read.
    bool Complete() const { return complete; }

private:
    cXmlNode* ParseBytes();
    cXmlNode* NewNode();
    bool NextToken(std::string_view& token);
    void SkipPast(char c);
    void SkipComment();
    void ReadText(std::string& text);
    void ReadAttributeValue(std::string& text);

    cStream* stream;
    cXmlArena* arena;
    // The unread bytes; position is the lookahead.
    const char* position = nullptr;
    const char* end = nullptr;
    bool complete = true;
};

class cXmlDocument
{
public:
    // The root is named "default".
    cXmlDocument();
    explicit cXmlDocument(const std::string& rootName);
    // Loads from the stream like LoadFromStream; the root is named "" first.
    explicit cXmlDocument(cStream& stream);
    virtual ~cXmlDocument();
    cXmlDocument(const cXmlDocument&) = delete;
    cXmlDocument& operator=(const cXmlDocument&) = delete;

    // Empties the root (its name kept) and parses the stream. On success the
    // parsed root's name, value, children and attributes replace the root's
    // and the answer is true; on an error the root stays empty.
    bool Load(cStream& stream);
    // Copies the stream into memory first, then Load (for files).
    bool LoadFromStream(cStream& stream);
    // Sets the stream's size to 0, then writes the declaration line and the
    // root. False when a write came up short.
    bool Save(cStream& stream);
    // The last load ended inside a tag or an element: the file was cut short
    // and the tree holds only what came before the cut.
    bool EndedEarly() const { return endedEarly; }

    cXmlNode& GetRoot() { return root; }

    const cXmlNode& GetRoot() const { return root; }

    static const char* const kDeclaration;

private:
    // Destroys the root's children and attributes and the arena's nodes.
    void Discard();

    cXmlNode root;
    // The parsed nodes' memory, when a load made any.
    cXmlArena* arena = nullptr;
    bool endedEarly = false;
};

// Calls a handler delegate for elements by name; the delegate gets the
// node's address.
class cXmlHandlerMap
{
public:
    // Sets or replaces the handler for that element name.
    void Register(const std::string& elementName, const SharedPointer<cDelegate>& handler);
    // Invokes the handler registered under the node's name, when there is a
    // non-empty one; other names are ignored.
    void Dispatch(cXmlNode* node);
    // Dispatch for the node and each following sibling.
    void DispatchList(cXmlNode* node);
    // Dispatch for each child element of the document's root.
    void DispatchDocument(cXmlDocument& document);

private:
    std::map<std::string, SharedPointer<cDelegate>> handlers;
};

// "&" -> "&amp;", then line feed -> "&#xD;&#xA;", then carriage returns
// removed, then '"' -> "&quot;". '<' and '>' stay.
std::string XmlEscape(const std::string& text);
