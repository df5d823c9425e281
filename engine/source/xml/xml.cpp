#include "engine/source/xml/xml.h"

#include <memory>
#include <vector>

#include "engine/source/core/string_utils.h"
#include "engine/sources/win32/streams/stream.h"

// cXmlNode

cXmlNode::cXmlNode(const std::string& nodeName) : name(nodeName)
{
}

cXmlNode::~cXmlNode()
{
    Clear();
    Unlink();
}

void cXmlNode::Clear()
{
    std::vector<cXmlNode*> pending;
    auto take = [&pending](cXmlNode* list) {
        for (cXmlNode* node = list; node != nullptr; node = node->next)
        {
            pending.push_back(node);
        }
    };
    take(firstChild);
    take(firstAttribute);
    firstChild = nullptr;
    firstAttribute = nullptr;
    while (!pending.empty())
    {
        cXmlNode* node = pending.back();
        pending.pop_back();
        take(node->firstChild);
        take(node->firstAttribute);
        // Detached and emptied here, so its own destructor has nothing left
        // to walk.
        node->firstChild = nullptr;
        node->firstAttribute = nullptr;
        node->parent = nullptr;
        node->next = nullptr;
        node->previous = nullptr;
        delete node;
    }
}

void cXmlNode::Unlink()
{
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
        for (const cXmlNode* ancestor = parent; ancestor != nullptr; ancestor = ancestor->parent)
        {
            if (ancestor == node)
            {
                return;
            }
        }
    }
    node->Unlink();
    node->parent = this;
    Append(firstChild, node);
}

cXmlNode* cXmlNode::AddAttribute(const std::string& attributeName)
{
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
        if (start == path.size())
        {
            return node->firstChild;
        }
        const size_t separator = path.find('\\', start);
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
    for (cXmlNode* child = firstChild; child != nullptr; child = child->next)
    {
        child->parent = &target;
    }
    for (cXmlNode* attribute = firstAttribute; attribute != nullptr; attribute = attribute->next)
    {
        attribute->parent = &target;
    }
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
                currentIndentation.pop_back();
            }
            continue;
        }
        if (frame.node->firstChild != nullptr)
        {
            out += '\n';
            out += currentIndentation;
        }
        out += "</";
        out += frame.node->name;
        out += '>';
        frames.pop_back();
        if (!frames.empty())
        {
            currentIndentation.pop_back();
        }
    }
    if (out.size() > UINT32_MAX)
    {
        return false;
    }
    const uint32_t length = static_cast<uint32_t>(out.size());
    return stream.Write(out.data(), length) == length;
}

// cXmlParser

namespace
{

bool IsWhitespace(char c)
{
    return c == '\0' || c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

bool IsDelimiter(char c)
{
    return c == '\t' || c == ' ' || c == '"' || c == '/' || c == '<' || c == '=' || c == '>';
}

bool StartsWith(const std::string& text, const char* prefix, size_t length)
{
    return text.size() >= length && text.compare(0, length, prefix, length) == 0;
}

} // namespace

cXmlParser::cXmlParser(cStream& source) : stream(&source)
{
}

bool cXmlParser::Advance()
{
    if (atEnd)
    {
        return false;
    }
    if (bufferPosition == bufferLength)
    {
        bufferLength = stream->Read(buffer, sizeof(buffer));
        bufferPosition = 0;
        if (bufferLength == 0)
        {
            atEnd = true;
            current = 0;
            return false;
        }
    }
    current = buffer[bufferPosition++];
    return true;
}

bool cXmlParser::NextToken(std::string& token)
{
    while (!atEnd && IsWhitespace(current))
    {
        Advance();
    }
    if (atEnd)
    {
        return false;
    }
    token.clear();
    if (IsDelimiter(current))
    {
        token.push_back(current);
        Advance();
        return true;
    }
    while (!atEnd && !IsDelimiter(current))
    {
        token.push_back(current);
        Advance();
    }
    return true;
}

void cXmlParser::SkipTokensTo(const char* end)
{
    std::string token;
    while (NextToken(token))
    {
        if (token == end)
        {
            return;
        }
    }
}

void cXmlParser::SkipComment()
{
    // Up to and including the first "--" after the opening token, then on to
    // the next ">".
    bool previousDash = false;
    while (!atEnd)
    {
        const char c = current;
        Advance();
        if (c == '-')
        {
            if (previousDash)
            {
                break;
            }
            previousDash = true;
        }
        else
        {
            previousDash = false;
        }
    }
    SkipTokensTo(">");
}

void cXmlParser::ReadText(std::string& text)
{
    while (!atEnd && IsWhitespace(current))
    {
        Advance();
    }
    text.clear();
    while (!atEnd && current != '<')
    {
        text.push_back(current);
        Advance();
    }
    TrimString(text);
    ReplaceAll(text, "&amp;", "&");
    ReplaceAll(text, "&quot;", "\"");
}

void cXmlParser::ReadAttributeValue(std::string& text)
{
    text.clear();
    while (!atEnd && IsWhitespace(current))
    {
        Advance();
    }
    while (!atEnd && current != '"')
    {
        Advance();
    }
    if (atEnd)
    {
        return;
    }
    Advance();
    while (!atEnd && current != '"')
    {
        text.push_back(current);
        Advance();
    }
    Advance();
    ReplaceAll(text, "&amp;", "&");
    ReplaceAll(text, "&quot;", "\"");
    ReplaceAll(text, "&#xA;", "");
    ReplaceAll(text, "&#xD;", "\n");
}

cXmlNode* cXmlParser::Parse()
{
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
    frames.push_back({root.get(), nullptr, nullptr});
    size_t depth = 0;

    int state = 0;
    std::string token;
    while (NextToken(token))
    {
        switch (state)
        {
        case 0:
            if (token == "<")
            {
                state = 1;
            }
            else if (!StartsWith(token, "\xEF\xBB\xBF", 3))
            {
                return nullptr;
            }
            break;
        case 1:
            if (StartsWith(token, "!--", 3))
            {
                SkipComment();
                state = 0;
            }
            else if (token == "/")
            {
                state = 2;
            }
            else if (StartsWith(token, "?xml", 4))
            {
                SkipTokensTo(">");
                state = 0;
            }
            else
            {
                if (depth == 0)
                {
                    root->name = token;
                }
                else
                {
                    if (depth >= static_cast<size_t>(kMaxDepth))
                    {
                        return nullptr;
                    }
                    Frame& open = frames[depth - 1];
                    cXmlNode* element = new cXmlNode(token);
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
                    frames.resize(depth);
                    frames.push_back({element, nullptr, nullptr});
                }
                ++depth;
                state = 3;
            }
            break;
        case 2:
            if (depth == 0 || token != frames[depth - 1].node->name)
            {
                return nullptr;
            }
            --depth;
            SkipTokensTo(">");
            state = 0;
            break;
        default:
        {
            Frame& open = frames[depth - 1];
            if (token == "/")
            {
                if (!NextToken(token))
                {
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
                ReadText(open.node->value);
                state = 0;
            }
            else
            {
                cXmlNode* attribute = new cXmlNode(token);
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
    return root.release();
}

// cXmlDocument

const char* const cXmlDocument::kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

cXmlDocument::cXmlDocument() : root("default")
{
}

cXmlDocument::cXmlDocument(const std::string& rootName) : root(rootName)
{
}

cXmlDocument::cXmlDocument(cStream& stream) : root(std::string())
{
    LoadFromStream(stream);
}

cXmlDocument::~cXmlDocument() = default;

bool cXmlDocument::Load(cStream& stream)
{
    root.Clear();
    root.value.clear();
    cXmlParser parser(stream);
    std::unique_ptr<cXmlNode> parsed(parser.Parse());
    if (!parsed)
    {
        return false;
    }
    parsed->MoveContentTo(root);
    return true;
}

bool cXmlDocument::LoadFromStream(cStream& stream)
{
    cMemoryStream copy(stream);
    return Load(copy);
}

bool cXmlDocument::Save(cStream& stream)
{
    stream.SetSize(0);
    const std::string declaration = kDeclaration;
    const uint32_t length = static_cast<uint32_t>(declaration.size());
    const bool declared = stream.Write(declaration.data(), length) == length;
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
    ReplaceAll(escaped, "&", "&amp;");
    ReplaceAll(escaped, "\n", "&#xD;&#xA;");
    ReplaceAll(escaped, "\r", "");
    ReplaceAll(escaped, "\"", "&quot;");
    return escaped;
}
