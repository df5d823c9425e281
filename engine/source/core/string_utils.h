#pragma once

// Text conversion between UTF-8 byte strings and wide (UTF-16) strings, and
// the small formatting, trimming and replacing helpers the program uses for
// property texts, file names and on-screen numbers.
//
// Only characters up to U+FFFF are covered, one code unit per character.

#include <cstddef>
#include <string>
#include <string_view>

// The replacement character given for anything that cannot be decoded.
constexpr char16_t kReplacementCharacter = 0xFFFD;

// The size of the buffer FormatString writes into (255 characters and the
// terminating zero).
constexpr std::size_t kFormatBufferSize = 256;

// Decodes one UTF-8 sequence from [text, end) into `codeUnit` and answers how
// many bytes it consumed (at least 1 when text < end, 0 when text == end).
// A sequence cut short by `end` gives U+FFFD and consumes the rest; nothing at
// or past `end` is ever read.
int Utf8Decode(const char* text, const char* end, char16_t& codeUnit);

// The same for a zero-terminated text: the terminating zero counts as the
// end, so a sequence cut short by it never reads past it.
int Utf8Decode(const char* text, char16_t& codeUnit);

// Replaces the content of `wide` with the decoded text. Decoding ends at the
// first zero byte or at the end of `utf8`, whichever comes first.
void Utf8ToWideInto(std::string_view utf8, std::u16string& wide);
std::u16string Utf8ToWide(std::string_view utf8);

// Replaces the content of `utf8` with the encoding of `wide`, one code unit
// at a time (surrogate code units each in the three-byte form).
void WideToUtf8Into(std::u16string_view wide, std::string& utf8);

// Formats into a buffer of 256 bytes and answers the number of characters
// stored (at most 255; 0 when the format itself fails). Longer output is
// cut at 255 characters and stays zero-terminated.
int FormatString(char (&buffer)[kFormatBufferSize], const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// "%i": decimal, a minus sign for negatives, no padding.
void FormatInt(int value, std::string& text);
std::string IntToString(int value);

// "%f": six decimals (1 gives "1.000000"), always "." as the decimal point.
void FloatToString(float value, std::string& text);

// Removes bytes 0x00 to 0x20 from both ends; bytes from 0x80 up stay.
void TrimString(std::string& text);

// A link the program may hand to the system to open: one token (no blanks,
// no control characters) that starts with "http://" or "https://", compared
// without regard to case, with something after the scheme.
bool IsWebLink(std::string_view link);

// Replaces every occurrence of `search`, left to right; inserted replacements
// are not searched again. An empty `search` changes nothing.
void ReplaceAll(std::string& text, std::string_view search, std::string_view replacement);
