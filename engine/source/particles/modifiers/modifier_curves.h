#pragma once

// Evaluation of key lists, shared by every modifier of a key type: the
// upper-bound search, plain curves, range curves of (minimum, maximum)
// pairs blended by a factor, events in the window (t - dt, t], and the
// blends. Colour blends are quantised through 8-bit packing; a colour taken
// unchanged from a key is not.
//
// Lists are sorted by time. A plain curve needs one key and a range curve
// one pair: below that the result is the key type's default value (the
// readers refuse such lists, so the modifiers never ask).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/source/particles/modifiers/particle_modifier.h"

// Inlined into the loops over every particle: one call per particle and
// curve costs more than the curve.
#define PARTICLE_INLINE [[gnu::always_inline]] inline

PARTICLE_INLINE float LerpScalar(float from, float to, float f)
{
    return (1.0f - f) * from + f * to;
}

PARTICLE_INLINE Vector3 LerpVector(const Vector3& from, const Vector3& to, float f)
{
    return Vector3(LerpScalar(from.x, to.x, f), LerpScalar(from.y, to.y, f), LerpScalar(from.z, to.z, f));
}

namespace modifier_curves
{

// Byte b / 255, the same quotient the division gives, read from a table
// built at compile time (so usable from any static constructor).
struct ByteFractions
{
    float values[256] = {};
    constexpr ByteFractions()
    {
        for (int b = 0; b < 256; ++b)
        {
            values[b] = static_cast<float>(b) / 255.0f;
        }
    }
};

inline constexpr ByteFractions kByteFractions;

// One channel as PackColor packs it: NaN counts as 0. The product is 0 to
// 255, so the signed conversion (one instruction for several values) gives
// what the unsigned one gives.
PARTICLE_INLINE uint32_t PackChannel(float value)
{
    const float clamped = std::min(std::max(0.0f, value), 1.0f);
    return static_cast<uint32_t>(static_cast<int32_t>(clamped * 255.0f));
}

} // namespace modifier_curves

// PackColor's packing (the same bits), inline for the loops over particles.
PARTICLE_INLINE uint32_t PackParticleColor(float alpha, float red, float green, float blue)
{
    using modifier_curves::PackChannel;
    return (PackChannel(alpha) << 24) | (PackChannel(red) << 16) | (PackChannel(green) << 8) |
           PackChannel(blue);
}

// Each byte of a packed ARGB colour (alpha highest) divided by 255.
PARTICLE_INLINE ParticleColor UnpackArgb(uint32_t argb)
{
    const float* fractions = modifier_curves::kByteFractions.values;
    ParticleColor color;
    color.alpha = fractions[(argb >> 24) & 0xFF];
    color.red = fractions[(argb >> 16) & 0xFF];
    color.green = fractions[(argb >> 8) & 0xFF];
    color.blue = fractions[argb & 0xFF];
    return color;
}

// from + f x (to - from) per component, then packed to ARGB bytes and
// unpacked again.
PARTICLE_INLINE ParticleColor LerpColorQuantized(const ParticleColor& from, const ParticleColor& to, float f)
{
    const float red = from.red + f * (to.red - from.red);
    const float green = from.green + f * (to.green - from.green);
    const float blue = from.blue + f * (to.blue - from.blue);
    const float alpha = from.alpha + f * (to.alpha - from.alpha);
    return UnpackArgb(PackParticleColor(alpha, red, green, blue));
}

namespace modifier_curves
{

PARTICLE_INLINE float Blend(float from, float to, float f)
{
    return LerpScalar(from, to, f);
}

PARTICLE_INLINE Vector3 Blend(const Vector3& from, const Vector3& to, float f)
{
    return LerpVector(from, to, f);
}

PARTICLE_INLINE ParticleColor Blend(const ParticleColor& from, const ParticleColor& to, float f)
{
    return LerpColorQuantized(from, to, f);
}

// The first key whose time is greater than t, or the end.
template <class Key>
PARTICLE_INLINE size_t UpperBound(const std::vector<Key>& keys, float t)
{
    size_t first = 0;
    size_t count = keys.size();
    while (count > 0)
    {
        const size_t step = count / 2;
        const size_t middle = first + step;
        if (keys[middle].time > t)
        {
            count = step;
        }
        else
        {
            first = middle + 1;
            count -= step + 1;
        }
    }
    return first;
}

template <class Key>
PARTICLE_INLINE typename Key::Value EvalCurve(const std::vector<Key>& keys, float t)
{
    if (keys.empty())
    {
        return typename Key::Value();
    }
    if (keys.size() == 1)
    {
        return keys.front().value;
    }
    if (keys.size() == 2)
    {
        // What the search below gives for two keys, without the search.
        const Key& k0 = keys[0];
        const Key& k1 = keys[1];
        if (!(t < k1.time))
        {
            return k1.value;
        }
        if (t < k0.time)
        {
            return k0.value;
        }
        return Blend(k0.value, k1.value, (t - k0.time) / (k1.time - k0.time));
    }
    const size_t p = UpperBound(keys, t);
    if (p == keys.size())
    {
        return keys.back().value;
    }
    if (p == 0)
    {
        return keys.front().value;
    }
    const Key& k0 = keys[p - 1];
    const Key& k1 = keys[p];
    const float f = (t - k0.time) / (k1.time - k0.time);
    return Blend(k0.value, k1.value, f);
}

template <class Key>
PARTICLE_INLINE typename Key::Value EvalRangeCurve(const std::vector<Key>& keys, float t, float b)
{
    const size_t n = keys.size();
    if (n < 2)
    {
        return typename Key::Value();
    }
    if (n == 2)
    {
        return Blend(keys[0].value, keys[1].value, b);
    }
    const size_t p = UpperBound(keys, t);
    if (p >= n - 1)
    {
        return Blend(keys[n - 2].value, keys[n - 1].value, b);
    }
    if (p <= 1)
    {
        return Blend(keys[0].value, keys[1].value, b);
    }
    // 2 <= p <= n - 2, so p - 2 and p + 1 are keys of the list.
    const float f = (t - keys[p - 1].time) / (keys[p].time - keys[p - 1].time);
    const typename Key::Value minimum = Blend(keys[p - 2].value, keys[p].value, f);
    const typename Key::Value maximum = Blend(keys[p - 1].value, keys[p + 1].value, f);
    return Blend(minimum, maximum, b);
}

// The first key in (t - dt, t], if any.
template <class Key>
const Key* FindEventKey(const std::vector<Key>& keys, float t, float dt)
{
    const size_t r = UpperBound(keys, t - dt);
    if (r == keys.size() || keys[r].time > t)
    {
        return nullptr;
    }
    return &keys[r];
}

template <class Key>
bool FindEvent(const std::vector<Key>& keys, float t, float dt, typename Key::Value& value)
{
    const Key* key = FindEventKey(keys, t, dt);
    if (key == nullptr)
    {
        return false;
    }
    value = key->value;
    return true;
}

// The pair whose minimum is the first key in the window, blended by b. A
// window key without a following key is no event.
template <class Key>
bool FindRangeEvent(const std::vector<Key>& keys, float t, float dt, float b, typename Key::Value& value)
{
    const Key* key = FindEventKey(keys, t, dt);
    if (key == nullptr || key + 1 == keys.data() + keys.size())
    {
        return false;
    }
    value = Blend(key[0].value, key[1].value, b);
    return true;
}

template <class Key>
float GetKeysDuration(const std::vector<Key>& keys)
{
    if (keys.empty())
    {
        return 0.0f;
    }
    float largest = keys.front().time;
    for (const Key& key : keys)
    {
        if (key.time > largest)
        {
            largest = key.time;
        }
    }
    return largest;
}

} // namespace modifier_curves

// The named forms, one per key type.
inline size_t ScalarKeyUpperBound(const std::vector<ScalarKey>& keys, float t)
{
    return modifier_curves::UpperBound(keys, t);
}
inline size_t VectorKeyUpperBound(const std::vector<VectorKey>& keys, float t)
{
    return modifier_curves::UpperBound(keys, t);
}
inline size_t ColorKeyUpperBound(const std::vector<ColorKey>& keys, float t)
{
    return modifier_curves::UpperBound(keys, t);
}

inline float EvalScalarCurve(const std::vector<ScalarKey>& keys, float t)
{
    return modifier_curves::EvalCurve(keys, t);
}
inline Vector3 EvalVectorCurve(const std::vector<VectorKey>& keys, float t)
{
    return modifier_curves::EvalCurve(keys, t);
}
inline ParticleColor EvalColorCurve(const std::vector<ColorKey>& keys, float t)
{
    return modifier_curves::EvalCurve(keys, t);
}

inline float EvalScalarRangeCurve(const std::vector<ScalarKey>& keys, float t, float b)
{
    return modifier_curves::EvalRangeCurve(keys, t, b);
}
inline Vector3 EvalVectorRangeCurve(const std::vector<VectorKey>& keys, float t, float b)
{
    return modifier_curves::EvalRangeCurve(keys, t, b);
}
inline ParticleColor EvalColorRangeCurve(const std::vector<ColorKey>& keys, float t, float b)
{
    return modifier_curves::EvalRangeCurve(keys, t, b);
}

inline bool FindScalarEvent(const std::vector<ScalarKey>& keys, float t, float dt, float& value)
{
    return modifier_curves::FindEvent(keys, t, dt, value);
}
inline bool FindVectorEvent(const std::vector<VectorKey>& keys, float t, float dt, Vector3& value)
{
    return modifier_curves::FindEvent(keys, t, dt, value);
}
inline bool FindColorEvent(const std::vector<ColorKey>& keys, float t, float dt, ParticleColor& value)
{
    return modifier_curves::FindEvent(keys, t, dt, value);
}

inline bool FindScalarRangeEvent(const std::vector<ScalarKey>& keys, float t, float dt, float b, float& value)
{
    return modifier_curves::FindRangeEvent(keys, t, dt, b, value);
}
inline bool FindVectorRangeEvent(const std::vector<VectorKey>& keys, float t, float dt, float b,
                                 Vector3& value)
{
    return modifier_curves::FindRangeEvent(keys, t, dt, b, value);
}
inline bool FindColorRangeEvent(const std::vector<ColorKey>& keys, float t, float dt, float b,
                                ParticleColor& value)
{
    return modifier_curves::FindRangeEvent(keys, t, dt, b, value);
}

inline float GetScalarDuration(const std::vector<ScalarKey>& keys)
{
    return modifier_curves::GetKeysDuration(keys);
}
inline float GetVectorDuration(const std::vector<VectorKey>& keys)
{
    return modifier_curves::GetKeysDuration(keys);
}
inline float GetColorDuration(const std::vector<ColorKey>& keys)
{
    return modifier_curves::GetKeysDuration(keys);
}
