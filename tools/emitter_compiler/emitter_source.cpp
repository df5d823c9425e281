/*
 * Compiles the line-based text of an emitter effect into the bytes of an emitter file, and turns
 * such bytes back into text. CompileEmitterSource feeds numbered lines to a cCompiler, which
 * builds runtime modifiers from them and, once Finish finds no error, writes them out through
 * their own WriteKeys. DumpEmitterFile lets the runtime reader load the bytes, asks
 * UnwritableParts what the text cannot say, and prints the rest. It then compiles its own text and
 * compares the bytes, so a change to one direction needs the matching change in the other.
 */
#include "tools/emitter_compiler/emitter_source.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>

#include "engine/source/particles/emitter/emitter_data.h"
#include "engine/source/particles/emitter/particle_emitter.h"
#include "engine/source/particles/modifiers/modifier_family.h"
#include "engine/source/particles/modifiers/modifier_registry.h"
#include "engine/sources/win32/streams/stream.h"
#include "tools/model_writer/byte_writer.h"

namespace
{

// The runtime's channel names, by code.
const char* ChannelName(int32_t channel)
{
    // Indexes the table directly, so channel has to lie from 0 to kParticleChannelCount - 1.
    // Callers take it from a loop over the table or from a modifier that already exists.
    return kParticleChannels[channel].name;
}

// The shape of a channel's values, which settles how many numbers a key has in the text and in the
// file.
enum class KeyType
{
    Scalar,
    Vector,
    Color,
};

// A channel not listed here is taken as scalar. A new vector or color channel has to be added, or
// its keys would be parsed and printed with one value.
KeyType KeyTypeOf(int32_t property)
{
    switch (static_cast<ParticleChannel>(property))
    {
    case ParticleChannel::Offset:
    case ParticleChannel::Velocity:
    case ParticleChannel::Acceleration:
    case ParticleChannel::SpawnBox:
        return KeyType::Vector;
    case ParticleChannel::Color:
        return KeyType::Color;
    default:
        return KeyType::Scalar;
    }
}

// Floats per key after the time.
size_t ValuesPerKey(KeyType type)
{
    // With the time in front, a stored key is 2, 4 or 5 floats, which makes 8 bytes for a scalar,
    // 16 for a vector and 20 for a color.
    return type == KeyType::Vector ? 3 : type == KeyType::Color ? 4 : 1;
}

// The index found doubles as the code written to the file, so the order of the name table matters.
// Gives -1 when the name is unknown.
int32_t Find(const char* const* names, int32_t count, const std::string& name)
{
    for (int32_t i = 0; i < count; ++i)
    {
        if (name == names[i])
        {
            return i;
        }
    }
    return -1;
}

// Compares the representation: 0 and -0 differ, and a NaN equals another with the same bits. The
// == operator says the opposite in both cases.
bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}

// The shortest decimal that reads back as the same float, without an
// exponent where a few decimals do. Bits are compared, so -0 keeps its sign;
// a NaN comes back only as the one the reader makes of "nan".
std::string FormatFloat(float value)
{
    char text[64];
    // Tries plain decimals first: 0.25 fails at "0", then at "0.2", and is returned as "0.25".
    // Values of a thousand million and more in either direction fail the bounds, as do infinities
    // and NaN, and go to the exponent form below.
    for (int decimals = 0; decimals <= 9 && value > -1.0e9f && value < 1.0e9f; ++decimals)
    {
        std::snprintf(text, sizeof(text), "%.*f", decimals, static_cast<double>(value));
        if (SameBits(std::strtof(text, nullptr), value))
        {
            return text;
        }
    }
    // Nine significant digits are enough to identify any finite float, so a finite value leaves
    // this loop by a match. A value of 1e-12, which nine decimals would show as zero, matches at
    // the first precision as "1e-12".
    for (int precision = 1; precision <= 9; ++precision)
    {
        std::snprintf(text, sizeof(text), "%.*g", precision, static_cast<double>(value));
        if (SameBits(std::strtof(text, nullptr), value))
        {
            break;
        }
    }
    return text;
}

bool ParseFloat(const std::string& token, float& value)
{
    if (token.empty())
    {
        return false;
    }
    char* end = nullptr;
    // A successful strtof leaves errno as it was, so an old error has to be cleared first. "1e50"
    // gives ERANGE with infinity and is refused, while the word "inf" sets no error and is taken,
    // as FormatFloat needs for reading its own output back.
    errno = 0;
    value = std::strtof(token.c_str(), &end);
    // Below the normal range strtof says ERANGE but gives the subnormal (or
    // 0) the text stands for; above it there is no such float.
    const bool inRange = errno == 0 || (errno == ERANGE && std::isfinite(value));
    // The whole token has to be used up, so "1.5x" is not taken as 1.5.
    return end == token.c_str() + token.size() && inRange;
}

// A name the text form can carry: one word, no comment sign.
bool IsWord(const std::string& text)
{
    // Line cuts the text at # and splits it at white space, so a name with either in it would come
    // back shortened or as several words. The cast is needed because isspace is undefined for
    // negative char values.
    for (const char c : text)
    {
        if (c == '#' || std::isspace(static_cast<unsigned char>(c)))
        {
            return false;
        }
    }
    return !text.empty();
}

bool ParseArgb(const std::string& token, uint32_t& value)
{
    // Eight digits are required so that alpha cannot be left out: 0xFF8000 is refused, 0xFFFF8000
    // is taken.
    if (token.size() != 10 || token[0] != '0' || (token[1] != 'x' && token[1] != 'X'))
    {
        return false;
    }
    char* end = nullptr;
    value = static_cast<uint32_t>(std::strtoul(token.c_str() + 2, &end, 16));
    // Conversion stops at the first character that is no hex digit, so 0xFF00GG00 fails here.
    // Eight digits fit into 32 bits, so there is no overflow to test for.
    return end == token.c_str() + token.size();
}

struct Modifier
{
    int line = 0;
    bool particleList = false;
    // The runtime object itself, filled by the engine's own reading code. Finish asks it for
    // property, kind and keys, so no second form of the keys is kept.
    std::unique_ptr<cParticleModifier> modifier;
};

// Both lists keep the order of the source lines, which becomes the order in the file.
struct Definition
{
    std::vector<Modifier> emitterList;
    std::vector<Modifier> particleList;
};

// Takes the lines in order through Line, then one call of Finish. Parsing goes on after an error,
// so a single run can report several bad lines; Finish writes bytes just when the error list is
// empty.
class cCompiler
{
public:
    explicit cCompiler(EmitterCompileResult& compileResult) : result(compileResult) {}

    void Line(int number, const std::string& raw);
    void Finish();

private:
    // Names the line last given to Line, so it suits problems found while a line is parsed. Finish
    // speaks of the whole effect and adds its messages directly.
    void Error(const std::string& message)
    {
        result.errors.push_back("line " + std::to_string(lineNumber) + ": " + message);
    }
    void Warning(const std::string& message)
    {
        result.warnings.push_back("line " + std::to_string(lineNumber) + ": " + message);
    }
    void ModifierLine(const std::vector<std::string>& tokens);
    // "time value ... | time value ..." into key groups.
    bool Groups(const std::vector<std::string>& tokens, size_t first, size_t last,
                std::vector<std::vector<std::string>>& groups);
    // The last argument is put in front of the messages. It is either empty or ends in a space, as
    // in "x: ", which turns "has no keys" into "x: has no keys".
    bool CheckTimes(const std::vector<float>& times, bool pairs, const char* what);
    // A count and the keys: parseKey checks one key's words, writes it and
    // gives its time.
    template <class ParseKey>
    bool KeyList(const std::vector<std::string>& tokens, size_t first, size_t last, bool pairs,
                 const char* what, cByteWriter& out, ParseKey parseKey);
    bool StoredKeys(const std::vector<std::string>& tokens, size_t first, KeyType type, bool pairs,
                    cByteWriter& out);
    bool ScalarList(const std::vector<std::string>& tokens, size_t first, size_t last, bool pairs,
                    cByteWriter& out, const char* what);
    bool SourceKeys(const std::vector<std::string>& tokens, size_t first, KeyType type, bool pairs,
                    cByteWriter& out);
    void WarnOfTheParticleCap(size_t index, const Definition& definition);

    EmitterCompileResult& result;
    int lineNumber = 0;
    // This, the name and the loop flag belong to the whole effect and may be set anywhere in the
    // text; a later line replaces an earlier one.
    std::string texture;
    std::string name;
    bool loop = false;
    std::vector<Definition> definitions;
};

void cCompiler::Line(int number, const std::string& raw)
{
    lineNumber = number;
    // Without a # find gives npos, and substr then takes the whole line.
    const std::string text = raw.substr(0, raw.find('#'));
    std::istringstream words(text);
    std::vector<std::string> tokens;
    // Extraction splits at any white space, so indentation and a carriage return at the end of the
    // line disappear.
    for (std::string word; words >> word;)
    {
        tokens.push_back(word);
    }
    if (tokens.empty())
    {
        return;
    }
    const std::string& keyword = tokens[0];
    if (keyword == "texture" || keyword == "name")
    {
        if (tokens.size() != 2)
        {
            Error(keyword + " takes one name");
            return;
        }
        (keyword == "texture" ? texture : name) = tokens[1];
    }
    else if (keyword == "loop")
    {
        if (tokens.size() != 2 || (tokens[1] != "0" && tokens[1] != "1"))
        {
            Error("loop takes 0 or 1");
            return;
        }
        loop = tokens[1] == "1";
    }
    else if (keyword == "definition")
    {
        if (tokens.size() != 1)
        {
            Error("definition takes nothing");
            return;
        }
        // Modifier lines go to the last definition in the list, so this line starts the target for
        // those that follow.
        definitions.emplace_back();
    }
    else if (keyword == "emitter" || keyword == "particle")
    {
        ModifierLine(tokens);
    }
    else
    {
        Error("unknown statement '" + keyword + "'");
    }
}

bool cCompiler::Groups(const std::vector<std::string>& tokens, size_t first, size_t last,
                       std::vector<std::vector<std::string>>& groups)
{
    // One group exists from the start, so a range without words is an empty key, and so is what a
    // leading, trailing or doubled bar leaves. The bar has to be a word of its own: "0 1 | 2 3"
    // gives two keys, "0 1|2 3" a single one of three words.
    groups.assign(1, {});
    for (size_t i = first; i < last; ++i)
    {
        if (tokens[i] == "|")
        {
            groups.emplace_back();
        }
        else
        {
            groups.back().push_back(tokens[i]);
        }
    }
    for (const std::vector<std::string>& group : groups)
    {
        if (group.empty())
        {
            Error("an empty key");
            return false;
        }
    }
    return true;
}

bool cCompiler::CheckTimes(const std::vector<float>& times, bool pairs, const char* what)
{
    if (times.empty())
    {
        Error(std::string(what) + "has no keys");
        return false;
    }
    // In a list of pairs the keys alternate between minimum and maximum, so an odd number leaves
    // one without its partner.
    if (pairs && times.size() % 2 != 0)
    {
        Error(std::string(what) + "needs minimum and maximum pairs of keys");
        return false;
    }
    for (size_t i = 1; i < times.size(); ++i)
    {
        // An odd index is the second key of a pair and has to have exactly the time of the first.
        // Times 0 0 1 1 pass; 0 1 fails at index 1.
        if (pairs && i % 2 == 1 && times[i] != times[i - 1])
        {
            Error(std::string(what) + "has a pair of keys at different times");
            return false;
        }
        // Equal neighbours are allowed, so 0 0.5 0.5 1 passes. The comparison is negated so that a
        // NaN time counts as out of order.
        if (!(times[i] >= times[i - 1]))
        {
            Error(std::string(what) + "has key times out of order");
            return false;
        }
    }
    return true;
}

template <class ParseKey>
bool cCompiler::KeyList(const std::vector<std::string>& tokens, size_t first, size_t last, bool pairs,
                        const char* what, cByteWriter& out, ParseKey parseKey)
{
    std::vector<std::vector<std::string>> groups;
    if (!Groups(tokens, first, last, groups))
    {
        return false;
    }
    std::vector<float> times;
    // Keys are gathered apart from out for two reasons: their count has to stand in front of them,
    // and a list refused halfway must leave nothing behind in out.
    cByteWriter keys;
    for (const std::vector<std::string>& group : groups)
    {
        float time = 0.0f;
        if (!parseKey(group, keys, time))
        {
            // The callback has already recorded the error, as Groups and CheckTimes do for theirs,
            // so callers just pass the false on and add no second message.
            return false;
        }
        times.push_back(time);
    }
    if (!CheckTimes(times, pairs, what))
    {
        return false;
    }
    // Counts keys, not pairs: two minimum and maximum pairs are written as 4.
    out.U32(static_cast<uint32_t>(groups.size()));
    out.Bytes(keys.bytes.data(), keys.bytes.size());
    return true;
}

bool cCompiler::StoredKeys(const std::vector<std::string>& tokens, size_t first, KeyType type, bool pairs,
                           cByteWriter& out)
{
    // The time and the values are written as they stand, in the layout ReadKeys takes. A color key
    // here is five numbers, the time and four components, not a packed word.
    const size_t numbers = 1 + ValuesPerKey(type);
    return KeyList(tokens, first, tokens.size(), pairs, "", out,
                   [&](const std::vector<std::string>& group, cByteWriter& keys, float& time)
                   {
                       if (group.size() != numbers)
                       {
                           Error("a key takes " + std::to_string(numbers) + " numbers");
                           return false;
                       }
                       for (size_t i = 0; i < group.size(); ++i)
                       {
                           float value = 0.0f;
                           if (!ParseFloat(group[i], value))
                           {
                               Error("'" + group[i] + "' is not a number");
                               return false;
                           }
                           // The first number is the time. It is written like the others, since a
                           // stored key begins with it, and also handed back for the order test.
                           time = i == 0 ? value : time;
                           keys.F32(value);
                       }
                       return true;
                   });
}

// Serves scalar channels in source form and the axes of a source vector; for an axis, what carries
// its sign into the messages.
bool cCompiler::ScalarList(const std::vector<std::string>& tokens, size_t first, size_t last, bool pairs,
                           cByteWriter& out, const char* what)
{
    return KeyList(tokens, first, last, pairs, what, out,
                   [&](const std::vector<std::string>& group, cByteWriter& keys, float& time)
                   {
                       float value = 0.0f;
                       // The size is tested first, so both words exist when they are parsed.
                       if (group.size() != 2 || !ParseFloat(group[0], time) || !ParseFloat(group[1], value))
                       {
                           Error(std::string(what) + "a key takes a time and a value");
                           return false;
                       }
                       keys.F32(time);
                       keys.F32(value);
                       return true;
                   });
}

// Writes the layout ReadSourceKeys takes, which depends on the channel: one curve for a scalar,
// packed words for a color, and three separate curves for a vector.
bool cCompiler::SourceKeys(const std::vector<std::string>& tokens, size_t first, KeyType type, bool pairs,
                           cByteWriter& out)
{
    if (type == KeyType::Scalar)
    {
        return ScalarList(tokens, first, tokens.size(), pairs, out, "");
    }
    if (type == KeyType::Color)
    {
        return KeyList(tokens, first, tokens.size(), pairs, "", out,
                       [&](const std::vector<std::string>& group, cByteWriter& keys, float& time)
                       {
                           uint32_t argb = 0;
                           if (group.size() != 2 || !ParseFloat(group[0], time) || !ParseArgb(group[1], argb))
                           {
                               Error("a source colour key takes a time and 0xAARRGGBB");
                               return false;
                           }
                           // A source color key takes 8 bytes, a time and one packed word, against
                           // 20 in the stored form.
                           keys.F32(time);
                           keys.U32(argb);
                           return true;
                       });
    }
    const char* const axes[] = {"x:", "y:", "z:"};
    size_t at = first;
    for (int axis = 0; axis < 3; ++axis)
    {
        if (at >= tokens.size() || tokens[at] != axes[axis])
        {
            Error(std::string("a source vector gives the axis curves x:, y: and z: in order"));
            return false;
        }
        size_t end = at + 1;
        // An axis ends where the next sign stands, and z runs to the end of the line. In "x: 0 1
        // y: 0 2 | 1 3 z: 0 0" the axes get one, two and one keys.
        while (end < tokens.size() && (axis == 2 || tokens[end] != axes[axis + 1]))
        {
            ++end;
        }
        const std::string what = std::string(axes[axis]) + " ";
        // Each axis is written with a count of its own, so the curves may differ in their number
        // of keys and in their times.
        if (!ScalarList(tokens, at + 1, end, pairs, out, what.c_str()))
        {
            return false;
        }
        // Now at the next axis sign, or past the last word once z is done.
        at = end;
    }
    return true;
}

// The order of words is fixed: the list, an optional "alt", the channel, the kind, an optional
// "source", then the keys. An error at any step leaves the definition without the modifier.
void cCompiler::ModifierLine(const std::vector<std::string>& tokens)
{
    if (definitions.empty())
    {
        Error("a modifier before the first definition");
        return;
    }
    const bool particleList = tokens[0] == "particle";
    size_t at = 1;
    const bool alternative = at < tokens.size() && tokens[at] == "alt";
    at += alternative ? 1 : 0;
    // The channel and the kind both have to exist before they are read below. Missing keys pass
    // this test and are reported later as an empty key.
    if (at + 2 > tokens.size())
    {
        Error("a modifier takes a channel, a kind and keys");
        return;
    }
    int32_t property = -1;
    // The position in the table is the channel's code in the file; the loop stops at the first
    // match, because property is then no longer negative.
    for (int32_t channel = 0; channel < kParticleChannelCount && property < 0; ++channel)
    {
        property = tokens[at] == ChannelName(channel) ? channel : -1;
    }
    const int32_t kind = Find(kModifierKindNames, kModifierKindCount, tokens[at + 1]);
    if (property < 0)
    {
        Error("unknown channel '" + tokens[at] + "'");
        return;
    }
    if (kind < 0)
    {
        Error("unknown kind '" + tokens[at + 1] + "'");
        return;
    }
    at += 2;
    const bool source = at < tokens.size() && tokens[at] == "source";
    at += source ? 1 : 0;
    const auto modifierKind = static_cast<ModifierKind>(kind);
    // Range kinds give a minimum and a maximum at each time, which is why their keys come in
    // pairs.
    const bool pairs = IsRangeKind(modifierKind);
    cByteWriter keys;
    const KeyType type = KeyTypeOf(property);
    if (!(source ? SourceKeys(tokens, at, type, pairs, keys) : StoredKeys(tokens, at, type, pairs, keys)))
    {
        return;
    }
    std::unique_ptr<cParticleModifier> modifier =
        cModifierRegistry::Instance()->Create(kind, property, alternative);
    // The engine's own reader takes the keys just written, so a list it refuses is refused here
    // too. Keys given in source form are held by the modifier from here on, and Finish writes them
    // in the stored form.
    cMemoryStream stream(keys.bytes.data(), static_cast<uint32_t>(keys.bytes.size()));
    // The null test has to come first, as both reads go through the modifier.
    if (!modifier || !(source ? modifier->ReadSourceKeys(stream) : modifier->ReadKeys(stream)))
    {
        Error("the keys do not make a list the modifier takes");
        return;
    }
    const auto channel = static_cast<ParticleChannel>(property);
    // This and the next two tests warn and keep the modifier. As errors they would make
    // DumpEmitterFile refuse files that hold such modifiers, because it compiles its own text.
    if (IsParticleKind(modifierKind) &&
        (channel == ParticleChannel::EmissionRate || channel == ParticleChannel::Life ||
         channel == ParticleChannel::SpawnBox))
    {
        Warning(std::string("a particle kind on ") + ChannelName(property) + " does nothing");
    }
    if (particleList && !IsParticleKind(modifierKind))
    {
        Warning(std::string("the emitter kind ") + kModifierKindNames[kind] + " in the particle list");
    }
    if (!particleList && alternative)
    {
        Warning("alt in the emitter list has no effect");
    }
    Definition& definition = definitions.back();
    (particleList ? definition.particleList : definition.emitterList)
        .push_back(Modifier{lineNumber, particleList, std::move(modifier)});
}

// The values of a scalar modifier's keys, from its stored form.
std::vector<float> ScalarValues(const cParticleModifier& modifier)
{
    // Expects keys of 8 bytes, a time and a value, so the modifier has to be on a scalar channel;
    // emission rate and life, for which it is called, both are.
    cMemoryStream stream;
    modifier.WriteKeys(stream);
    std::vector<float> values;
    const uint8_t* data = stream.GetData();
    uint32_t count = 0;
    if (stream.GetSize() >= 4)
    {
        std::memcpy(&count, data, 4);
    }
    // The value of key k lies at byte 4 + 8k + 4, so at 8 for key 0 and at 16 for key 1. The
    // second condition keeps a count larger than the data from reading past its end.
    for (uint32_t key = 0; key < count && 4 + 8 * (key + 1) <= stream.GetSize(); ++key)
    {
        float value = 0.0f;
        std::memcpy(&value, data + 4 + 8 * key + 4, 4);
        values.push_back(value);
    }
    return values;
}

// How many particles an emitter of the definition may keep alive: the
// highest rate (the default one when none is written) times the longest
// life, or the largest single burst; a warning when that passes the cap the
// runtime holds each emitter to.
void cCompiler::WarnOfTheParticleCap(size_t index, const Definition& definition)
{
    bool rateWritten = false;
    bool lifeWritten = false;
    float rate = 0.0f;
    float burst = 0.0f;
    float life = 0.0f;
    for (const Modifier& entry : definition.emitterList)
    {
        const auto kind = static_cast<ModifierKind>(entry.modifier->GetKind());
        const auto channel = static_cast<ParticleChannel>(entry.modifier->GetProperty());
        // Particle kinds have no effect on these two channels, so they do not enter the estimate.
        if (IsParticleKind(kind) ||
            (channel != ParticleChannel::EmissionRate && channel != ParticleChannel::Life))
        {
            continue;
        }
        // Starting at 0 makes a modifier with negative values count as 0.
        float highest = 0.0f;
        for (const float value : ScalarValues(*entry.modifier))
        {
            highest = value > highest ? value : highest;
        }
        if (channel == ParticleChannel::Life)
        {
            lifeWritten = true;
            life = highest > life ? highest : life;
        }
        else if (IsEventKind(kind))
        {
            // Marks the rate as written, so a definition with bursts alone has a steady rate of 0
            // and not the default of 100.
            rateWritten = true;
            burst = highest > burst ? highest : burst;
        }
        else
        {
            rateWritten = true;
            // Steady rates add up, while life and bursts keep the largest: rates of 300 and 200
            // with lives of 2 and 3 give 500 times 3, or 1500 particles.
            rate += highest;
        }
    }
    rate = rateWritten ? rate : 100.0f;
    life = lifeWritten ? life : 1.0f;
    // The larger of the two is used, not the sum: a rate of 50 with a life of 2 gives 100, so a
    // burst of 300 decides. The product is taken in double, where large float factors do not
    // overflow.
    const double live = std::max(static_cast<double>(rate) * life, static_cast<double>(burst));
    if (live > static_cast<double>(kMaxEmitterParticles))
    {
        // Added directly, as lineNumber still holds the last line of the source. Definitions are
        // counted from 1 in the message.
        result.warnings.push_back(
            "definition " + std::to_string(index + 1) + ": an emission rate of " + FormatFloat(rate) +
            " with a life of " + FormatFloat(life) +
            (burst > 0.0f ? " and bursts of up to " + FormatFloat(burst) : std::string()) +
            " keeps more than the " + std::to_string(kMaxEmitterParticles) +
            " live particles one emitter holds; the rest are not spawned");
    }
}

void cCompiler::Finish()
{
    // A missing texture is accepted and written as an empty string, but a name is required.
    if (name.empty())
    {
        result.errors.push_back("the effect has no name");
    }
    for (size_t i = 0; i < definitions.size(); ++i)
    {
        int emitterSlots = 0;
        int particleSlots = 0;
        for (const Modifier& entry : definitions[i].emitterList)
        {
            const auto kind = static_cast<ModifierKind>(entry.modifier->GetKind());
            // Both random kinds of the emitter list draw on the same limit, so they are counted
            // together.
            emitterSlots += kind == ModifierKind::RandomCurve || kind == ModifierKind::RandomEvent ? 1 : 0;
        }
        for (const Modifier& entry : definitions[i].particleList)
        {
            particleSlots +=
                static_cast<ModifierKind>(entry.modifier->GetKind()) == ModifierKind::ParticleRandomCurve ? 1
                                                                                                          : 0;
        }
        // The lists are compared with the limit separately, so a definition may hold
        // kStoredRandomValues random modifiers in each.
        if (emitterSlots > kStoredRandomValues || particleSlots > kStoredRandomValues)
        {
            result.errors.push_back("definition " + std::to_string(i + 1) + " has more than " +
                                    std::to_string(kStoredRandomValues) + " random modifiers in one list");
        }
    }
    // Runs before the error return so that these warnings are given for a refused source as well.
    for (size_t i = 0; i < definitions.size(); ++i)
    {
        WarnOfTheParticleCap(i, definitions[i]);
    }
    if (!result.errors.empty())
    {
        return;
    }
    cByteWriter out;
    // The layout is a count of definitions; for each one the emitter and the particle list, both
    // with a count in front; then the texture, the name and the loop byte. The runtime reader and
    // UnwritableParts follow the same order, so all three have to change together.
    out.U32(static_cast<uint32_t>(definitions.size()));
    for (const Definition& definition : definitions)
    {
        for (const std::vector<Modifier>* list : {&definition.emitterList, &definition.particleList})
        {
            out.U32(static_cast<uint32_t>(list->size()));
            for (const Modifier& entry : *list)
            {
                // Property, kind and flag take 4, 4 and 1 bytes, the 9 that UnwritableParts steps
                // over for each modifier.
                out.I32(entry.modifier->GetProperty());
                out.I32(entry.modifier->GetKind());
                out.U8(entry.modifier->IsAlternative() ? 1 : 0);
                cMemoryStream keys;
                entry.modifier->WriteKeys(keys);
                out.Bytes(keys.GetData(), keys.GetSize());
            }
        }
    }
    out.String(texture);
    out.String(name);
    out.U8(loop ? 1 : 0);
    result.bytes = std::move(out.bytes);
    result.ok = true;
}

// Reads the stored key list the modifier writes back.
std::string FormatKeys(const cParticleModifier& modifier)
{
    cMemoryStream stream;
    modifier.WriteKeys(stream);
    const uint8_t* data = stream.GetData();
    // Reads the 4-byte word at an index counted from the start of the data. It does not test the
    // bounds, so the callers compare with the stream size first.
    const auto word = [&](size_t index)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, data + 4 * index, 4);
        return bits;
    };
    const uint32_t count = stream.GetSize() >= 4 ? word(0) : 0;
    // Word 0 is the count, and key k starts at word 1 + k * perKey. For a vector perKey is 4, so
    // the time of key 1 is word 5.
    const size_t perKey = 1 + ValuesPerKey(KeyTypeOf(modifier.GetProperty()));
    std::string text;
    for (uint32_t key = 0; key < count && 4 * (1 + (key + 1) * perKey) <= stream.GetSize(); ++key)
    {
        if (key != 0)
        {
            text += " |";
        }
        for (size_t i = 0; i < perKey; ++i)
        {
            float value = 0.0f;
            const uint32_t bits = word(1 + key * perKey + i);
            std::memcpy(&value, &bits, 4);
            // A space goes in front of each number, so the result starts with one and can follow
            // the kind name directly, as in " 0 1 | 2 3".
            text += ' ';
            text += FormatFloat(value);
        }
    }
    return text;
}

} // namespace

EmitterCompileResult CompileEmitterSource(const std::string& text)
{
    EmitterCompileResult result;
    cCompiler compiler(result);
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);)
    {
        // Blank and comment lines are passed on too, so the numbers in the messages match the
        // source.
        compiler.Line(++number, line);
    }
    compiler.Finish();
    // Ensures that a result with errors is marked as failed and carries no bytes, wherever the
    // errors were found.
    if (!result.errors.empty())
    {
        result.ok = false;
        result.bytes.clear();
    }
    return result;
}

namespace
{

// What the reader accepts but the text form cannot say; empty when nothing.
std::string UnwritableParts(const std::vector<uint8_t>& bytes, const EmitterData& data)
{
    // The bytes have to be those the data was read from. The final comparison in DumpEmitterFile
    // would refuse these files as well; this test can name the cause.
    if (!IsWord(data.name))
    {
        return data.name.empty() ? "the effect has no name, which the compiler refuses"
                                 : "the name '" + data.name + "' is not one word";
    }
    // An empty texture name is no obstacle, because the texture line is then left out.
    if (!data.textureName.empty() && !IsWord(data.textureName))
    {
        return "the texture name '" + data.textureName + "' is not one word";
    }
    // The loop byte closes the file; the text form writes it as 0 or 1.
    size_t end = 4;
    // Starts behind the definition count and steps over each list count, header and key list. The
    // file holds no sizes for key lists, so each one is written again to measure it.
    for (const std::unique_ptr<EmitterDefinition>& definition : data.definitions)
    {
        for (const auto* list : {&definition->emitterModifiers, &definition->particleModifiers})
        {
            end += 4;
            for (const std::unique_ptr<cParticleModifier>& modifier : *list)
            {
                // Leaves the loop when the data runs out. The end test below then applies: fewer
                // than 9 bytes were left, and at least 9 are added, the two string lengths and a
                // name that is not empty.
                if (end + 9 > bytes.size())
                {
                    break;
                }
                const uint8_t flag = bytes[end + 8];
                // The loaded modifier keeps the flag as a yes or no, so the raw byte has to be
                // looked at: a 2 would be printed as "alt" and compile to 1.
                if (flag > 1)
                {
                    return "a modifier flag byte " + std::to_string(flag) + " (the text form writes 0 or 1)";
                }
                cMemoryStream keys;
                modifier->WriteKeys(keys);
                end += 9 + keys.GetSize();
            }
        }
    }
    // The 8 stands for the length fields of the two strings. One definition with an empty emitter
    // list and one scalar particle modifier of two keys ends at 4 + 4 + 4 + 9 + 20 = 41; the
    // texture "smoke" and the name "puff" put the loop byte at 41 + 8 + 5 + 4 = 58.
    end += 8 + data.textureName.size() + data.name.size();
    if (end >= bytes.size())
    {
        return "the file ends before its loop byte";
    }
    if (bytes[end] > 1)
    {
        return "the loop byte " + std::to_string(bytes[end]) + " (the text form writes 0 or 1)";
    }
    if (end + 1 < bytes.size())
    {
        return std::to_string(bytes.size() - end - 1) + " bytes after the loop byte";
    }
    return std::string();
}

} // namespace

// Fills text on success and error on failure, and leaves the other one as it was.
bool DumpEmitterFile(const std::vector<uint8_t>& bytes, std::string& text, std::string& error, bool derived)
{
    cMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    EmitterData data;
    if (!data.Read(stream, "dump"))
    {
        error = "the emitter reader refuses the file";
        return false;
    }
    const std::string unwritable = UnwritableParts(bytes, data);
    if (!unwritable.empty())
    {
        error = "the text form cannot hold " + unwritable;
        return false;
    }
    std::string out;
    if (!data.textureName.empty())
    {
        out += "texture " + data.textureName + "\n";
    }
    out += "name " + data.name + "\n";
    out += std::string("loop ") + (data.loop ? "1" : "0") + "\n";
    for (const std::unique_ptr<EmitterDefinition>& definition : data.definitions)
    {
        out += "definition\n";
        // The order within each list has to be kept, since the compiler writes modifiers in the
        // order of their lines. The first word of a line tells it which list is meant.
        for (const auto* list : {&definition->emitterModifiers, &definition->particleModifiers})
        {
            for (const std::unique_ptr<cParticleModifier>& modifier : *list)
            {
                out += list == &definition->emitterModifiers ? "  emitter " : "  particle ";
                out += modifier->IsAlternative() ? "alt " : "";
                out += std::string(ChannelName(modifier->GetProperty())) + " " +
                       kModifierKindNames[modifier->GetKind()];
                out += FormatKeys(*modifier) + "\n";
            }
        }
        // These lines start with #, so the compiler drops them and they do not affect the byte
        // comparison below.
        if (derived)
        {
            out += "  # duration " + FormatFloat(definition->duration) + "\n  # channels";
            for (int32_t channel = 0; channel < kParticleChannelCount; ++channel)
            {
                out += definition->channelMask.test(static_cast<size_t>(channel))
                           ? std::string(" ") + ChannelName(channel)
                           : "";
            }
            out += "\n";
            for (const auto* list : {&definition->emitterModifiers, &definition->particleModifiers})
            {
                for (size_t i = 0; i < list->size(); ++i)
                {
                    const cParticleModifier& modifier = *(*list)[i];
                    out += std::string("  # ") +
                           (list == &definition->emitterModifiers ? "emitter " : "particle ") +
                           std::to_string(i + 1) + ": random slot " +
                           std::to_string(modifier.GetRandomSlot()) + ", alternative " +
                           std::to_string(modifier.GetAlternativeIndex()) + "\n";
                }
            }
        }
    }
    // Whatever else the text cannot carry (a NaN's payload bits): the text
    // must compile to these very bytes, or it is not handed out.
    const EmitterCompileResult again = CompileEmitterSource(out);
    // Warnings from this second compilation are ignored, so a file with a modifier that has no
    // effect can still be printed.
    if (!again.ok || again.bytes != bytes)
    {
        // Finds the first differing byte, counted from 0. If one sequence is the beginning of the
        // other, this is the length of the shorter one.
        size_t at = 0;
        while (at < bytes.size() && at < again.bytes.size() && bytes[at] == again.bytes[at])
        {
            ++at;
        }
        error = "the text form cannot hold this file: " +
                (again.ok               ? "it compiles to other bytes from byte " + std::to_string(at)
                 : again.errors.empty() ? std::string("it does not compile")
                                        : again.errors[0]);
        return false;
    }
    text = std::move(out);
    return true;
}
