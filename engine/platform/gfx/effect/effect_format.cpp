/*
 * Turns the text of a glfx effect file into an EffectDesc. Parser::Run walks the text once, line
 * by line, and appends to the description according to each line's first word; vs, fs, state and
 * annotation lines act on the last pass of the last technique, so their order in the file matters.
 * The first error ends parsing and leaves its message in the error text. Names of glsl blocks are
 * resolved by Check after the last line, so a block may follow the pass that uses it. ParseEffect
 * hands the description out on success alone.
 */
#include "engine/platform/gfx/effect/effect_format.h"

#include <charconv>
#include <cstring>

namespace gfx
{
namespace
{

// Bounds what one param line can allocate: 1024 float4x4 elements are 16384 floats of defaults.
constexpr uint32_t kMaxArraySize = 1024;

struct NamedValue
{
    const char* name;
    uint32_t value;
};

// Blend factors are accepted by name alone; State tries no number for them, so SrcBlend=5 is an
// error.
const NamedValue kBlends[] = {
    {"Zero", kBlendZero},
    {"One", kBlendOne},
    {"SrcColor", kBlendSrcColor},
    {"InvSrcColor", kBlendInvSrcColor},
    {"SrcAlpha", kBlendSrcAlpha},
    {"InvSrcAlpha", kBlendInvSrcAlpha},
    {"DestAlpha", kBlendDestAlpha},
    {"InvDestAlpha", kBlendInvDestAlpha},
    {"DestColor", kBlendDestColor},
    {"InvDestColor", kBlendInvDestColor},
    {"SrcAlphaSat", kBlendSrcAlphaSat},
    {"BothSrcAlpha", kBlendBothSrcAlpha},
    {"BothInvSrcAlpha", kBlendBothInvSrcAlpha},
    {"BlendFactor", kBlendBlendFactor},
    {"InvBlendFactor", kBlendInvBlendFactor},
};
// The numbers in these tables go into the pass state as they are, so changing one changes what the
// pass sets.
const NamedValue kBlendOps[] = {{"Add", 1}, {"Subtract", 2}, {"RevSubtract", 3}, {"Min", 4}, {"Max", 5}};
const NamedValue kCmps[] = {{"Never", 1},   {"Less", 2},     {"Equal", 3},        {"LessEqual", 4},
                            {"Greater", 5}, {"NotEqual", 6}, {"GreaterEqual", 7}, {"Always", 8}};
const NamedValue kCulls[] = {{"None", 1}, {"CW", 2}, {"CCW", 3}};
// State lines match these words without case and also take 0 and 1; bool parameter values are
// stricter, see ParseValues.
const NamedValue kBools[] = {{"true", 1}, {"false", 0}};

// Chooses how State reads a value and which range it allows. A new kind needs its own case there,
// or its values are refused because ok stays false.
enum class ValueKind
{
    Bool,
    Blend,
    BlendOp,
    Cmp,
    Cull,
    Number,
    ColorMask,
};

struct StateKey
{
    const char* name;
    RS state;
    ValueKind kind;
};

// The states a pass may set; a name not listed here is an error. Names must be unique, as State
// keeps the last match.
const StateKey kStates[] = {
    {"AlphaBlendEnable", RS::AlphaBlendEnable, ValueKind::Bool},
    {"SrcBlend", RS::SrcBlend, ValueKind::Blend},
    {"DestBlend", RS::DestBlend, ValueKind::Blend},
    {"BlendOp", RS::BlendOp, ValueKind::BlendOp},
    {"SeparateAlphaBlendEnable", RS::SeparateAlphaBlendEnable, ValueKind::Bool},
    {"SrcBlendAlpha", RS::SrcBlendAlpha, ValueKind::Blend},
    {"DestBlendAlpha", RS::DestBlendAlpha, ValueKind::Blend},
    {"BlendOpAlpha", RS::BlendOpAlpha, ValueKind::BlendOp},
    {"ZEnable", RS::ZEnable, ValueKind::Bool},
    {"ZWriteEnable", RS::ZWriteEnable, ValueKind::Bool},
    {"ZFunc", RS::ZFunc, ValueKind::Cmp},
    {"CullMode", RS::CullMode, ValueKind::Cull},
    {"AlphaTestEnable", RS::AlphaTestEnable, ValueKind::Bool},
    {"AlphaFunc", RS::AlphaFunc, ValueKind::Cmp},
    {"AlphaRef", RS::AlphaRef, ValueKind::Number},
    {"ColorWriteEnable", RS::ColorWriteEnable, ValueKind::ColorMask},
};

// Effect files compare names of states and values without case, as D3DX does.
bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
    {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i)
    {
        char x = a[i], y = b[i];
        // Folds ASCII letters by hand, so the result does not depend on the locale.
        if (x >= 'A' && x <= 'Z')
        {
            x = static_cast<char>(x - 'A' + 'a');
        }
        if (y >= 'A' && y <= 'Z')
        {
            y = static_cast<char>(y - 'A' + 'a');
        }
        if (x != y)
        {
            return false;
        }
    }
    return true;
}

// Leaves value untouched when the name is not found. The table's length is deduced, so rows can be
// added without a count to update.
template <size_t N>
bool Lookup(const NamedValue (&table)[N], std::string_view name, uint32_t& value)
{
    for (const NamedValue& entry : table)
    {
        if (EqualNoCase(entry.name, name))
        {
            value = entry.value;
            return true;
        }
    }
    return false;
}

// Takes decimal, or hex after 0x, and wants the whole text used: 0x1F gives 31, while 12ab fails.
// On failure value may already hold the leading digits, so callers must look at the result first.
bool ParseUnsigned(std::string_view text, uint32_t& value)
{
    int base = 10;
    // A bare 0x is too short for this test; it is read as decimal, stops at the x and fails below.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    {
        text.remove_prefix(2);
        base = 16;
    }
    if (text.empty())
    {
        return false;
    }
    auto result = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

bool ParseFloat(std::string_view text, float& value)
{
    // std::from_chars takes no leading plus sign, so it is dropped here.
    if (!text.empty() && text[0] == '+')
    {
        text.remove_prefix(1);
    }
    if (text.empty())
    {
        return false;
    }
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end test refuses trailing characters, so 1.5f is an error and not 1.5.
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

bool IsIdentifier(std::string_view text)
{
    // A leading digit is refused: _2x is a name, 2x is not.
    if (text.empty() || (text[0] >= '0' && text[0] <= '9'))
    {
        return false;
    }
    for (char c : text)
    {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok)
        {
            return false;
        }
    }
    return true;
}

// The tokens are views into text and live no longer than it does. Counting the carriage return as
// a blank makes files with Windows line ends parse alike. A newline is not a blank here, so
// callers pass one line at a time.
std::vector<std::string_view> Split(std::string_view text)
{
    std::vector<std::string_view> tokens;
    size_t i = 0;
    while (i < text.size())
    {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r'))
        {
            ++i;
        }
        size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r')
        {
            ++i;
        }
        // Trailing blanks bring i to the end with nothing after them; this keeps an empty token
        // out.
        if (i > start)
        {
            tokens.push_back(text.substr(start, i - start));
        }
    }
    return tokens;
}

// Cuts at the first # wherever it stands, even inside a value. Run does not apply it to glsl
// blocks, where # begins a directive.
std::string_view StripComment(std::string_view line)
{
    size_t hash = line.find('#');
    return hash == std::string_view::npos ? line : line.substr(0, hash);
}

// Type names are matched with case, unlike state names, and type keeps its old value on failure.
bool ParseType(std::string_view text, EffectParamType& type)
{
    static const std::pair<const char*, EffectParamType> kTypes[] = {
        {"float", EffectParamType::Float},       {"float2", EffectParamType::Float2},
        {"float3", EffectParamType::Float3},     {"float4", EffectParamType::Float4},
        {"float4x4", EffectParamType::Float4x4}, {"int", EffectParamType::Int},
        {"bool", EffectParamType::Bool},         {"texture", EffectParamType::Texture},
    };
    for (const auto& entry : kTypes)
    {
        if (text == entry.first)
        {
            type = entry.second;
            return true;
        }
    }
    return false;
}

// Reads one text into a description and an error string that it refers to but does not own. The
// methods return false once they have reported an error, and the description may then be half
// filled, so it must be thrown away.
class Parser
{
public:
    Parser(EffectDesc& description, std::string& errorText) : desc(description), errors(errorText) {}

    bool Run(std::string_view text);

private:
    // Returns false in each case, so that a caller can report and leave in one statement.
    bool Fail(const std::string& message)
    {
        errors += "line " + std::to_string(lineNumber) + ": " + message + "\n";
        return false;
    }
    bool ParseValues(EffectParamType type, uint32_t count, std::string_view text, std::vector<float>& values);
    bool Param(const std::vector<std::string_view>& tokens, std::string_view valueText, bool hasValues);
    bool Sampler(const std::vector<std::string_view>& tokens);
    bool Shader(const std::vector<std::string_view>& tokens, EffectShaderRef& shader);
    bool State(const std::vector<std::string_view>& tokens);
    bool Annotation(const std::vector<std::string_view>& tokens, std::string_view valueText, bool hasValues);
    bool Check();

    EffectDesc& desc;
    std::string& errors;
    // Counts from 1 while parsing, because Run raises it before it looks at a line.
    uint32_t lineNumber = 0;
};

// Sizes values to components * count zeros, then fills from the front, so a float4 given 1 2
// becomes 1 2 0 0 and no text at all gives zeros. Too many values are an error. Ints and bools are
// stored as floats as well.
bool Parser::ParseValues(EffectParamType type, uint32_t count, std::string_view text,
                         std::vector<float>& values)
{
    uint32_t components = EffectParamComponents(type);
    values.assign(static_cast<size_t>(components) * count, 0.0f);
    std::vector<std::string_view> tokens = Split(text);
    if (tokens.size() == 1 && tokens[0] == "identity")
    {
        if (type != EffectParamType::Float4x4)
        {
            return Fail("identity is for float4x4 values");
        }
        for (uint32_t m = 0; m < count; ++m)
        {
            for (uint32_t d = 0; d < 4; ++d)
            {
                // The diagonal of a 4x4 matrix lies 5 floats apart: 0, 5, 10 and 15 for the first
                // matrix, 16, 21, 26 and 31 for the second.
                values[m * 16 + d * 5] = 1.0f;
            }
        }
        return true;
    }
    if (tokens.size() > values.size())
    {
        return Fail("too many values");
    }
    for (size_t i = 0; i < tokens.size(); ++i)
    {
        // Just the lower-case words count here; another token has to parse as a number.
        if (type == EffectParamType::Bool && (tokens[i] == "true" || tokens[i] == "false"))
        {
            values[i] = tokens[i] == "true" ? 1.0f : 0.0f;
        }
        else if (!ParseFloat(tokens[i], values[i]))
        {
            return Fail("bad number '" + std::string(tokens[i]) + "'");
        }
    }
    return true;
}

// Checks the whole line before it appends the parameter. The size is part of the name token, so a
// blank before the bracket makes a fourth token and fails. An arraySize of 0 stands for no array,
// which is why a written 0 is refused.
bool Parser::Param(const std::vector<std::string_view>& tokens, std::string_view valueText, bool hasValues)
{
    EffectParamDesc param;
    param.line = lineNumber;
    if (tokens.size() != 3 || !ParseType(tokens[1], param.type))
    {
        return Fail("expected 'param TYPE NAME[N] [= values]'");
    }
    std::string_view name = tokens[2];
    size_t bracket = name.find('[');
    if (bracket != std::string_view::npos)
    {
        // For bones[32] the bracket is at 5 and the length is 9 - 5 - 2 = 2, giving 32. The test
        // for the closing bracket must come first: for a lone a[ the length would wrap below zero.
        if (name.back() != ']' ||
            !ParseUnsigned(name.substr(bracket + 1, name.size() - bracket - 2), param.arraySize) ||
            param.arraySize == 0 || param.arraySize > kMaxArraySize)
        {
            return Fail("bad array size in '" + std::string(name) + "'");
        }
        name = name.substr(0, bracket);
    }
    if (!IsIdentifier(name))
    {
        return Fail("bad parameter name '" + std::string(name) + "'");
    }
    if (desc.FindParam(name))
    {
        return Fail("parameter '" + std::string(name) + "' declared twice");
    }
    param.name = std::string(name);
    // A texture has no floats to default, and even an = with nothing after it counts as values.
    // Other types get a full set of defaults, zeros where the line gives none.
    if (param.type == EffectParamType::Texture)
    {
        if (hasValues || param.arraySize != 0)
        {
            return Fail("a texture takes no values and is no array");
        }
    }
    else if (!ParseValues(param.type, param.arraySize == 0 ? 1 : param.arraySize, hasValues ? valueText : "",
                          param.defaults))
    {
        return false;
    }
    desc.params.push_back(std::move(param));
    return true;
}

bool ParseFilter(std::string_view text, EffectFilter& filter)
{
    static const std::pair<const char*, EffectFilter> kFilters[] = {
        {"device", EffectFilter::Device},
        {"none", EffectFilter::None},
        {"point", EffectFilter::Point},
        {"linear", EffectFilter::Linear},
        {"anisotropic", EffectFilter::Anisotropic},
    };
    for (const auto& entry : kFilters)
    {
        if (EqualNoCase(entry.first, text))
        {
            filter = entry.second;
            return true;
        }
    }
    return false;
}

bool ParseAddress(std::string_view text, uint32_t& address)
{
    static const NamedValue kAddresses[] = {{"wrap", kAddressWrap},
                                            {"mirror", kAddressMirror},
                                            {"clamp", kAddressClamp},
                                            {"border", kAddressBorder}};
    // The address table goes through Lookup, so case does not matter here either.
    return Lookup(kAddresses, text, address);
}

// The texture parameter has to be declared on an earlier line and may have one sampler line. Keys
// left out keep the defaults of EffectSamplerDesc, and a key given twice takes the later value.
bool Parser::Sampler(const std::vector<std::string_view>& tokens)
{
    if (tokens.size() < 2)
    {
        return Fail("expected 'sampler TEXPARAM Key=Value...'");
    }
    const EffectParamDesc* param = desc.FindParam(tokens[1]);
    if (!param || param->type != EffectParamType::Texture)
    {
        return Fail("sampler names no texture parameter declared before it");
    }
    for (const EffectSamplerDesc& sampler : desc.samplers)
    {
        if (sampler.texture == tokens[1])
        {
            return Fail("second sampler line for '" + std::string(tokens[1]) + "'");
        }
    }
    EffectSamplerDesc sampler;
    sampler.texture = std::string(tokens[1]);
    for (size_t i = 2; i < tokens.size(); ++i)
    {
        // Key and value must be one token: AddressU = wrap with blanks splits into three, and the
        // first has no = in it.
        size_t eq = tokens[i].find('=');
        if (eq == std::string_view::npos)
        {
            return Fail("expected Key=Value, got '" + std::string(tokens[i]) + "'");
        }
        std::string_view key = tokens[i].substr(0, eq), value = tokens[i].substr(eq + 1);
        bool ok = false;
        if (EqualNoCase(key, "MinFilter"))
        {
            ok = ParseFilter(value, sampler.minFilter);
        }
        else if (EqualNoCase(key, "MagFilter"))
        {
            ok = ParseFilter(value, sampler.magFilter);
        }
        else if (EqualNoCase(key, "AddressU"))
        {
            ok = ParseAddress(value, sampler.addressU);
        }
        else if (EqualNoCase(key, "AddressV"))
        {
            ok = ParseAddress(value, sampler.addressV);
        }
        else if (EqualNoCase(key, "MaxAnisotropy"))
        {
            // The range test runs after the parse, on the number just written to the sampler.
            ok = ParseUnsigned(value, sampler.maxAnisotropy) && sampler.maxAnisotropy >= 1 &&
                 sampler.maxAnisotropy <= 16;
        }
        else
        {
            return Fail("unknown sampler key '" + std::string(key) + "'");
        }
        if (!ok)
        {
            return Fail("bad value for '" + std::string(key) + "'");
        }
    }
    desc.samplers.push_back(std::move(sampler));
    return true;
}

// Serves both stages, with tokens[0] giving vs or fs for the messages. The block name is just
// stored; whether such a block exists is for Check to find out.
bool Parser::Shader(const std::vector<std::string_view>& tokens, EffectShaderRef& shader)
{
    // A filled block name is the mark that this stage already had its line.
    if (!shader.block.empty())
    {
        return Fail("second '" + std::string(tokens[0]) + "' line in the pass");
    }
    if (tokens.size() < 2 || !IsIdentifier(tokens[1]))
    {
        return Fail("expected '" + std::string(tokens[0]) + " BLOCK [define K=V...]'");
    }
    shader.block = std::string(tokens[1]);
    size_t i = 2;
    if (i < tokens.size())
    {
        if (tokens[i] != "define")
        {
            return Fail("expected 'define' after the block name");
        }
        ++i;
        if (i == tokens.size())
        {
            return Fail("'define' without a macro");
        }
    }
    for (; i < tokens.size(); ++i)
    {
        size_t eq = tokens[i].find('=');
        // Without an = the position is npos and substr takes the whole token, so FOG means FOG
        // with the value 1, and COUNT=4 means COUNT with 4. An = with nothing after it is refused
        // below.
        std::string_view key = tokens[i].substr(0, eq);
        std::string_view value =
            eq == std::string_view::npos ? std::string_view("1") : tokens[i].substr(eq + 1);
        if (!IsIdentifier(key) || value.empty())
        {
            return Fail("bad define '" + std::string(tokens[i]) + "'");
        }
        shader.defines.emplace_back(std::string(key), std::string(value));
    }
    return true;
}

// Needs an open pass, which Run has checked; back() on an empty list would be undefined. Pairs are
// appended in file order, so a state given twice leaves two entries.
bool Parser::State(const std::vector<std::string_view>& tokens)
{
    EffectPassDesc& pass = desc.techniques.back().passes.back();
    if (tokens.size() < 2)
    {
        return Fail("expected 'state Key=Value...'");
    }
    for (size_t i = 1; i < tokens.size(); ++i)
    {
        size_t eq = tokens[i].find('=');
        if (eq == std::string_view::npos)
        {
            return Fail("expected Key=Value, got '" + std::string(tokens[i]) + "'");
        }
        std::string_view key = tokens[i].substr(0, eq), text = tokens[i].substr(eq + 1);
        const StateKey* found = nullptr;
        for (const StateKey& entry : kStates)
        {
            if (EqualNoCase(entry.name, key))
            {
                found = &entry;
            }
        }
        if (!found)
        {
            return Fail("unknown state '" + std::string(key) + "'");
        }
        uint32_t value = 0;
        bool ok = false;
        switch (found->kind)
        {
        case ValueKind::Bool:
            // If the word is unknown, the text is tried as a number and must be 0 or 1.
            ok = Lookup(kBools, text, value) || (ParseUnsigned(text, value) && value <= 1);
            break;
        case ValueKind::Blend:
            ok = Lookup(kBlends, text, value);
            break;
        case ValueKind::BlendOp:
            ok = Lookup(kBlendOps, text, value);
            break;
        case ValueKind::Cmp:
            ok = Lookup(kCmps, text, value);
            break;
        case ValueKind::Cull:
            ok = Lookup(kCulls, text, value);
            break;
        case ValueKind::Number:
            // Hex works too: AlphaRef=0x80 gives 128.
            ok = ParseUnsigned(text, value) && value <= 255;
            break;
        case ValueKind::ColorMask:
            // A mask is a number up to 15 or a run of letters. Text that begins with a digit but
            // is no number fails in the letter loop, so a partly read number in value never gets
            // through.
            if (ParseUnsigned(text, value))
            {
                ok = value <= 15;
            }
            else
            {
                // Letters: R, G, B and A are bits 0 to 3.
                ok = !text.empty();
                for (char c : text)
                {
                    const char* letters = "RGBA";
                    // Lower case is raised first, so rgb gives 1 | 2 | 4 = 7 and RA gives 1 | 8 =
                    // 9. strchr also finds the terminating zero of the letters, hence the extra
                    // test for a zero character.
                    const char* at = std::strchr(letters, c >= 'a' ? c - 'a' + 'A' : c);
                    if (!at || c == 0)
                    {
                        ok = false;
                        break;
                    }
                    // Setting bits by or lets a repeated letter pass without effect.
                    value |= 1u << (at - letters);
                }
            }
            break;
        }
        if (!ok)
        {
            return Fail("bad value '" + std::string(text) + "' for " + found->name);
        }
        pass.states.push_back({found->state, value});
    }
    return true;
}

// Adds a typed value to the open pass. Textures and arrays are refused, the latter because a
// bracket is no part of an identifier. The = is required, but an empty list after it gives zeros.
bool Parser::Annotation(const std::vector<std::string_view>& tokens, std::string_view valueText,
                        bool hasValues)
{
    EffectPassDesc& pass = desc.techniques.back().passes.back();
    EffectAnnotation annotation;
    if (tokens.size() != 3 || !ParseType(tokens[1], annotation.type) ||
        annotation.type == EffectParamType::Texture || !IsIdentifier(tokens[2]) || !hasValues)
    {
        return Fail("expected 'annotation TYPE NAME = values'");
    }
    annotation.name = std::string(tokens[2]);
    // Names are unique within a pass; another pass may use the same one.
    for (const EffectAnnotation& other : pass.annotations)
    {
        if (other.name == annotation.name)
        {
            return Fail("annotation '" + annotation.name + "' given twice");
        }
    }
    if (!ParseValues(annotation.type, 1, valueText, annotation.values))
    {
        return false;
    }
    pass.annotations.push_back(std::move(annotation));
    return true;
}

// Keeps position at the start of the next unread line. A glsl block moves position and lineNumber
// on by itself, so this loop resumes after its end line.
bool Parser::Run(std::string_view text)
{
    bool sawHeader = false;
    size_t position = 0;
    // The <= lets an empty last line through once; position then becomes size + 1 and ends the
    // loop.
    while (position <= text.size())
    {
        size_t end = text.find('\n', position);
        if (end == std::string_view::npos)
        {
            end = text.size();
        }
        std::string_view line = text.substr(position, end - position);
        position = end + 1;
        ++lineNumber;

        std::string_view code = StripComment(line);
        std::string_view valueText;
        bool hasValues = false;
        size_t eq = code.find('=');
        std::vector<std::string_view> head = Split(code);
        // Blank and comment lines are skipped even before the header, so a file may open with
        // comments.
        if (head.empty())
        {
            continue;
        }
        if (!sawHeader)
        {
            if (head.size() != 2 || head[0] != "glfx")
            {
                return Fail("the file must start with 'glfx 1'");
            }
            if (head[1] != "1")
            {
                return Fail("unsupported glfx version '" + std::string(head[1]) + "'");
            }
            sawHeader = true;
            continue;
        }
        const std::string_view keyword = head[0];
        // Values here may contain blanks, so the line is cut at the first = and the head is split
        // again: param float2 s = 1 2 goes from six tokens to three, with 1 2 as the value text.
        // Other keywords keep = inside their tokens.
        if (keyword == "param" || keyword == "annotation")
        {
            if (eq != std::string_view::npos)
            {
                hasValues = true;
                valueText = code.substr(eq + 1);
                head = Split(code.substr(0, eq));
            }
            if (keyword == "param")
            {
                if (!Param(head, valueText, hasValues))
                {
                    return false;
                }
                continue;
            }
            // A technique line starts with no passes, so an annotation between it and its first
            // pass is refused.
            if (desc.techniques.empty() || desc.techniques.back().passes.empty())
            {
                return Fail("annotation outside a pass");
            }
            if (!Annotation(head, valueText, hasValues))
            {
                return false;
            }
        }
        else if (keyword == "sampler")
        {
            if (!Sampler(head))
            {
                return false;
            }
        }
        else if (keyword == "technique")
        {
            if (head.size() != 2 || !IsIdentifier(head[1]))
            {
                return Fail("expected 'technique NAME'");
            }
            if (desc.FindTechnique(head[1]))
            {
                return Fail("technique '" + std::string(head[1]) + "' defined twice");
            }
            desc.techniques.push_back({std::string(head[1]), {}});
        }
        else if (keyword == "pass")
        {
            if (desc.techniques.empty())
            {
                return Fail("pass outside a technique");
            }
            // The name is optional and may repeat; Check therefore reports passes by their
            // position.
            if (head.size() > 2 || (head.size() == 2 && !IsIdentifier(head[1])))
            {
                return Fail("expected 'pass [NAME]'");
            }
            EffectPassDesc pass;
            if (head.size() == 2)
            {
                pass.name = std::string(head[1]);
            }
            desc.techniques.back().passes.push_back(std::move(pass));
        }
        else if (keyword == "vs" || keyword == "fs" || keyword == "state")
        {
            // Both tests are needed before the back() calls, here and in State.
            if (desc.techniques.empty() || desc.techniques.back().passes.empty())
            {
                return Fail("'" + std::string(keyword) + "' outside a pass");
            }
            // The reference stays good because neither State nor Shader adds a pass.
            EffectPassDesc& pass = desc.techniques.back().passes.back();
            bool ok = keyword == "state" ? State(head)
                                         : Shader(head, keyword == "vs" ? pass.vertex : pass.fragment);
            if (!ok)
            {
                return false;
            }
        }
        else if (keyword == "glsl")
        {
            if (head.size() != 2 || !IsIdentifier(head[1]))
            {
                return Fail("expected 'glsl NAME'");
            }
            if (desc.FindGlsl(head[1]))
            {
                return Fail("glsl block '" + std::string(head[1]) + "' defined twice");
            }
            EffectGlslBlock block;
            block.name = std::string(head[1]);
            // In file numbering, so line k of the source, counted from 0, is line firstLine + k of
            // the file.
            block.firstLine = lineNumber + 1;
            uint32_t startLine = lineNumber;
            bool closed = false;
            while (position <= text.size())
            {
                size_t blockEnd = text.find('\n', position);
                if (blockEnd == std::string_view::npos)
                {
                    blockEnd = text.size();
                }
                std::string_view source = text.substr(position, blockEnd - position);
                position = blockEnd + 1;
                ++lineNumber;
                std::vector<std::string_view> words = Split(source);
                // The end must stand alone on its line; blanks around it are allowed. A line with
                // more on it, such as end; is kept as source.
                if (words.size() == 1 && words[0] == "end")
                {
                    closed = true;
                    break;
                }
                // Lines are kept whole, with directives, comments and blank lines, so that the
                // numbering from firstLine holds.
                block.source.append(source);
                block.source.push_back('\n');
            }
            if (!closed)
            {
                // The search ran to the end of the file, so the message is moved back to the line
                // that opened the block.
                lineNumber = startLine;
                return Fail("glsl block '" + block.name + "' has no 'end'");
            }
            desc.glsl.push_back(std::move(block));
        }
        else
        {
            return Fail("unknown keyword '" + std::string(keyword) + "'");
        }
    }
    if (!sawHeader)
    {
        lineNumber = 1;
        return Fail("the file must start with 'glfx 1'");
    }
    return Check();
}

// Covers what one line cannot show: that there is a technique, that each has a pass, and that both
// stages of a pass name a block that exists. Glsl blocks that no pass uses are not an error.
bool Parser::Check()
{
    // These errors belong to no single line, so they are written without Fail and its line prefix.
    lineNumber = 0;
    if (desc.techniques.empty())
    {
        errors += "no technique\n";
        return false;
    }
    for (const EffectTechniqueDesc& technique : desc.techniques)
    {
        if (technique.passes.empty())
        {
            errors += "technique '" + technique.name + "' has no pass\n";
            return false;
        }
        for (size_t i = 0; i < technique.passes.size(); ++i)
        {
            const EffectPassDesc& pass = technique.passes[i];
            // One loop tests both stages, vertex first; an empty block name means the vs or fs
            // line was left out.
            for (const EffectShaderRef* shader : {&pass.vertex, &pass.fragment})
            {
                if (shader->block.empty())
                {
                    errors += "technique '" + technique.name + "' pass " + std::to_string(i) +
                              " lacks a vertex or fragment block\n";
                    return false;
                }
                if (!desc.FindGlsl(shader->block))
                {
                    errors += "technique '" + technique.name + "' pass " + std::to_string(i) +
                              " names the missing glsl block '" + shader->block + "'\n";
                    return false;
                }
            }
        }
    }
    return true;
}

} // namespace

// Floats per element, which ParseValues multiplies by the element count. A texture has none and
// gives 0.
uint32_t EffectParamComponents(EffectParamType type)
{
    switch (type)
    {
    case EffectParamType::Float:
    case EffectParamType::Int:
    case EffectParamType::Bool:
        return 1;
    case EffectParamType::Float2:
        return 2;
    case EffectParamType::Float3:
        return 3;
    case EffectParamType::Float4:
        return 4;
    case EffectParamType::Float4x4:
        return 16;
    case EffectParamType::Texture:
        break;
    }
    return 0;
}

// The reverse of ParseType, so a type added to one belongs in the other. The result is a string
// literal and needs no freeing.
const char* EffectParamTypeName(EffectParamType type)
{
    switch (type)
    {
    case EffectParamType::Float:
        return "float";
    case EffectParamType::Float2:
        return "float2";
    case EffectParamType::Float3:
        return "float3";
    case EffectParamType::Float4:
        return "float4";
    case EffectParamType::Float4x4:
        return "float4x4";
    case EffectParamType::Int:
        return "int";
    case EffectParamType::Bool:
        return "bool";
    case EffectParamType::Texture:
        break;
    }
    return "texture";
}

// Compares with case. The pointer is into params, so adding a parameter may invalidate it; null
// means there is no such name.
const EffectParamDesc* EffectDesc::FindParam(std::string_view name) const
{
    for (const EffectParamDesc& param : params)
    {
        if (param.name == name)
        {
            return &param;
        }
    }
    return nullptr;
}

// Run also uses this to refuse a second technique of the same name.
const EffectTechniqueDesc* EffectDesc::FindTechnique(std::string_view name) const
{
    for (const EffectTechniqueDesc& technique : techniques)
    {
        if (technique.name == name)
        {
            return &technique;
        }
    }
    return nullptr;
}

// Block names are compared with case, so a vs or fs line must spell them exactly as the glsl line
// does.
const EffectGlslBlock* EffectDesc::FindGlsl(std::string_view name) const
{
    for (const EffectGlslBlock& block : glsl)
    {
        if (block.name == name)
        {
            return &block;
        }
    }
    return nullptr;
}

// Judges by the first line that is not blank or comment, with the same header rule as Run. Another
// version gives false here, where ParseEffect would report it as unsupported. Empty text is false.
bool IsGlfxText(std::string_view text)
{
    size_t position = 0;
    while (position < text.size())
    {
        size_t end = text.find('\n', position);
        if (end == std::string_view::npos)
        {
            end = text.size();
        }
        std::vector<std::string_view> tokens = Split(StripComment(text.substr(position, end - position)));
        position = end + 1;
        if (!tokens.empty())
        {
            return tokens.size() == 2 && tokens[0] == "glfx" && tokens[1] == "1";
        }
    }
    return false;
}

bool ParseEffect(std::string_view text, EffectDesc& out, std::string& errors)
{
    // Both outputs are reset first, so after a failure out is empty and errors holds only this
    // call's message.
    out = EffectDesc();
    errors.clear();
    // Parsing fills a local, because a failed run leaves a partial description that must not reach
    // the caller.
    EffectDesc desc;
    Parser parser(desc, errors);
    if (!parser.Run(text))
    {
        return false;
    }
    out = std::move(desc);
    return true;
}

} // namespace gfx
