// The emitter file: the data set's sparkle effect, the reader's derived data,
// damaged files, and the compiler's text form with its checks.
#include <gtest/gtest.h>

#include <bitset>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "engine/source/particles/emitter/emitter_data.h"
#include "tests/particles/support/particle_test_support.h"

namespace
{

// Binary mode keeps the line ends as they are in the file, since the text is later compared whole
// with a dump. A file that cannot be opened gives an empty string.
std::string ReadText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A file that cannot be opened gives an empty vector, so callers check the size before they use
// the contents.
std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Read once while the program's globals are set up, before any test runs. A wrong directory
// therefore does not stop the program; it leaves an empty source that fails in the tests that use
// it.
const std::string kSparkleSource = ReadText(std::string(EMITTER_SOURCE_DIR) + "/sparkle.emit");

using EmitterFile = ParticleTest;

// Compares the effect file made by the build with a fresh compile of its source, then checks the
// loaded values one by one, so a build that left an old file behind is noticed as well.
TEST_F(EmitterFile, TheBuiltSparkleFileLoadsToItsSourceValues)
{
    const std::vector<uint8_t> built = ReadBytes(std::string(EMITTER_DATA_DIR) + "/sparkle.emitter");
    // The size is made up of three counts (12 bytes), six modifier heads of 13 bytes (78), the two
    // names with their lengths (18 and 12), the loop byte and 128 bytes of keys.
    ASSERT_EQ(built.size(), 249u);
    EXPECT_EQ(built, Compile(kSparkleSource));
    const std::unique_ptr<EmitterData> data = Load(built);
    ASSERT_NE(data, nullptr);

    EXPECT_EQ(data->textureName, "particle_spark");
    EXPECT_EQ(data->name, "sale_sfx");
    EXPECT_FALSE(data->loop);
    ASSERT_EQ(data->definitions.size(), 1u);
    const EmitterDefinition& definition = *data->definitions[0];
    EXPECT_FLOAT_EQ(definition.duration, 0.6f);
    EXPECT_FLOAT_EQ(data->GetDuration(), 0.6f);
    std::bitset<kParticleChannelCount> mask;
    // The mask joins the channels of both lists: three emitter and three particle modifiers on six
    // different channels give six bits.
    for (const int channel : {1, 7, 8, 9, 10, 20})
    {
        mask.set(channel);
    }
    EXPECT_EQ(definition.channelMask, mask);
    ASSERT_EQ(definition.emitterModifiers.size(), 3u);
    ASSERT_EQ(definition.particleModifiers.size(), 3u);
    struct Expected
    {
        ParticleChannel channel;
        ModifierKind kind;
        size_t keys;
    };
    // Both lists are expected in the order of the file, so the index in these tables is also the
    // index of the modifier.
    const Expected emitterList[] = {{ParticleChannel::EmissionRate, ModifierKind::Curve, 2},
                                    {ParticleChannel::Life, ModifierKind::Curve, 1},
                                    {ParticleChannel::SpawnBox, ModifierKind::Curve, 1}};
    const Expected particleList[] = {{ParticleChannel::Velocity, ModifierKind::ParticleRandomCurve, 2},
                                     {ParticleChannel::Color, ModifierKind::ParticleCurve, 2},
                                     {ParticleChannel::Size, ModifierKind::ParticleCurve, 2}};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(definition.emitterModifiers[i]->GetProperty(),
                  static_cast<int32_t>(emitterList[i].channel));
        EXPECT_EQ(definition.emitterModifiers[i]->GetKind(), static_cast<int32_t>(emitterList[i].kind));
        EXPECT_EQ(definition.emitterModifiers[i]->GetKeyCount(), emitterList[i].keys);
        EXPECT_EQ(definition.particleModifiers[i]->GetProperty(),
                  static_cast<int32_t>(particleList[i].channel));
        EXPECT_EQ(definition.particleModifiers[i]->GetKind(), static_cast<int32_t>(particleList[i].kind));
        EXPECT_EQ(definition.particleModifiers[i]->GetKeyCount(), particleList[i].keys);
        // -1 marks a modifier that is not one of several alternatives for its channel.
        EXPECT_EQ(definition.particleModifiers[i]->GetAlternativeIndex(), -1);
    }
    EXPECT_EQ(definition.particleModifiers[0]->GetRandomSlot(), 0);
    // These lists hold only modifiers marked as alternatives. The effect has none, so the lists
    // are empty even for the channels it uses.
    for (const auto& alternatives : definition.channelLists)
    {
        EXPECT_TRUE(alternatives.empty());
    }
}

// The texts are compared character by character, so sparkle.emit has to stay in exactly the form
// that the dump writes: another spelling of a number or an extra blank there fails this test.
TEST_F(EmitterFile, DumpOfTheCompiledSourceIsTheSource)
{
    std::string text;
    std::string error;
    ASSERT_TRUE(DumpEmitterFile(Compile(kSparkleSource), text, error)) << error;
    EXPECT_EQ(text, kSparkleSource);

    // Holds what the effect above lacks: a loop, no texture, alternatives, key pairs, negative and
    // small numbers, and a last definition without modifiers.
    const std::string other = "name loops\nloop 1\ndefinition\n"
                              "  emitter Angle RandomEvent 0.25 -1.5 | 0.25 2\n"
                              "  particle alt Size ParticleJitterCurve 0 1 | 0 2 | 1 3 | 1 4\n"
                              "  particle alt Size ParticleCurve 0 0.001\n"
                              "definition\n";
    ASSERT_TRUE(DumpEmitterFile(Compile(other), text, error)) << error;
    EXPECT_EQ(text, other);
}

// Loading works out values that the file does not store: the random slots, the alternative
// indices, the channel lists and the duration.
TEST_F(EmitterFile, FinalizeNumbersRandomSlotsAndAlternatives)
{
    const std::unique_ptr<EmitterData> data = FromText("name x\nloop 0\ndefinition\n"
                                                       "  emitter Size RandomCurve 0 1 | 0 2\n"
                                                       "  emitter Spin Curve 0 1\n"
                                                       "  emitter Angle RandomEvent 0.5 1 | 0.5 2\n"
                                                       "  particle alt Size ParticleCurve 0 1\n"
                                                       "  particle Size ParticleCurve 0 2\n"
                                                       "  particle alt Size ParticleRandomCurve 0 1 | 0 2\n"
                                                       "  particle Life ParticleRandomCurve 0 1 | 0 2\n");
    ASSERT_NE(data, nullptr);
    const EmitterDefinition& definition = *data->definitions[0];
    EXPECT_EQ(definition.emitterModifiers[0]->GetRandomSlot(), 0);
    // A plain Curve uses no random number. It reads as slot 0 but does not take one, which is why
    // the RandomEvent after it gets slot 1 and not 2.
    EXPECT_EQ(definition.emitterModifiers[1]->GetRandomSlot(), 0);
    EXPECT_EQ(definition.emitterModifiers[2]->GetRandomSlot(), 1);
    // Numbering starts again at 0 for the particle list and runs on across channels: Size takes
    // slot 0 and Life takes slot 1.
    EXPECT_EQ(definition.particleModifiers[2]->GetRandomSlot(), 0);
    EXPECT_EQ(definition.particleModifiers[3]->GetRandomSlot(), 1);

    const auto& sizes = definition.channelLists[static_cast<size_t>(ParticleChannel::Size)];
    ASSERT_EQ(sizes.size(), 2u);
    // The list points at the very objects that particleModifiers owns, so its pointers are good
    // only as long as those modifiers live.
    EXPECT_EQ(sizes[0], definition.particleModifiers[0].get());
    EXPECT_EQ(sizes[1], definition.particleModifiers[2].get());
    EXPECT_EQ(definition.particleModifiers[0]->GetAlternativeIndex(), 0);
    // The plain Size modifier between the two alternatives is left out of the list and does not
    // use up an index.
    EXPECT_EQ(definition.particleModifiers[1]->GetAlternativeIndex(), -1);
    EXPECT_EQ(definition.particleModifiers[2]->GetAlternativeIndex(), 1);
    // The latest key time in the emitter list is 0.5, from the RandomEvent.
    EXPECT_FLOAT_EQ(definition.duration, 0.5f);
}

TEST_F(EmitterFile, DurationComesFromTheEmitterListAndIsNeverNegative)
{
    struct Case
    {
        const char* modifiers;
        float duration;
    };
    // Particle keys do not count, so a last key at 5 still gives 0. Emitter keys that end at -2
    // are raised to 0. With two modifiers the later end wins: 1.5 over 0.5.
    const Case cases[] = {
        {"", 0.0f},
        {"  particle Size ParticleCurve 0 1 | 5 2\n", 0.0f},
        {"  emitter Size Curve -3 1 | -2 1\n", 0.0f},
        {"  emitter Size Curve 0 1 | 1.5 1\n  emitter Spin Curve 0.5 1\n", 1.5f},
    };
    for (const Case& c : cases)
    {
        const std::unique_ptr<EmitterData> data = FromText(std::string("name x\ndefinition\n") + c.modifiers);
        ASSERT_NE(data, nullptr) << c.modifiers;
        EXPECT_EQ(data->definitions[0]->duration, c.duration) << c.modifiers;
    }
}

// Builds the file bytes by hand for what the compiler would refuse.
class cFileBytes
{
public:
    // Each of these methods returns the object itself, so a file can be written as one chain of
    // calls in the order of its fields.
    cFileBytes& U8(uint8_t value)
    {
        bytes.push_back(value);
        return *this;
    }
    cFileBytes& U32(uint32_t value)
    {
        // Low byte first, whatever the machine's own order: 33 becomes the bytes 33, 0, 0, 0.
        for (int shift = 0; shift < 32; shift += 8)
        {
            U8(static_cast<uint8_t>(value >> shift));
        }
        return *this;
    }
    cFileBytes& F32(float value)
    {
        uint32_t bits;
        // Copies the bits unchanged, so negative zero and the payload of a NaN reach the file
        // intact.
        std::memcpy(&bits, &value, 4);
        return U32(bits);
    }
    cFileBytes& String(const std::string& text)
    {
        // The length goes before the characters and no terminator follows, so an empty string is
        // four zero bytes.
        U32(static_cast<uint32_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }

    std::vector<uint8_t> bytes;
};

TEST_F(EmitterFile, EmptyFilesLoopBytesAndAMissingLoopByte)
{
    cFileBytes empty;
    // The smallest whole file has 13 bytes: no definitions, two empty strings and the loop byte.
    empty.U32(0).String("").String("").U8(0);
    std::unique_ptr<EmitterData> data = Load(empty.bytes);
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->definitions.empty());
    EXPECT_EQ(data->GetDuration(), 0.0f);
    EXPECT_FALSE(data->GetTexture());

    // Any value other than 0 should loop, not just 1.
    empty.bytes.back() = 2;
    data = Load(empty.bytes);
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->loop);

    empty.bytes.pop_back();
    data = Load(empty.bytes);
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(data->loop) << "a missing loop byte plays once";
}

TEST_F(EmitterFile, DamagedFilesLeaveNoDataAndSaySo)
{
    const std::vector<uint8_t> good = Compile(kSparkleSource);
    // Every cut before the loop byte.
    for (size_t size = 0; size + 1 < good.size(); ++size)
    {
        // Cleared on every round, or the message of an earlier cut would satisfy the search below.
        log.clear();
        const std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_EQ(Load(cut), nullptr) << size;
        EXPECT_NE(log.find("test"), std::string::npos) << size;
    }

    // Writes a whole file with one emitter modifier, an empty particle list, no texture and the
    // name x. Every key is time 0 and value 1, so only the three arguments decide whether it
    // loads.
    const auto oneModifier = [](int32_t property, int32_t kind, uint32_t keys)
    {
        cFileBytes file;
        file.U32(1)
            .U32(1)
            .U32(static_cast<uint32_t>(property))
            .U32(static_cast<uint32_t>(kind))
            .U8(0)
            .U32(keys);
        for (uint32_t key = 0; key < keys; ++key)
        {
            file.F32(0.0f).F32(1.0f);
        }
        file.U32(0).String("").String("x").U8(0);
        return file.bytes;
    };
    // The accepted case comes first: each refusal below changes one of its three values, so that
    // value must be the cause.
    EXPECT_NE(Load(oneModifier(7, 0, 1)), nullptr);
    EXPECT_EQ(Load(oneModifier(21, 0, 1)), nullptr) << "no such channel";
    EXPECT_EQ(Load(oneModifier(7, 9, 1)), nullptr) << "no such kind";
    // Written as 0xFFFFFFFF. A signed check against the upper end alone would let it through.
    EXPECT_EQ(Load(oneModifier(-1, 0, 1)), nullptr);
    EXPECT_EQ(Load(oneModifier(7, 0, 0)), nullptr) << "no keys";
    // Kind 1 takes its keys in twos, so a single key is not enough.
    EXPECT_EQ(Load(oneModifier(7, 1, 1)), nullptr) << "half a pair";

    // The next three files claim more than they hold: 4294967295 definitions, 268435456 modifiers
    // and a string of 1000 characters with one byte behind it. Reserving room for such counts
    // before comparing them with the bytes left would ask for gigabytes.
    cFileBytes huge;
    huge.U32(0xFFFFFFFFu).U32(0);
    EXPECT_EQ(Load(huge.bytes), nullptr);
    cFileBytes hugeList;
    hugeList.U32(1).U32(0x10000000u);
    EXPECT_EQ(Load(hugeList.bytes), nullptr);
    cFileBytes longName;
    longName.U32(0).U32(1000).U8('a');
    EXPECT_EQ(Load(longName.bytes), nullptr);
}

// Every file the reader accepts either dumps to text that compiles to the
// very same bytes, or the dump says what the text form cannot hold.
TEST_F(EmitterFile, ADumpCompilesBackToTheFileOrSaysWhatItCannotWrite)
{
    // Leaves out the loop byte on purpose, so that a case can add any value with closed, or none
    // at all.
    const auto file =
        [](float time, float value, const std::string& texture, const std::string& name, uint8_t flag = 0)
    {
        cFileBytes bytes;
        bytes.U32(1).U32(1).U32(7).U32(0).U8(flag).U32(1).F32(time).F32(value);
        bytes.U32(0).String(texture).String(name);
        return bytes;
    };
    const float quietNan = std::numeric_limits<float>::quiet_NaN();
    // A quiet NaN with extra low bits set. The text form has no way to write those bits, so the
    // dump has to refuse it, while the plain NaN above goes through. The bits are copied in
    // because no ordinary literal gives them.
    const uint32_t payload = 0x7FC01234u;
    float payloadNan = 0.0f;
    std::memcpy(&payloadNan, &payload, 4);
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        // Null: the dump must compile back to the bytes.
        const char* refusal;
    };
    // Takes the builder by value and finishes the copy. In the case with bytes after the loop
    // byte, the 0 added before the call is the loop byte and the 7 is the one byte too many.
    const auto closed = [](cFileBytes bytes, uint8_t loop) { return bytes.U8(loop).bytes; };
    const Case cases[] = {
        {"smallest subnormal", closed(file(0.0f, 1.0e-45f, "spark", "x"), 0), nullptr},
        {"subnormal time and value", closed(file(1.0e-39f, -3.0e-40f, "", "x"), 1), nullptr},
        {"negative zero", closed(file(-0.0f, -0.0f, "spark", "x"), 0), nullptr},
        {"infinities", closed(file(0.0f, -std::numeric_limits<float>::infinity(), "", "x"), 0), nullptr},
        {"a plain NaN", closed(file(0.0f, quietNan, "", "x"), 0), nullptr},
        {"the largest float", closed(file(0.0f, std::numeric_limits<float>::max(), "", "x"), 0), nullptr},
        {"the alternative flag", closed(file(0.0f, 1.0f, "", "x", 1), 0), nullptr},
        {"a NaN with payload bits", closed(file(0.0f, payloadNan, "", "x"), 0), "cannot hold this file"},
        {"an empty name", closed(file(0.0f, 1.0f, "spark", ""), 0), "no name"},
        {"a name with a blank", closed(file(0.0f, 1.0f, "spark", "sale sfx"), 0),
         "'sale sfx' is not one word"},
        {"a name with a tab", closed(file(0.0f, 1.0f, "", "a\tb"), 0), "not one word"},
        {"a name with a comment sign", closed(file(0.0f, 1.0f, "", "a#b"), 0), "not one word"},
        {"a texture with a blank", closed(file(0.0f, 1.0f, "my spark", "x"), 0), "texture name"},
        {"a loop byte of 2", closed(file(0.0f, 1.0f, "", "x"), 2), "loop byte 2"},
        {"no loop byte", file(0.0f, 1.0f, "", "x").bytes, "ends before its loop byte"},
        {"bytes after the loop byte", closed(file(0.0f, 1.0f, "", "x").U8(0), 7), "1 bytes after"},
        {"a flag byte of 2", closed(file(0.0f, 1.0f, "", "x", 2), 0), "flag byte 2"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Checked for every case: a file that the reader refuses would say nothing about the dump.
        ASSERT_NE(Load(c.bytes), nullptr) << "the reader accepts the file";
        std::string text;
        std::string error;
        const bool dumped = DumpEmitterFile(c.bytes, text, error);
        if (c.refusal == nullptr)
        {
            ASSERT_TRUE(dumped) << error;
            const EmitterCompileResult again = CompileEmitterSource(text);
            ASSERT_TRUE(again.ok) << text << (again.errors.empty() ? "" : again.errors[0]);
            // Compares bytes, not numbers, since 0 and -0 are equal as floats and a NaN is not
            // equal to itself.
            EXPECT_EQ(again.bytes, c.bytes) << text;
        }
        else
        {
            EXPECT_FALSE(dumped) << text;
            EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
        }
    }
}

// Each list may hold 32 modifiers that draw random numbers. The compiler and the reader both have
// to refuse the next one, as a file need not come from the compiler.
TEST_F(EmitterFile, ThirtyThreeRandomModifiersInOneListAreRefused)
{
    for (const char* line :
         {"  emitter Size RandomCurve 0 1 | 0 2\n", "  particle Size ParticleRandomCurve 0 1 | 0 2\n"})
    {
        std::string text = "name x\ndefinition\n";
        for (int i = 0; i < 32; ++i)
        {
            text += line;
        }
        // Exactly 32 still load, which puts the limit between 32 and 33.
        ASSERT_NE(FromText(text), nullptr) << line;
        EXPECT_FALSE(CompileEmitterSource(text + line).ok);

        // The same file written past the compiler's check.
        std::vector<uint8_t> bytes = Compile(text);
        const bool emitterList = std::string(line).find("emitter") != std::string::npos;
        // Patch the list count to 33 and repeat the last record.
        const size_t record = 4 + 4 + 1 + 4 + 2 * 8;
        // The definition count fills bytes 0 to 3 and the emitter count bytes 4 to 7. In the
        // particle case the emitter list is empty, so the particle count follows at once at byte
        // 8.
        const size_t countAt = emitterList ? 4 : 8;
        // With two keys a record takes 29 bytes, so 32 of them end at 4 + 4 + 928 = 936 for the
        // emitter list and at 940 for the particle list.
        const size_t listEnd = countAt + 4 + 32 * record;
        // Writing the low byte is enough, as the other three bytes of a count of 32 are 0.
        bytes[countAt] = 33;
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(listEnd),
                     bytes.begin() + static_cast<std::ptrdiff_t>(listEnd - record),
                     bytes.begin() + static_cast<std::ptrdiff_t>(listEnd));
        log.clear();
        EXPECT_EQ(Load(bytes), nullptr) << line;
        EXPECT_NE(log.find("random"), std::string::npos) << log;
    }
}

TEST_F(EmitterFile, TheCompilerRefusesWhatCannotRunAndWarnsOfWhatDoesNothing)
{
    // In the second table the field error holds the text of the expected warning.
    struct Case
    {
        const char* body;
        const char* error;
    };
    // The texts show the rules by breaking them. An Offset key takes a time and three components,
    // so 0 1 2 is one number short. RandomCurve keys come in pairs that share a time, so three
    // keys are refused, and so are two keys at 0 and 1. A colour in source form needs all eight
    // digits, and a vector in source form needs all three axes.
    const Case refused[] = {
        {"definition\n  emitter Size Curve 0 1\n", "no name"},
        {"name x\n  emitter Size Curve 0 1\n", "before the first definition"},
        {"name x\ndefinition\n  emitter Sizes Curve 0 1\n", "unknown channel"},
        {"name x\ndefinition\n  emitter Size Bend 0 1\n", "unknown kind"},
        {"name x\ndefinition\n  emitter Size Curve\n", "empty key"},
        {"name x\ndefinition\n  emitter Size Curve 1 1 | 0 2\n", "out of order"},
        {"name x\ndefinition\n  emitter Size RandomCurve 0 1 | 0 2 | 1 3\n", "pairs"},
        {"name x\ndefinition\n  emitter Size RandomCurve 0 1 | 1 2\n", "different times"},
        {"name x\ndefinition\n  emitter Size Curve 0 one\n", "not a number"},
        {"name x\ndefinition\n  emitter Offset Curve 0 1 2\n", "takes 4 numbers"},
        {"name x\ndefinition\n  emitter Color Curve source 0 0xFF00\n", "0xAARRGGBB"},
        {"name x\ndefinition\n  emitter Offset Curve source y: 0 1\n", "x:, y: and z:"},
        {"name x\nloop 2\n", "loop takes"},
        {"name x\nsparkle\n", "unknown statement"},
    };
    for (const Case& c : refused)
    {
        const EmitterCompileResult result = CompileEmitterSource(c.body);
        EXPECT_FALSE(result.ok) << c.body;
        // A refused source must not leave half a file behind for a caller who does not look at ok.
        EXPECT_TRUE(result.bytes.empty());
        ASSERT_FALSE(result.errors.empty()) << c.body;
        EXPECT_NE(result.errors[0].find(c.error), std::string::npos) << result.errors[0];
    }

    // The warning compares rate times life with 32768. Where a source leaves one out, the messages
    // show the default: a life of 1 (40000 * 1) or a rate of 100 (100 * 400 = 40000). For random
    // curves the upper values count, 3000 * 20 = 60000. A product of exactly 32768, as in the last
    // check of this test, passes without a warning.
    const Case warned[] = {
        {"name x\ndefinition\n  emitter Life ParticleCurve 0 1\n", "does nothing"},
        {"name x\ndefinition\n  emitter EmissionRate Curve 0 40000 | 1 40000\n",
         "definition 1: an emission rate of 40000 with a life of 1 keeps more than the 32768"},
        {"name x\ndefinition\n  emitter Life Curve 0 400\n", "an emission rate of 100 with a life of 400"},
        {"name x\ndefinition\n  emitter EmissionRate Event 0 50000\n", "bursts of up to 50000"},
        {"name x\ndefinition\n  emitter Size Curve 0 1\ndefinition\n"
         "  emitter EmissionRate RandomCurve 0 10 | 0 3000\n  emitter Life RandomCurve 0 1 | 0 20\n",
         "definition 2: an emission rate of 3000 with a life of 20"},
        {"name x\ndefinition\n  particle Size Curve 0 1\n", "in the particle list"},
        {"name x\ndefinition\n  emitter alt Size Curve 0 1\n", "no effect"},
    };
    for (const Case& c : warned)
    {
        const EmitterCompileResult result = CompileEmitterSource(c.body);
        EXPECT_TRUE(result.ok) << c.body;
        // Exactly one, so a source must not set off a second warning besides the one it was
        // written for.
        ASSERT_EQ(result.warnings.size(), 1u) << c.body;
        EXPECT_NE(result.warnings[0].find(c.error), std::string::npos) << result.warnings[0];
    }
    // Just inside the cap: no warning.
    EXPECT_TRUE(
        CompileEmitterSource("name x\ndefinition\n  emitter EmissionRate Curve 0 32768\n").warnings.empty());
}

// The word source marks keys in the units of the effect's author, and the compiler turns them into
// the form that the file stores.
TEST_F(EmitterFile, SourceFormKeysAreConverted)
{
    const std::unique_ptr<EmitterData> data =
        FromText("name x\ndefinition\n"
                 "  emitter Angle Curve source 0 90\n"
                 "  particle Color ParticleCurve source 0 0x80FF0000 | 1 0x00000000\n"
                 "  particle Velocity ParticleCurve source x: 0 1 | 1 3 y: 0.5 2 z: 0 0\n");
    ASSERT_NE(data, nullptr);
    std::string text;
    std::string error;
    ASSERT_TRUE(
        DumpEmitterFile(Compile("name x\ndefinition\n  emitter Angle Curve source 0 90\n"), text, error));
    // 90 degrees become pi / 2 radians, printed with as many digits as the float needs to be read
    // back.
    EXPECT_NE(text.find("emitter Angle Curve 0 1.5707964"), std::string::npos) << text;
    // The axes have keys of their own: x at 0 and 1, y at 0.5, z at 0. The file stores whole
    // vectors, so the times are merged into one list without repeats, which gives three keys out
    // of four.
    EXPECT_EQ(data->definitions[0]->particleModifiers[1]->GetKeyCount(), 3u) << "times 0, 0.5 and 1";
}

} // namespace
