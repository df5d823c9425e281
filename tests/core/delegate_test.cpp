/*
 * Checks the event delegates: that each kind passes its argument and result through, when two of
 * them count as equal, and how long one lives while several holders or a running raise refer to
 * it. The structs and functions at the top are targets with known results. Both has two
 * polymorphic bases, so a call into the second one needs a shifted object pointer. ErasePointer, a
 * helper for vectors of pointers, is tested last.
 */
#include "engine/source/core/delegate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/self_unbinding_handler.h"

namespace
{
struct Counter
{
    int value = 0;

    // Keeps a running total, so the expected results depend on the calls made before.
    int Add(intptr_t amount)
    {
        value += static_cast<int>(amount);
        return value;
    }

    int Twice(intptr_t amount) { return static_cast<int>(amount) * 2; }
};

// Two bases whose first virtual member sits in the same vtable slot: member
// pointers to them differ only past their first word.
struct Left
{
    virtual ~Left() = default;
    virtual int Which(intptr_t) { return 1; }
    int leftValue = 10;
};

struct Right
{
    virtual ~Right() = default;
    // Reads a member, so a call that arrived with an unshifted object pointer would take the wrong
    // memory and give a different number.
    virtual int Other(intptr_t argument) { return rightValue + static_cast<int>(argument); }
    virtual int Second(intptr_t) { return -2; }
    int rightValue = 20;
};

struct Both : Left, Right
{
};

int Negate(intptr_t argument)
{
    return -static_cast<int>(argument);
}

int Square(intptr_t argument)
{
    return static_cast<int>(argument * argument);
}

// The static_cast moves the pointer to the Right part inside the object, and the distance in bytes
// is the adjustment. Both addresses are taken as char pointers so that the difference is counted
// in bytes.
int32_t OffsetOfRight(Both& both)
{
    return static_cast<int32_t>(reinterpret_cast<char*>(static_cast<Right*>(&both)) -
                                reinterpret_cast<char*>(&both));
}
} // namespace

TEST(DelegateTest, EachKindForwardsTheArgumentAndTheResult)
{
    Counter counter;
    SharedPointer<cDelegate> method(NewMethodDelegate(&counter, &Counter::Add));
    ASSERT_TRUE(method);
    EXPECT_EQ(method->Invoke(5), 5);
    // The total was 5, so adding -2 gives 3, which the counter itself must show too: the delegate
    // works on the object and not on a copy.
    EXPECT_EQ(method->Invoke(-2), 3);
    EXPECT_EQ(counter.value, 3);
    EXPECT_EQ(method->GetObject(), reinterpret_cast<intptr_t>(&counter));

    SharedPointer<cDelegate> function(NewEventFunctionDelegate(&Negate));
    EXPECT_EQ(function->Invoke(7), -7);
    // A function has no object, so its own address stands in that place and the method is 0.
    EXPECT_EQ(function->GetObject(), reinterpret_cast<intptr_t>(&Negate));
    EXPECT_EQ(function->GetMethod(), 0);

    // The full pointer-sized argument arrives unchanged.
    struct Receiver
    {
        intptr_t seen = 0;
        int Store(intptr_t argument)
        {
            seen = argument;
            return 0;
        }
    } receiver;
    std::string text = "payload";
    SharedPointer<cDelegate> store(NewMethodDelegate(&receiver, &Receiver::Store));
    // The address travels as an integer and is compared after the way back; cutting it to 32 bits
    // would break it on a 64-bit platform.
    store->Invoke(reinterpret_cast<intptr_t>(&text));
    EXPECT_EQ(reinterpret_cast<std::string*>(receiver.seen), &text);
}

TEST(DelegateTest, AdjustedMethodCallsTheSubobjectAndReportsTheObject)
{
    Both both;
    both.rightValue = 100;
    int32_t adjustment = OffsetOfRight(both);
    // With an offset of 0 the calls below would succeed without any adjustment and prove nothing.
    ASSERT_NE(adjustment, 0);

    SharedPointer<cDelegate> adjusted(NewAdjustedMethodDelegate(&both, &Right::Other, adjustment));
    EXPECT_EQ(adjusted->Invoke(5), 105);
    // Reports the object it was given and not the shifted part that it calls, so the owner can
    // still be recognised.
    EXPECT_EQ(adjusted->GetObject(), reinterpret_cast<intptr_t>(&both));

    SharedPointer<cDelegate> made(MakeAdjustedMethodDelegate(&both, &Right::Other, adjustment));
    EXPECT_EQ(made->Invoke(1), 101);
    EXPECT_TRUE(DelegatesEqual(adjusted, made));

    // With adjustment 0 it behaves like a method delegate.
    Counter counter;
    SharedPointer<cDelegate> plain(NewMethodDelegate(&counter, &Counter::Add));
    SharedPointer<cDelegate> zero(NewAdjustedMethodDelegate(&counter, &Counter::Add, 0));
    EXPECT_EQ(zero->Invoke(4), 4);
    // Both delegates act on one counter: the first call brings it to 4 and this one to 8.
    EXPECT_EQ(plain->Invoke(4), 8);
    EXPECT_EQ(zero->GetObject(), plain->GetObject());
    EXPECT_EQ(zero->GetMethod(), plain->GetMethod());
}

TEST(DelegateTest, EqualityByObjectAndMethodIdentity)
{
    Counter first;
    Counter second;
    Both both;
    int32_t adjustment = OffsetOfRight(both);

    // Member pointers to Left::Which and Right::Other, both seen from Both:
    // the same vtable slot, told apart only by the this-adjustment word.
    int (Both::*leftSlot)(intptr_t) = &Both::Which;
    int (Both::*rightSlot)(intptr_t) = &Both::Other;

    // Each use makes a new delegate, so the rows expected to be equal compare two separate
    // delegates and not one with itself.
    auto method = [](auto* object, auto member) { return MakeDelegate(object, member); };
    auto function = [](int (*target)(intptr_t)) { return MakeDelegate(target); };
    auto adjusted = [](auto* object, auto member, int32_t offset)
    { return SharedPointer<cDelegate>(NewAdjustedMethodDelegate(object, member, offset)); };

    struct Case
    {
        const char* what;
        SharedPointer<cDelegate> a;
        SharedPointer<cDelegate> b;
        bool equal;
    };
    // These delegates are compared and not invoked. That matters for the row with an offset of 0,
    // which would call Right::Other on the start of the object instead of its Right part.
    const std::vector<Case> cases = {
        {"same object and method, made separately", method(&first, &Counter::Add),
         method(&first, &Counter::Add), true},
        {"same method on two objects", method(&first, &Counter::Add), method(&second, &Counter::Add), false},
        {"two methods on one object", method(&first, &Counter::Add), method(&first, &Counter::Twice), false},
        {"same virtual method", method(&both, rightSlot), method(&both, rightSlot), true},
        {"same slot in different bases", method(&both, leftSlot), method(&both, rightSlot), false},
        {"two virtual methods of one base", method(static_cast<Right*>(&both), &Right::Other),
         method(static_cast<Right*>(&both), &Right::Second), false},
        {"same function", function(&Negate), function(&Negate), true},
        {"two functions", function(&Negate), function(&Square), false},
        {"function against method", function(&Negate), method(&first, &Counter::Add), false},
        {"same adjusted method", adjusted(&both, &Right::Other, adjustment),
         adjusted(&both, &Right::Other, adjustment), true},
        {"adjusted by different offsets", adjusted(&both, &Right::Other, adjustment),
         adjusted(&both, &Right::Other, 0), false},
        {"adjusted against plain method kind", adjusted(&first, &Counter::Add, 0),
         method(&first, &Counter::Add), false},
        {"both null", SharedPointer<cDelegate>(), SharedPointer<cDelegate>(), true},
        {"null against set", SharedPointer<cDelegate>(), function(&Negate), false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(DelegatesEqual(c.a, c.b), c.equal) << c.what;
        // The answer must not depend on the order, which matters most where the kinds differ or
        // one side is null.
        EXPECT_EQ(DelegatesEqual(c.b, c.a), c.equal) << c.what << " (swapped)";
    }

    // The slot case is the one a pointer-sized method identity cannot tell
    // apart: the first words match and the calls differ.
    SharedPointer<cDelegate> viaLeft = method(&both, leftSlot);
    SharedPointer<cDelegate> viaRight = method(&both, rightSlot);
    EXPECT_EQ(viaLeft->GetMethod(), viaRight->GetMethod());
    EXPECT_EQ(viaLeft->Invoke(0), 1);
    // Right::Other adds the argument 0 to the initial rightValue of 20, while the call through the
    // other base gives 1.
    EXPECT_EQ(viaRight->Invoke(0), 20);
}

TEST(DelegateTest, OneDelegateInSeveralTablesDiesWithItsLastHolder)
{
    // Static because a class declared inside a function cannot use that function's ordinary local
    // variables.
    static int deletions = 0;
    struct Probe : cEventFunctionDelegate
    {
        Probe() : cEventFunctionDelegate(&Negate) {}
        ~Probe() override { ++deletions; }
    };
    std::vector<SharedPointer<cDelegate>> events;
    std::vector<SharedPointer<cDelegate>> listeners;
    {
        // This holder ends with the block, so the two vectors are then the only ones left.
        SharedPointer<cDelegate> probe(new Probe);
        events.push_back(probe);
        listeners.push_back(probe);
    }
    events.clear();
    // One of two holders is gone, so the delegate must still exist and answer; it is deleted once,
    // when the second lets go.
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(listeners[0]->Invoke(3), -3);
    listeners.clear();
    EXPECT_EQ(deletions, 1);
}

TEST(DelegateTest, RaiseEventHoldsTheDelegateWhileItEmptiesItsOwnSlot)
{
    SharedPointer<cDelegate> slot;
    // An empty slot raises nothing.
    RaiseEvent(slot, intptr_t{7});

    test_support::UnbindRecord record;
    // The handler bound here empties the slot during its own call. If RaiseEvent did not hold a
    // reference of its own, the delegate would be destroyed while still running, which the record
    // would show as goneWhileRunning.
    test_support::cSelfUnbindingHandler::Bind(slot, record);
    int object = 0;
    RaiseEvent(slot, &object);
    EXPECT_EQ(record.calls, 1);
    EXPECT_EQ(record.argument, reinterpret_cast<intptr_t>(&object));
    EXPECT_FALSE(record.goneWhileRunning);
    EXPECT_TRUE(record.gone) << "the raise let the delegate go once it returned";
    EXPECT_FALSE(slot);
    // The slot is empty by now, so this raise does nothing and the count stays at 1.
    RaiseEvent(slot, &object);
    EXPECT_EQ(record.calls, 1);
}

TEST(DelegateTest, ErasePointerRemovesTheFirstMatchOnly)
{
    int a = 0;
    int b = 0;
    int c = 0;
    struct Case
    {
        const char* what;
        std::vector<int*> before;
        int* pointer;
        bool erased;
        std::vector<int*> after;
    };
    // The order of the rest is kept: removing a from {b, a, c, a} takes the earlier one and leaves
    // {b, c, a}. Null is matched like any other value.
    const std::vector<Case> cases = {
        {"empty vector", {}, &a, false, {}},
        {"absent", {&a, &b}, &c, false, {&a, &b}},
        {"held twice", {&b, &a, &c, &a}, &a, true, {&b, &c, &a}},
        {"first", {&a, &b, &c}, &a, true, {&b, &c}},
        {"last", {&a, &b, &c}, &c, true, {&a, &b}},
        {"null pointer", {&a, nullptr, &b}, nullptr, true, {&a, &b}},
    };
    for (const Case& test : cases)
    {
        // Works on a copy, because the table is const and the erase changes its vector.
        std::vector<int*> pointers = test.before;
        EXPECT_EQ(ErasePointer(pointers, test.pointer), test.erased) << test.what;
        EXPECT_EQ(pointers, test.after) << test.what;
    }
}
