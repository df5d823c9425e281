/*
 * Converts text between UTF-8 and 16-bit code units, and formats, trims, replaces and checks short
 * strings. Decoding rests on the bounded Utf8Decode: the zero-terminated form first measures how
 * far it may read, and Utf8ToWideInto calls it for each non-ASCII lead. Functions that fill a
 * caller's string replace its content, and the value-returning forms wrap them. Nothing is kept
 * between calls.
 */
#include "engine/source/core/string_utils.h"

#include <cctype>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{

// Bytes a sequence declares by its lead byte; 0 for a byte that cannot start
// one (a continuation byte, 0xFE, 0xFF).
int DeclaredLength(unsigned char lead)
{
    // The limits are tested in rising order, so each test only has to check the upper end of its
    // range: 0xE2 fails the first three and gives 3.
    if (lead < 0x80)
        return 1;
    if (lead < 0xC0)
        return 0;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    if (lead < 0xF8)
        return 4;
    if (lead < 0xFC)
        return 5;
    if (lead < 0xFE)
        return 6;
    return 0;
}

} // namespace

int Utf8Decode(const char* text, const char* end, char16_t& codeUnit)
{
    if (text >= end)
    {
        codeUnit = kReplacementCharacter;
        return 0;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    const int available = static_cast<int>(end - text);
    const int length = DeclaredLength(bytes[0]);
    if (length == 0)
    {
        // A stray continuation byte or an impossible lead: one U+FFFD per byte.
        codeUnit = kReplacementCharacter;
        return 1;
    }
    if (length > available)
    {
        // Cut short by the end of the text: the rest becomes one U+FFFD.
        codeUnit = kReplacementCharacter;
        return available;
    }
    // The continuation bytes themselves are not checked.
    switch (length)
    {
    case 1:
        codeUnit = bytes[0];
        break;
    case 2:
        // The lead keeps its low 5 bits, the next byte its low 6: C3 A9 gives 3 << 6 | 0x29 =
        // 0xE9.
        codeUnit = static_cast<char16_t>((bytes[0] & 0x1F) << 6 | (bytes[1] & 0x3F));
        break;
    case 3:
        // E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC.
        codeUnit =
            static_cast<char16_t>((bytes[0] & 0x0F) << 12 | (bytes[1] & 0x3F) << 6 | (bytes[2] & 0x3F));
        break;
    default:
        // Beyond U+FFFF: one U+FFFD for the whole character.
        codeUnit = kReplacementCharacter;
        break;
    }
    // The full declared length, also for the 4 to 6 byte forms, so their continuation bytes are
    // not met again as strays.
    return length;
}

int Utf8Decode(const char* text, char16_t& codeUnit)
{
    // Find the end without looking past the terminating zero.
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    int length = bytes[0] == 0 ? 1 : DeclaredLength(bytes[0]);
    if (length == 0)
        length = 1;
    int available = 1;
    // With E2 82 and then the zero, this stops at 2 of 3 bytes, and the bounded form answers one
    // U+FFFD and 2 bytes consumed. On an empty text the result is code unit 0 and 1 byte, so a
    // loop must test for the zero itself.
    while (available < length && bytes[available] != 0)
        ++available;
    return Utf8Decode(text, text + available, codeUnit);
}

void Utf8ToWideInto(std::string_view utf8, std::u16string& wide)
{
    wide.clear();
    // An empty view may hold a null pointer, which memchr must not be given.
    if (utf8.empty())
        return;
    const char* text = utf8.data();
    const void* zero = std::memchr(text, 0, utf8.size());
    const char* end = zero != nullptr ? static_cast<const char*>(zero) : text + utf8.size();
    // Never more code units than bytes: size once, write, then cut.
    wide.resize(static_cast<std::size_t>(end - text));
    char16_t* out = wide.data();
    while (text < end)
    {
        if (static_cast<unsigned char>(*text) < 0x80)
        {
            *out++ = static_cast<unsigned char>(*text++);
            continue;
        }
        // Consumes at least one byte and writes exactly one unit, so the loop ends and `out` stays
        // within the string. Four bytes F0 9F 98 80 store a single U+FFFD.
        text += Utf8Decode(text, end, *out++);
    }
    wide.resize(static_cast<std::size_t>(out - wide.data()));
}

std::u16string Utf8ToWide(std::string_view utf8)
{
    std::u16string wide;
    Utf8ToWideInto(utf8, wide);
    return wide;
}

void WideToUtf8Into(std::u16string_view wide, std::string& utf8)
{
    utf8.clear();
    // Exact for ASCII; other units take 2 or 3 bytes and may make the string grow.
    utf8.reserve(wide.size());
    for (char16_t c : wide)
    {
        if (c < 0x80)
        {
            utf8.push_back(static_cast<char>(c));
        }
        else if (c < 0x800)
        {
            utf8.push_back(static_cast<char>(0xC0 | (c >> 6)));
            utf8.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
        else
        {
            // 0x20AC splits into 2, 2 and 0x2C, giving E2 82 AC.
            utf8.push_back(static_cast<char>(0xE0 | (c >> 12)));
            utf8.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
}

int FormatString(char (&buffer)[kFormatBufferSize], const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    // Answers the length the whole output would have had: 300 characters give 300 here, and the
    // function returns 255.
    const int written = std::vsnprintf(buffer, kFormatBufferSize, format, arguments);
    va_end(arguments);
    if (written < 0)
    {
        buffer[0] = 0;
        return 0;
    }
    // Output beyond 255 characters is cut, never written past the buffer.
    return written < static_cast<int>(kFormatBufferSize) ? written : static_cast<int>(kFormatBufferSize) - 1;
}

void FormatInt(int value, std::string& text)
{
    // Enough for the longest int, -2147483648 with 11 characters, so the conversion cannot run out
    // of room.
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    text.assign(digits, result.ptr);
}

std::string IntToString(int value)
{
    std::string text;
    FormatInt(value, text);
    return text;
}

void FloatToString(float value, std::string& text)
{
    // The same text as "%f" of the value, but independent of the locale.
    char digits[64];
    // The largest float has 39 digits before the point; with sign, point and six decimals that is
    // 47 characters, within the 64.
    const auto result = std::to_chars(digits, digits + sizeof digits, static_cast<double>(value),
                                      std::chars_format::fixed, 6);
    text.assign(digits, result.ptr);
}

void TrimString(std::string& text)
{
    std::size_t first = 0;
    while (first < text.size() && static_cast<unsigned char>(text[first]) <= 0x20)
        ++first;
    std::size_t last = text.size();
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= 0x20)
        --last;
    // The tail goes first, while `last` still counts from the untrimmed start. A text of blanks
    // only has first == last == size, and the second erase empties it.
    text.erase(last);
    text.erase(0, first);
}

void ReplaceAll(std::string& text, std::string_view search, std::string_view replacement)
{
    if (search.empty())
        return;
    std::size_t position = text.find(search);
    while (position != std::string::npos)
    {
        text.replace(position, search.size(), replacement);
        // Continues behind the inserted text: replacing "a" by "aa" in "aba" gives "aabaa" and
        // ends, though the replacement contains the search text. Neither view may point into
        // `text`, which changes under it.
        position = text.find(search, position + replacement.size());
    }
}

bool IsWebLink(std::string_view link)
{
    std::string lower;
    for (char c : link)
    {
        // std::tolower is undefined for negative values other than EOF, which a plain char from
        // 0x80 up can be.
        const unsigned char unit = static_cast<unsigned char>(c);
        if (unit <= 0x20 || unit == 0x7F)
        {
            return false;
        }
        lower += static_cast<char>(std::tolower(unit));
    }
    for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")})
    {
        // Strictly longer, so a bare scheme is refused.
        if (lower.size() > scheme.size() && lower.compare(0, scheme.size(), scheme) == 0)
        {
            return true;
        }
    }
    return false;
}
