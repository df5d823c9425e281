/*
 * Evaluates short key lists over a run of particle slots, one float column per call, in loops
 * without early exits so that several slots can go at once. AllSelected comes first, since the
 * writers test no slot themselves. Sums blend through LerpScalar and colours through
 * QuantizeChannel; both repeat the per-particle arithmetic step for step, because another order of
 * operations could change the last bits.
 */
#include "engine/source/particles/modifiers/block_curves.h"

#include "engine/source/particles/modifiers/modifier_curves.h"

namespace
{

// The byte a colour channel packs to, read back: kByteFractions' quotient,
// computed instead of looked up so several channels go at once.
PARTICLE_INLINE float QuantizeChannel(float value)
{
    // Truncates rather than rounds: 0.5 gives 127.5, then 127, then about 0.498.
    return static_cast<float>(static_cast<int32_t>(modifier_curves::PackChannel(value))) / 255.0f;
}

// EvalCurve's two-key case for one component: every branch's value computed,
// the one it takes kept.
PARTICLE_INLINE float TwoKeyValue(float t, float t0, float t1, float v0, float v1, float blended)
{
    // With t0 equal to t1 the blend has divided by zero, but one of these two tests then replaces
    // it. The t1 test has the last word, also for a NaN t.
    const float below = t < t0 ? v0 : blended;
    return !(t < t1) ? v1 : below;
}

} // namespace

namespace block_curves
{

bool AllSelected(const float* life, const int32_t* choice, int32_t index, size_t count)
{
    int32_t unselected = 0;
    for (size_t i = 0; i < count; ++i)
    {
        // A NaN life fails the comparison and so counts as unselected.
        unselected |= life[i] > 0.0f ? 0 : 1;
    }
    if (choice != nullptr)
    {
        for (size_t i = 0; i < count; ++i)
        {
            unselected |= choice[i] == index ? 0 : 1;
        }
    }
    return unselected == 0;
}

void AddConstant(float* __restrict out, size_t count, float value)
{
    for (size_t i = 0; i < count; ++i)
    {
        out[i] += value;
    }
}

void SetConstant(float* __restrict out, size_t count, float value)
{
    for (size_t i = 0; i < count; ++i)
    {
        out[i] = value;
    }
}

void AddTwoKeyCurve(float* __restrict out, const float* __restrict t, size_t count, float t0, float t1,
                    float v0, float v1)
{
    const float span = t1 - t0;
    for (size_t i = 0; i < count; ++i)
    {
        // Keys (0, 2) and (1, 6) at t = 0.25 add 0.75 * 2 + 0.25 * 6 = 3.
        const float blended = LerpScalar(v0, v1, (t[i] - t0) / span);
        out[i] += TwoKeyValue(t[i], t0, t1, v0, v1, blended);
    }
}

void SetTwoKeyColorCurve(float* __restrict out, const float* __restrict t, size_t count, float t0, float t1,
                         float v0, float v1)
{
    const float span = t1 - t0;
    const float difference = v1 - v0;
    for (size_t i = 0; i < count; ++i)
    {
        // LerpColorQuantized blends in this form, not LerpScalar's. Key colours taken at or beyond
        // the ends stay unquantised.
        const float blended = QuantizeChannel(v0 + (t[i] - t0) / span * difference);
        out[i] = TwoKeyValue(t[i], t0, t1, v0, v1, blended);
    }
}

void AddBlend(float* __restrict out, const float* __restrict factor, size_t count, float v0, float v1)
{
    for (size_t i = 0; i < count; ++i)
    {
        out[i] += LerpScalar(v0, v1, factor[i]);
    }
}

void SetColorBlend(float* __restrict out, const float* __restrict factor, size_t count, float v0, float v1)
{
    const float difference = v1 - v0;
    for (size_t i = 0; i < count; ++i)
    {
        out[i] = QuantizeChannel(v0 + factor[i] * difference);
    }
}

} // namespace block_curves
