/*
 * Picks a decoder for a sound stream by offering it to each registered factory in turn until one
 * accepts.
 */
#include "engine/source/dsound/decoders/sound_decoder.h"

#include <algorithm>

#include "engine/sources/win32/streams/stream.h"

void cSoundDecoderRegistry::RegisterFactory(SoundDecoderFactory factory)
{
    // Registering twice (a second sound manager) must not try a decoder twice.
    if (factory != nullptr && std::find(factories.begin(), factories.end(), factory) == factories.end())
    {
        factories.push_back(factory);
    }
}

cSoundDecoder* cSoundDecoderRegistry::CreateDecoder(cStream* stream)
{
    if (stream == nullptr)
    {
        return nullptr;
    }
    for (SoundDecoderFactory factory : factories)
    {
        // A refusing factory may have moved the stream while probing, so the position is saved for
        // the next one.
        const uint32_t position = stream->Seek(0, 1);
        cSoundDecoder* decoder = factory(stream);
        if (decoder != nullptr)
        {
            // The decoder owns the stream from here on.
            return decoder;
        }
        stream->Seek(int32_t(position), 0);
    }
    delete stream;
    return nullptr;
}

void RegisterSoundDecoders()
{
    cSoundDecoderRegistry* registry = cSoundDecoderRegistry::Instance();
    registry->RegisterFactory(&NewOggDecoder);
    registry->RegisterFactory(&NewWavDecoder);
}
