#pragma once

// Named properties read and written as text, while their owner keeps the
// real values in typed members or behind getter and setter delegates. Every
// scene object carries a table, and the settings are one.
//
// Text written under a name before its owner binds it is kept as plain text
// and carried into the member (or to the setter) when the binding arrives;
// a name bound before anything is set keeps the member's own value.
//
// Number texts never depend on the locale: "." is the decimal point.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/source/core/delegate.h"
#include "engine/source/core/shared_pointer.h"

// An accessor: converts text into the value it stands for and back.
class cProperty
{
public:
    virtual ~cProperty() = default;

    virtual void Set(const std::string& text) = 0;

    // Writes the current value, as text, into `output`.
    virtual void Get(std::string& output) const = 0;
};

// Plain text, held by the accessor itself.
class cStringProperty : public cProperty
{
public:
    cStringProperty() = default;
    explicit cStringProperty(const std::string& textValue) : text(textValue) {}

    void Set(const std::string& textValue) override;
    void Get(std::string& output) const override;

private:
    std::string text;
};

// The typed accessors point at a member of the owner, which must outlive the
// binding (cPropertyTable::Unbind ends one early).

class cIntProperty : public cProperty
{
public:
    explicit cIntProperty(int* memberValue) : member(memberValue) {}

    void Set(const std::string& text) override;
    void Get(std::string& output) const override;

private:
    int* member;
};

class cBoolProperty : public cProperty
{
public:
    explicit cBoolProperty(bool* memberValue) : member(memberValue) {}

    void Set(const std::string& text) override;
    void Get(std::string& output) const override;

private:
    bool* member;
};

class cFloatProperty : public cProperty
{
public:
    explicit cFloatProperty(float* memberValue) : member(memberValue) {}

    void Set(const std::string& text) override;
    void Get(std::string& output) const override;

private:
    float* member;
};

// The delegate accessors call a getter and a setter; either may be empty,
// and an empty one skips that direction. The argument is a pointer to the
// typed value: `int*`, `bool*`, `float*`; for strings the setter gets a
// `const std::string*` and the getter the `std::string*` to fill.
//
// Without a getter, the int, bool and float kinds read as the text of a zero
// value ("0", "false", "0.000000"); the string kind leaves the output as it
// was, so the table returns its cached text.
class cDelegateProperty : public cProperty
{
public:
    cDelegateProperty(const SharedPointer<cDelegate>& getterValue,
                      const SharedPointer<cDelegate>& setterValue)
        : getter(getterValue), setter(setterValue)
    {
    }

protected:
    void CallGetter(void* value) const;
    void CallSetter(const void* value) const;

private:
    SharedPointer<cDelegate> getter;
    SharedPointer<cDelegate> setter;
};

class cIntDelegateProperty : public cDelegateProperty
{
public:
    using cDelegateProperty::cDelegateProperty;

    void Set(const std::string& text) override;
    void Get(std::string& output) const override;
};

class cBoolDelegateProperty : public cDelegateProperty
{
public:
    using cDelegateProperty::cDelegateProperty;

    void Set(const std::string& text) override;
    void Get(std::string& output) const override;
};

class cFloatDelegateProperty : public cDelegateProperty
{
public:
    using cDelegateProperty::cDelegateProperty;

    void Set(const std::string& text) override;
    void Get(std::string& output) const override;
};

class cStringDelegateProperty : public cDelegateProperty
{
public:
    using cDelegateProperty::cDelegateProperty;

    void Set(const std::string& text) override;
    void Get(std::string& output) const override;
};

// One entry of a table: the accessor and the text cache. The cache holds the
// text the last Get produced; writing a value does not update it.
struct PropertyValue
{
    SharedPointer<cProperty> accessor;
    std::string text;

    // Installs a new accessor. When there was one, its current text is
    // fetched first and written through the new one, so a value set before
    // the binding (or held by the previous binding) carries across. When
    // there was none, nothing is written and the member keeps its value.
    void SetAccessor(const SharedPointer<cProperty>& newAccessor);

    // Writes text through the accessor, first creating a plain text accessor
    // when there is none.
    void SetText(const std::string& value);

    // Refreshes the cache from the accessor and returns it.
    const std::string& GetText();
};

class cPropertyTable
{
public:
    // Writes text under a name; an unknown name becomes plain text.
    void Set(const std::string& name, const std::string& text);

    // The current text of a name, "" for an unknown one (which is not added).
    // The reference stays valid until the next operation on the entry.
    const std::string& Get(const std::string& name);

    // The members must outlive the binding.
    void BindInt(const std::string& name, int* member);
    void BindBool(const std::string& name, bool* member);
    void BindFloat(const std::string& name, float* member);

    // Getter first, setter second; either may be empty.
    void BindIntDelegates(const std::string& name, const SharedPointer<cDelegate>& getter,
                          const SharedPointer<cDelegate>& setter);
    void BindBoolDelegates(const std::string& name, const SharedPointer<cDelegate>& getter,
                           const SharedPointer<cDelegate>& setter);
    void BindFloatDelegates(const std::string& name, const SharedPointer<cDelegate>& getter,
                            const SharedPointer<cDelegate>& setter);
    // The string delegates' argument is a std::string* (TextArgument).
    void BindStringDelegates(const std::string& name, const SharedPointer<cDelegate>& getter,
                             const SharedPointer<cDelegate>& setter);

    // Binds a name to an accessor of another kind; the table takes ownership
    // (a null accessor leaves the entry without one).
    void Bind(const std::string& name, cProperty* accessor);

    // Ends a binding before its member or delegate object goes away: the
    // current text is kept as plain text, so later reads and writes touch
    // nothing of the owner. Unknown or unbound names are left alone.
    void Unbind(const std::string& name);

    // The entry of a name, or null; never creates one.
    const PropertyValue* Find(const std::string& name) const;

private:
    std::map<std::string, PropertyValue> properties;
};

// Text helpers for property values. Booleans are "1" or "true", compared
// exactly; numbers follow atoi and atof (leading white space, an optional
// sign, as many digits as there are; 0 when the text does not start with a
// number), always with "." as the decimal point.

bool StringToBool(std::string_view text, bool& out);
// The text a string delegate's setter is called with.
inline const std::string& TextArgument(intptr_t value)
{
    return *reinterpret_cast<const std::string*>(value);
}
bool IsTrueString(std::string_view text);
std::string BoolToString(bool value);
float StringToFloat(std::string_view text);

// Text beyond the int range gives INT_MAX or INT_MIN.
int ParseInt(std::string_view text);

// A colour property's text: hexadecimal ARGB with an optional "0x"
// ("ff00ff00", "0x80112233"); 0 when the text does not start with a digit,
// like any number that does not parse.
uint32_t ParseHexColor(std::string_view text);

// atof in full: also the exponent, hexadecimal fractions, "inf" and "nan".
double ParseDouble(std::string_view text);

// Reads up to three floats like "%f %f %f" and answers how many matched;
// reading stops at the first that does not.
int ScanThreeFloats(std::string_view text, float (&values)[3]);
// The same for `count` floats.
int ScanFloats(std::string_view text, float* values, int count);

// Reads "%f %f %f" into any vector with x, y and z; components that are not
// matched keep their values.
template <class Vector>
void ParseVector3(std::string_view text, Vector& vector)
{
    float values[3] = {vector.x, vector.y, vector.z};
    ScanThreeFloats(text, values);
    vector.x = values[0];
    vector.y = values[1];
    vector.z = values[2];
}

// The first string in [first, last) equal to `text` (same length, same
// bytes), or last.
template <class Iterator>
Iterator FindString(Iterator first, Iterator last, std::string_view text)
{
    for (; first != last; ++first)
    {
        if (std::string_view(*first) == text)
        {
            return first;
        }
    }
    return last;
}

std::string WideToUtf8(std::u16string_view wide);
