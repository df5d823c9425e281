#include "engine/source/core/property_table.h"

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "engine/source/core/string_utils.h"

namespace
{
// White space as the C locale's isspace knows it.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// strtod in the C locale over [position, end): answers the value and moves
// `position` past what was read, or leaves it when nothing was a number.
// Written out rather than calling strtod, which takes the decimal point from
// whatever locale the process is in.
double ScanDouble(const char*& position, const char* end)
{
    const char* cursor = position;
    while (cursor < end && IsSpace(*cursor))
    {
        ++cursor;
    }
    bool negative = false;
    if (cursor < end && (*cursor == '+' || *cursor == '-'))
    {
        negative = *cursor == '-';
        ++cursor;
    }
    // from_chars takes a minus sign of its own; a second sign is no number.
    if (cursor == end || *cursor == '+' || *cursor == '-')
    {
        return 0.0;
    }

    const char* start = cursor;
    std::chars_format format = std::chars_format::general;
    if (end - cursor >= 2 && cursor[0] == '0' && (cursor[1] == 'x' || cursor[1] == 'X'))
    {
        const char* digits = cursor + 2;
        bool hasDigits = digits < end && (IsHexDigit(*digits) ||
                                          (*digits == '.' && digits + 1 < end && IsHexDigit(digits[1])));
        if (hasDigits)
        {
            start = digits;
            format = std::chars_format::hex;
        }
    }

    double value = 0.0;
    std::from_chars_result result = std::from_chars(start, end, value, format);
    if (result.ec == std::errc::invalid_argument)
    {
        return 0.0;
    }
    if (result.ec == std::errc::result_out_of_range)
    {
        // Too large or too small for a double: strtod gives infinity or the
        // nearest it can (usually 0).
        long double wide = 0.0L;
        std::from_chars_result wideResult = std::from_chars(start, end, wide, format);
        if (wideResult.ec == std::errc())
        {
            value =
                std::fabs(wide) > static_cast<long double>(DBL_MAX) ? HUGE_VAL : static_cast<double>(wide);
        }
        else
        {
            bool tiny = false;
            for (const char* c = start; c < result.ptr; ++c)
            {
                if ((*c == 'e' || *c == 'E' || *c == 'p' || *c == 'P') && c + 1 < result.ptr && c[1] == '-')
                {
                    tiny = true;
                }
            }
            value = tiny ? 0.0 : HUGE_VAL;
        }
    }
    position = result.ptr;
    return negative ? -value : value;
}

const std::string& EmptyText()
{
    static const std::string* empty = new std::string;
    return *empty;
}
} // namespace

// ----------------------------------------------------------------------------
// Text helpers

bool IsTrueString(std::string_view text)
{
    return text == "1" || text == "true";
}

uint32_t ParseHexColor(std::string_view text)
{
    return static_cast<uint32_t>(std::strtoul(std::string(text).c_str(), nullptr, 16));
}

bool StringToBool(std::string_view text, bool& out)
{
    out = IsTrueString(text);
    return out;
}

std::string BoolToString(bool value)
{
    return value ? "true" : "false";
}

double ParseDouble(std::string_view text)
{
    const char* position = text.data();
    return ScanDouble(position, text.data() + text.size());
}

float StringToFloat(std::string_view text)
{
    return static_cast<float>(ParseDouble(text));
}

int ParseInt(std::string_view text)
{
    std::size_t position = 0;
    while (position < text.size() && IsSpace(text[position]))
    {
        ++position;
    }
    bool negative = false;
    if (position < text.size() && (text[position] == '+' || text[position] == '-'))
    {
        negative = text[position] == '-';
        ++position;
    }
    // Out-of-range text saturates rather than wrapping.
    std::int64_t magnitude = 0;
    const std::int64_t limit = negative ? -static_cast<std::int64_t>(INT_MIN) : INT_MAX;
    while (position < text.size() && IsDigit(text[position]))
    {
        magnitude = magnitude * 10 + (text[position] - '0');
        if (magnitude > limit)
        {
            magnitude = limit;
        }
        ++position;
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

int ScanThreeFloats(std::string_view text, float (&values)[3])
{
    return ScanFloats(text, values, 3);
}

int ScanFloats(std::string_view text, float* values, int count)
{
    const char* position = text.data();
    const char* end = text.data() + text.size();
    int matched = 0;
    while (matched < count)
    {
        const char* before = position;
        double value = ScanDouble(position, end);
        if (position == before)
        {
            break;
        }
        values[matched++] = static_cast<float>(value);
    }
    return matched;
}

std::string WideToUtf8(std::u16string_view wide)
{
    std::string utf8;
    WideToUtf8Into(wide, utf8);
    return utf8;
}

// ----------------------------------------------------------------------------
// Accessors

void cStringProperty::Set(const std::string& textValue)
{
    text = textValue;
}

void cStringProperty::Get(std::string& output) const
{
    output = text;
}

void cIntProperty::Set(const std::string& text)
{
    *member = ParseInt(text);
}

void cIntProperty::Get(std::string& output) const
{
    FormatInt(*member, output);
}

void cBoolProperty::Set(const std::string& text)
{
    *member = IsTrueString(text);
}

void cBoolProperty::Get(std::string& output) const
{
    output = BoolToString(*member);
}

void cFloatProperty::Set(const std::string& text)
{
    *member = StringToFloat(text);
}

void cFloatProperty::Get(std::string& output) const
{
    FloatToString(*member, output);
}

void cDelegateProperty::CallGetter(void* value) const
{
    if (getter)
    {
        getter->Invoke(reinterpret_cast<intptr_t>(value));
    }
}

void cDelegateProperty::CallSetter(const void* value) const
{
    if (setter)
    {
        setter->Invoke(reinterpret_cast<intptr_t>(value));
    }
}

void cIntDelegateProperty::Set(const std::string& text)
{
    int value = ParseInt(text);
    CallSetter(&value);
}

void cIntDelegateProperty::Get(std::string& output) const
{
    int value = 0;
    CallGetter(&value);
    FormatInt(value, output);
}

void cBoolDelegateProperty::Set(const std::string& text)
{
    bool value = IsTrueString(text);
    CallSetter(&value);
}

void cBoolDelegateProperty::Get(std::string& output) const
{
    bool value = false;
    CallGetter(&value);
    output = BoolToString(value);
}

void cFloatDelegateProperty::Set(const std::string& text)
{
    float value = StringToFloat(text);
    CallSetter(&value);
}

void cFloatDelegateProperty::Get(std::string& output) const
{
    float value = 0.0f;
    CallGetter(&value);
    FloatToString(value, output);
}

void cStringDelegateProperty::Set(const std::string& text)
{
    CallSetter(&text);
}

void cStringDelegateProperty::Get(std::string& output) const
{
    CallGetter(&output);
}

// ----------------------------------------------------------------------------
// Entries

void PropertyValue::SetAccessor(const SharedPointer<cProperty>& newAccessor)
{
    if (!accessor)
    {
        accessor.Assign(newAccessor);
        return;
    }
    accessor->Get(text);
    accessor.Assign(newAccessor);
    if (accessor)
    {
        // A copy: a setter that reads the property back rewrites the cache.
        const std::string carried = text;
        SetText(carried);
    }
}

void PropertyValue::SetText(const std::string& value)
{
    if (!accessor)
    {
        accessor.Reset(new (std::nothrow) cStringProperty);
        if (!accessor)
        {
            return;
        }
    }
    accessor->Set(value);
}

const std::string& PropertyValue::GetText()
{
    if (accessor)
    {
        accessor->Get(text);
    }
    return text;
}

// ----------------------------------------------------------------------------
// Table

void cPropertyTable::Set(const std::string& name, const std::string& text)
{
    properties[name].SetText(text);
}

const std::string& cPropertyTable::Get(const std::string& name)
{
    auto entry = properties.find(name);
    if (entry == properties.end())
    {
        return EmptyText();
    }
    return entry->second.GetText();
}

void cPropertyTable::Bind(const std::string& name, cProperty* accessor)
{
    properties[name].SetAccessor(SharedPointer<cProperty>(accessor));
}

void cPropertyTable::BindInt(const std::string& name, int* member)
{
    Bind(name, new (std::nothrow) cIntProperty(member));
}

void cPropertyTable::BindBool(const std::string& name, bool* member)
{
    Bind(name, new (std::nothrow) cBoolProperty(member));
}

void cPropertyTable::BindFloat(const std::string& name, float* member)
{
    Bind(name, new (std::nothrow) cFloatProperty(member));
}

void cPropertyTable::BindIntDelegates(const std::string& name, const SharedPointer<cDelegate>& getter,
                                      const SharedPointer<cDelegate>& setter)
{
    Bind(name, new (std::nothrow) cIntDelegateProperty(getter, setter));
}

void cPropertyTable::BindBoolDelegates(const std::string& name, const SharedPointer<cDelegate>& getter,
                                       const SharedPointer<cDelegate>& setter)
{
    Bind(name, new (std::nothrow) cBoolDelegateProperty(getter, setter));
}

void cPropertyTable::BindFloatDelegates(const std::string& name, const SharedPointer<cDelegate>& getter,
                                        const SharedPointer<cDelegate>& setter)
{
    Bind(name, new (std::nothrow) cFloatDelegateProperty(getter, setter));
}

void cPropertyTable::BindStringDelegates(const std::string& name, const SharedPointer<cDelegate>& getter,
                                         const SharedPointer<cDelegate>& setter)
{
    Bind(name, new (std::nothrow) cStringDelegateProperty(getter, setter));
}

void cPropertyTable::Unbind(const std::string& name)
{
    auto entry = properties.find(name);
    if (entry == properties.end() || !entry->second.accessor)
    {
        return;
    }
    // The current text carries into the plain text accessor as into any new
    // binding; the old accessor, and what it points at, is let go.
    entry->second.SetAccessor(SharedPointer<cProperty>(new (std::nothrow) cStringProperty));
}

const PropertyValue* cPropertyTable::Find(const std::string& name) const
{
    auto entry = properties.find(name);
    return entry == properties.end() ? nullptr : &entry->second;
}
