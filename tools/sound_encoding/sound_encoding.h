#pragma once

// The sound files the data writers (and the sound tests) make: 16-bit mono
// PCM WAV with the canonical 44-byte header, and Ogg Vorbis through
// libvorbisenc. Both write the same bytes for the same samples on every
// build (the Ogg stream's serial number is fixed).

#include <cstdint>
#include <vector>

// A sample in -1..1 as a 16-bit value (clamped, rounded).
int16_t ToPcm16(float value);

std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, uint32_t rate);

// Variable bit rate at `quality` (-0.1 is the smallest, 1 the best); the
// samples are frames of `channels` samples each (a last partial frame is
// dropped). False when the encoder refuses the rate, the quality or the
// channel count.
bool EncodeOgg(const std::vector<float>& samples, uint32_t rate, float quality, std::vector<uint8_t>& out,
               int channels = 1);
