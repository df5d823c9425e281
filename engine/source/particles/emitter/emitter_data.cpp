/*
 * Reads a whole emitter file into its definitions, texture, names and loop flag, or leaves the
 * data empty when the file is damaged. The field reader and the definitions work on the same
 * stream, so each part starts where the one before it stopped and the order of the reads is the
 * file format.
 */
#include "engine/source/particles/emitter/emitter_data.h"

#include "engine/source/log/log.h"
#include "engine/source/particles/emitter/emitter_field_reader.h"

namespace
{

// Two empty modifier lists.
constexpr size_t kDefinitionMin = 4 + 4;

} // namespace

EmitterData::~EmitterData() = default;

bool EmitterData::Read(cStream& stream, const char* sourceName)
{
    const char* source = sourceName != nullptr ? sourceName : "emitter";
    // Old content goes first, so the same object can be read again and a failed read shows nothing
    // of the earlier file.
    definitions.clear();
    texture.Release();
    textureName.clear();
    name.clear();
    loop = false;

    cEmitterFieldReader reader(stream);
    const uint32_t count = reader.ReadCount(kDefinitionMin, "definition count");
    bool damaged = reader.Failed();
    for (uint32_t i = 0; i < count && !damaged; ++i)
    {
        auto definition = std::make_unique<EmitterDefinition>();
        if (!definition->Read(stream))
        {
            LOGF(2, "Emitter %s: definition %u cannot be used", source, i);
            damaged = true;
            break;
        }
        definitions.push_back(std::move(definition));
    }
    if (!damaged)
    {
        textureName = reader.ReadString("texture name");
        name = reader.ReadString("name");
        damaged = reader.Failed();
    }
    if (damaged)
    {
        // Only a failure of this reader has a field name and position to report; a refused
        // definition was logged in the loop above.
        if (reader.Failed())
        {
            LOGF(2, "Emitter %s is damaged: the %s does not fit at byte %zu", source, reader.GetFailure(),
                 reader.GetPosition());
        }
        definitions.clear();
        textureName.clear();
        name.clear();
        return false;
    }
    // A file that ends before the loop byte plays once.
    loop = reader.GetRemaining() != 0 && reader.ReadU8("loop") != 0;
    // Set only after the last check that can fail, so a damaged file leaves the handle released.
    texture.Set(textureName.c_str());
    return true;
}

TextureHandle EmitterData::GetTexture() const
{
    return texture;
}

float EmitterData::GetDuration() const
{
    float longest = 0.0f;
    for (const std::unique_ptr<EmitterDefinition>& definition : definitions)
    {
        // Durations of 1.5, 4 and 2 give 4; without definitions the result stays 0.
        longest = definition->duration > longest ? definition->duration : longest;
    }
    return longest;
}
