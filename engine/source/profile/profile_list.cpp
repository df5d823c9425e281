#include "engine/source/profile/profile_list.h"

#include "engine/sources/win32/streams/byte_reader.h"
#include "engine/sources/win32/streams/stream.h"

namespace
{

void WriteU32(cStream& stream, uint32_t value)
{
    const uint8_t raw[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    stream.Write(raw, 4);
}

void WriteWide(cStream& stream, const std::u16string& text)
{
    WriteU32(stream, static_cast<uint32_t>(text.size()));
    std::vector<uint8_t> raw;
    raw.reserve(text.size() * 2);
    for (char16_t unit : text)
    {
        raw.push_back(static_cast<uint8_t>(unit));
        raw.push_back(static_cast<uint8_t>(unit >> 8));
    }
    if (!raw.empty())
    {
        stream.Write(raw.data(), static_cast<uint32_t>(raw.size()));
    }
}

} // namespace

ProfileListStatus ReadProfileList(const uint8_t* data, size_t size, ProfileList& list)
{
    list = ProfileList();
    cByteReader reader(data, size);
    uint32_t magic = 0;
    if (!reader.U32(magic) || magic != kProfileListMagic)
    {
        return ProfileListStatus::kForeign;
    }
    if (!reader.U32(list.version))
    {
        return ProfileListStatus::kTruncated;
    }
    list.hasVersion = true;
    uint32_t count = 0;
    if (!reader.U32(count))
    {
        return ProfileListStatus::kTruncated;
    }
    // The count is not trusted for a reservation: names are taken one at a
    // time while the bytes last.
    for (uint32_t index = 0; index < count; ++index)
    {
        std::u16string name;
        if (!reader.Wide(name))
        {
            return ProfileListStatus::kTruncated;
        }
        list.names.push_back(std::move(name));
    }
    if (!reader.Wide(list.current))
    {
        list.current.clear();
        return ProfileListStatus::kTruncated;
    }
    return ProfileListStatus::kComplete;
}

void WriteProfileList(cStream& stream, const ProfileList& list)
{
    WriteU32(stream, kProfileListMagic);
    WriteU32(stream, list.version);
    WriteU32(stream, static_cast<uint32_t>(list.names.size()));
    for (const std::u16string& name : list.names)
    {
        WriteWide(stream, name);
    }
    WriteWide(stream, list.current);
}
