#pragma once

// The engine's callable: one pointer-sized argument, an int result. Events,
// property accessors, script functions, focus listeners and the sound
// thread's listener are all delegates, held through SharedPointer<cDelegate>
// so one delegate can sit in several tables at once.
//
// A delegate does not keep its object alive: whoever keeps delegates that
// point at an object must drop them before the object dies.

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/source/core/shared_pointer.h"

class cDelegate
{
public:
    virtual ~cDelegate() = default;

    // Identity of the bound object (for a plain function, its address).
    virtual intptr_t GetObject() const = 0;

    // Identity of the bound member function (0 for a plain function). Only
    // the first pointer-sized word of a member pointer fits here; equality
    // uses IsSameMethod, which compares all of it.
    virtual intptr_t GetMethod() const = 0;

    virtual int Invoke(intptr_t argument) = 0;

    // True when `other` is of the same kind and calls the same function in
    // the same way. Kinds with more to their method than GetMethod tells
    // override it.
    virtual bool IsSameMethod(const cDelegate& other) const
    {
        return typeid(*this) == typeid(other) && GetMethod() == other.GetMethod();
    }
};

// Delegate equality: both null, or both set with equal objects and the same
// method. Used to refuse a listener that is already registered.
bool DelegatesEqual(const cDelegate* first, const cDelegate* second);
bool DelegatesEqual(const SharedPointer<cDelegate>& first, const SharedPointer<cDelegate>& second);

namespace delegate_detail
{
// The leading pointer-sized word of a member pointer, as an identity value.
template <class MemberPointer>
intptr_t LeadingWord(const MemberPointer& method)
{
    static_assert(sizeof(MemberPointer) >= sizeof(intptr_t));
    intptr_t word = 0;
    std::memcpy(&word, &method, sizeof(word));
    return word;
}

template <class MemberPointer>
bool SameBytes(const MemberPointer& first, const MemberPointer& second)
{
    return std::memcmp(&first, &second, sizeof(MemberPointer)) == 0;
}
} // namespace delegate_detail

// Calls `int Class::Method(intptr_t)` on an object.
template <class Class>
class cMethodDelegate : public cDelegate
{
public:
    using Method = int (Class::*)(intptr_t);

    cMethodDelegate(Class* objectValue, Method methodValue) : method(methodValue), object(objectValue) {}

    intptr_t GetObject() const override { return reinterpret_cast<intptr_t>(object); }

    intptr_t GetMethod() const override { return delegate_detail::LeadingWord(method); }

    int Invoke(intptr_t argument) override { return (object->*method)(argument); }

    bool IsSameMethod(const cDelegate& other) const override
    {
        if (typeid(other) != typeid(*this))
        {
            return false;
        }
        return delegate_detail::SameBytes(method, static_cast<const cMethodDelegate&>(other).method);
    }

private:
    Method method;
    Class* object;
};

// Calls `int Class::Method(intptr_t)` on the object's address plus a byte
// adjustment: for a member function of a class the object reaches through a
// base-class offset. GetObject reports the unadjusted object.
template <class Class>
class cAdjustedMethodDelegate : public cDelegate
{
public:
    using Method = int (Class::*)(intptr_t);

    cAdjustedMethodDelegate(void* objectValue, Method methodValue, int32_t adjustmentValue)
        : method(methodValue), adjustment(adjustmentValue), object(objectValue)
    {
    }

    intptr_t GetObject() const override { return reinterpret_cast<intptr_t>(object); }

    intptr_t GetMethod() const override { return delegate_detail::LeadingWord(method); }

    int Invoke(intptr_t argument) override
    {
        Class* target = std::launder(reinterpret_cast<Class*>(static_cast<char*>(object) + adjustment));
        return (target->*method)(argument);
    }

    // The adjustment picks the subobject called, so it is part of the method.
    bool IsSameMethod(const cDelegate& other) const override
    {
        if (typeid(other) != typeid(*this))
        {
            return false;
        }
        const cAdjustedMethodDelegate& adjusted = static_cast<const cAdjustedMethodDelegate&>(other);
        return adjustment == adjusted.adjustment && delegate_detail::SameBytes(method, adjusted.method);
    }

private:
    Method method;
    int32_t adjustment;
    void* object;
};

// Calls a plain function with the argument.
class cEventFunctionDelegate : public cDelegate
{
public:
    using Function = int (*)(intptr_t);

    explicit cEventFunctionDelegate(Function functionValue) : function(functionValue) {}

    intptr_t GetObject() const override { return reinterpret_cast<intptr_t>(function); }

    intptr_t GetMethod() const override { return 0; }

    int Invoke(intptr_t argument) override { return function(argument); }

private:
    Function function;
};

// The New... creation functions return the delegate raw (null when
// allocation fails); wrap it at once in a SharedPointer<cDelegate>, or take
// it already held from MakeDelegate.

template <class Object, class Class>
cDelegate* NewMethodDelegate(Object* object, int (Class::*method)(intptr_t))
{
    static_assert(std::is_convertible_v<Object*, Class*>, "the method must belong to the object's class");
    return new (std::nothrow) cMethodDelegate<Class>(object, method);
}

template <class Object, class Class>
cDelegate* NewAdjustedMethodDelegate(Object* object, int (Class::*method)(intptr_t), int32_t adjustment)
{
    return new (std::nothrow) cAdjustedMethodDelegate<Class>(static_cast<void*>(object), method, adjustment);
}

template <class Object, class Class>
cDelegate* MakeAdjustedMethodDelegate(Object* object, int (Class::*method)(intptr_t), int32_t adjustment)
{
    return NewAdjustedMethodDelegate(object, method, adjustment);
}

inline cDelegate* NewEventFunctionDelegate(int (*function)(intptr_t))
{
    return new (std::nothrow) cEventFunctionDelegate(function);
}

// The method delegate, held (empty when allocation fails).
template <class Object, class Class>
SharedPointer<cDelegate> MakeDelegate(Object* object, int (Class::*method)(intptr_t))
{
    return SharedPointer<cDelegate>(NewMethodDelegate(object, method));
}

// The plain function's delegate, held (empty when allocation fails).
inline SharedPointer<cDelegate> MakeDelegate(int (*function)(intptr_t))
{
    return SharedPointer<cDelegate>(NewEventFunctionDelegate(function));
}

// Raises an event: the slot's delegate, if any, is invoked with the
// argument. It is held while it runs, so a handler may rebind or clear the
// very slot it was called from.
void RaiseEvent(const SharedPointer<cDelegate>& slot, intptr_t argument);

template <class Object>
void RaiseEvent(const SharedPointer<cDelegate>& slot, Object* argument)
{
    RaiseEvent(slot, reinterpret_cast<intptr_t>(argument));
}

// Removes the first element equal to `pointer`, keeping the order of the
// rest; false when there is none.
template <class T>
bool ErasePointer(std::vector<T*>& pointers, std::type_identity_t<T*> pointer)
{
    for (auto position = pointers.begin(); position != pointers.end(); ++position)
    {
        if (*position == pointer)
        {
            pointers.erase(position);
            return true;
        }
    }
    return false;
}
