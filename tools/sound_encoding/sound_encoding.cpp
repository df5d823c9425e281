/*
 * Turns samples into the bytes of a sound file in memory. EncodeWav sizes its vector up front and
 * fills header and samples at fixed offsets. EncodeOgg feeds the Vorbis encoder in chunks, and
 * DrainPackets moves finished packets through the Ogg stream into pages, which AppendPage copies
 * to the output. The encoder and stream states last through the whole of EncodeOgg, so data that
 * does not yet fill a packet or page waits there for the next chunk.
 */
#include "tools/sound_encoding/sound_encoding.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <vorbis/vorbisenc.h>

namespace
{

// Little-endian, byte by byte from `at`.
void PutAt(std::vector<uint8_t>& out, size_t at, uint32_t value, int bytes)
{
    // The vector must already reach at + bytes, as nothing here grows it. 44136 is 0xAC68 and goes
    // out as 68 AC 00 00.
    for (int i = 0; i < bytes; ++i)
    {
        out[at + static_cast<size_t>(i)] = static_cast<uint8_t>((value >> (8 * i)) & 0xFFu);
    }
}

void TagAt(std::vector<uint8_t>& out, size_t at, const char* tag)
{
    for (size_t i = 0; i < 4; ++i)
    {
        out[at + i] = static_cast<uint8_t>(tag[i]);
    }
}

void AppendPage(std::vector<uint8_t>& out, const ogg_page& page)
{
    // Copied at once, because the page points into memory of the stream that later stream calls
    // may reuse.
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// Every packet the encoder has ready, into pages; true once the last page
// is out.
bool DrainPackets(vorbis_dsp_state& dsp, vorbis_block& block, ogg_stream_state& stream,
                  std::vector<uint8_t>& out)
{
    bool ended = false;
    while (vorbis_analysis_blockout(&dsp, &block) == 1)
    {
        // No packet is taken here: the block goes to the bitrate manager, and the flush loop below
        // collects the packets.
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1)
        {
            ogg_stream_packetin(&stream, &packet);
            ogg_page page;
            while (ogg_stream_pageout(&stream, &page) != 0)
            {
                AppendPage(out, page);
                ended = ended || ogg_page_eos(&page) != 0;
            }
        }
    }
    return ended;
}

} // namespace

int16_t ToPcm16(float value)
{
    // Scaling by 32767 keeps both ends in range: 1 becomes 32767 and -1 becomes -32767. 0.5 gives
    // 16383.5, which lround takes to 16384.
    return static_cast<int16_t>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
}

std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, uint32_t rate)
{
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out(44 + static_cast<size_t>(dataBytes));
    TagAt(out, 0, "RIFF");
    // Counts what follows this field: the 44 header bytes less the first 8, plus the data. One
    // second at 22050 Hz has 44100 data bytes, so 44136.
    PutAt(out, 4, 36 + dataBytes, 4);
    TagAt(out, 8, "WAVE");
    TagAt(out, 12, "fmt ");
    PutAt(out, 16, 16, 4);
    PutAt(out, 20, 1, 2); // PCM
    PutAt(out, 22, 1, 2); // mono
    PutAt(out, 24, rate, 4);
    PutAt(out, 28, rate * 2, 4);
    PutAt(out, 32, 2, 2);
    PutAt(out, 34, 16, 2);
    TagAt(out, 36, "data");
    PutAt(out, 40, dataBytes, 4);
    for (size_t i = 0; i < samples.size(); ++i)
    {
        PutAt(out, 44 + 2 * i, static_cast<uint16_t>(samples[i]), 2);
    }
    return out;
}

bool EncodeOgg(const std::vector<float>& samples, uint32_t rate, float quality, std::vector<uint8_t>& out,
               int channels)
{
    out.clear();
    // Also keeps the division by the channel count below from dividing by zero.
    if (channels < 1)
    {
        return false;
    }
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, static_cast<long>(rate), quality) != 0)
    {
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 12345);

    ogg_packet header;
    ogg_packet comments;
    ogg_packet codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &header, &comments, &codebooks);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &comments);
    ogg_stream_packetin(&stream, &codebooks);
    // The headers on pages of their own, as players expect.
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0)
    {
        AppendPage(out, page);
    }

    constexpr size_t kChunk = 1024;
    const size_t width = static_cast<size_t>(channels);
    const size_t frames = samples.size() / width;
    size_t done = 0;
    bool ended = false;
    // 2500 frames go in as 1024, 1024 and 452; the next count is 0, which tells the encoder that
    // the input is over. The loop ends when the page flagged as last has been copied, not when the
    // input runs out.
    while (!ended)
    {
        const size_t count = std::min(kChunk, frames - done);
        if (count > 0)
        {
            // The encoder takes one buffer per channel.
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (size_t frame = 0; frame < count; ++frame)
            {
                for (size_t channel = 0; channel < width; ++channel)
                {
                    // From interleaved to separate channels: in stereo, frame 5 of channel 1 is
                    // sample 11.
                    buffer[channel][frame] = samples[(done + frame) * width + channel];
                }
            }
            vorbis_analysis_wrote(&dsp, static_cast<int>(count));
            done += count;
        }
        else
        {
            // The end of the stream.
            vorbis_analysis_wrote(&dsp, 0);
        }
        ended = DrainPackets(dsp, block, stream, out);
    }
    // Released with the info last, because the encoder state refers to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return true;
}
