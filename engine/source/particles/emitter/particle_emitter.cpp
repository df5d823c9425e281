#include "engine/source/particles/emitter/particle_emitter.h"

#include <algorithm>
#include <cmath>

#include "engine/source/math/packed_color.h"
#include "engine/source/math/random.h"
#include "engine/source/particles/emitter/emitter_definition.h"
#include "engine/source/particles/modifiers/particle_modifier.h"

namespace
{

constexpr float kInitialLife = 3.0f;
constexpr float kZeroDuration = 0.00001f;

// One coordinate of a box spawn; no random number is drawn for a flat axis.
float BoxCoordinate(float low, float high)
{
    return high > low ? low + RandomUnit() * (high - low) : low;
}

} // namespace

BillboardAxis::BillboardAxis(const Vector3& axis) : n(axis)
{
    const float length = n.Length();
    if (length > 0.0f)
    {
        n.x /= length;
        n.y /= length;
        n.z /= length;
    }
}

bool StepEmitterParticle(EmitterParticle& particle, const EmitterParticle& emitterValues,
                         const BillboardFrame& frame, float dt)
{
    return StepEmitterParticle(particle, emitterValues, frame, BillboardAxis(frame.forward), dt);
}

bool StepEmitterParticle(EmitterParticle& particle, const EmitterParticle& emitterValues,
                         const BillboardFrame& frame, const BillboardAxis& axis, float dt)
{
    const EmitterParticle& e = emitterValues;
    EmitterParticle& p = particle;
    p.age += dt;
    const float a = p.age;
    const float h = a * a * 0.5f;

    const uint32_t color =
        PackColor(std::min(p.color.alpha, e.color.alpha), std::min(p.color.red, e.color.red),
                  std::min(p.color.green, e.color.green), std::min(p.color.blue, e.color.blue));
    const float half = (e.size + p.size) * 0.5f;
    const float angle =
        (e.spin + p.spin) * a + (e.angle + p.angle) + (e.spinAcceleration + p.spinAcceleration) * h;
    const float factor = e.accelerationFactor + p.accelerationFactor;
    const Vector3 position = (e.offset + p.offset) + (e.velocity + p.velocity) * a +
                             (e.acceleration + p.acceleration) * (factor * h) + p.spawnPoint;
    p.depthKey = Dot(position - frame.origin, frame.forward);

    const Matrix4 rotation = axis.Rotation(angle);
    for (int corner = 0; corner < 4; ++corner)
    {
        const Vector3 placed = position + TransformPoint(frame.corners[corner] * half, rotation);
        EmitterVertex& vertex = p.vertices[corner];
        vertex.x = placed.x;
        vertex.y = placed.y;
        vertex.z = placed.z;
        vertex.color = color;
    }
    return p.life > p.age;
}

void ResetParticleValues(EmitterParticle& p)
{
    p.offset = Vector3();
    p.velocity = Vector3();
    p.acceleration = Vector3();
    p.angle = 0.0f;
    p.spin = 0.0f;
    p.spinAcceleration = 0.0f;
    p.size = 0.0f;
    p.accelerationFactor = 0.0f;
    p.color = ParticleColor();
}

cParticleEmitter::cParticleEmitter()
{
    channelValues.Init(Vector3(), kStoredRandomValues, kInitialLife);
}

cParticleEmitter::cParticleEmitter(const EmitterDefinition* emitterDefinition) : cParticleEmitter()
{
    SetDefinition(emitterDefinition);
}

cParticleEmitter::~cParticleEmitter() = default;

void cParticleEmitter::SetDefinition(const EmitterDefinition* emitterDefinition)
{
    definition = emitterDefinition;
    spawnMode = kSpawnAtPoint;
    if (definition == nullptr)
    {
        duration = 0.0f;
        return;
    }
    definition->InitChannelDefaults(channelValues);
    duration = std::max(0.0f, definition->duration);
}

void cParticleEmitter::Update(const Vector3& position, const BillboardFrame& frame, float dt,
                              int32_t& liveCount, bool loop, const ParticleColor& color)
{
    frameStep = dt;
    elapsed += dt;
    bool wrapped = false;
    if (loop && duration <= elapsed)
    {
        if (std::fabs(duration) < kZeroDuration || duration <= elapsed - duration)
        {
            elapsed = dt;
        }
        else
        {
            elapsed -= duration;
        }
        frameStep = elapsed;
        wrapped = true;
    }
    if (elapsed < duration || wrapped)
    {
        Spawn(position);
    }
    else
    {
        accumulator = 0.0f;
    }
    if (definition != nullptr)
    {
        definition->ResetChannels(channelValues, accumulator, frameStep, color);
    }
    if (CollectParticleWriters())
    {
        if (definition != nullptr)
        {
            for (const std::unique_ptr<cParticleModifier>& modifier : definition->emitterModifiers)
            {
                modifier->Apply(*this);
            }
            // Those of the particle list that write the emitter come before
            // the pass: the step reads the emitter's values they leave.
            for (const std::unique_ptr<cParticleModifier>& modifier : definition->particleModifiers)
            {
                if (!modifier->WritesParticles())
                {
                    modifier->Apply(*this);
                }
            }
        }
        UpdateParticlesInOnePass(frame, dt);
    }
    else
    {
        UpdateParticlesByModifier(frame, dt);
    }
    SortByDepth();
    liveCount += static_cast<int32_t>(particles.size());
}

bool cParticleEmitter::CollectParticleWriters()
{
    particleWriters.clear();
    if (definition == nullptr)
    {
        return true;
    }
    // A particle kind in the emitter list writes particles before the
    // particle list runs: that order needs the pass modifier by modifier.
    for (const std::unique_ptr<cParticleModifier>& modifier : definition->emitterModifiers)
    {
        if (IsParticleKind(static_cast<ModifierKind>(modifier->GetKind())))
        {
            return false;
        }
    }
    // One pass takes each particle through all modifiers before the next
    // particle. That keeps every value, and the order in which random numbers
    // are drawn, when at most one modifier draws for each particle and no
    // other modifier draws after it.
    bool particleDraws = false;
    for (const std::unique_ptr<cParticleModifier>& modifier : definition->particleModifiers)
    {
        if (modifier->WritesParticles())
        {
            if (modifier->DrawsRandom())
            {
                if (particleDraws)
                {
                    return false;
                }
                particleDraws = true;
            }
            particleWriters.push_back(modifier.get());
        }
        else if (particleDraws && modifier->DrawsRandom())
        {
            return false;
        }
    }
    return true;
}

void cParticleEmitter::UpdateParticlesInOnePass(const BillboardFrame& frame, float dt)
{
    // Blocks small enough to stay in the cache while every modifier writes
    // them, so the pass reads each particle from memory once.
    constexpr size_t kBlock = 64;
    const BillboardAxis axis(frame.forward);
    size_t kept = 0;
    for (size_t start = 0; start < particles.size(); start += kBlock)
    {
        const size_t count = std::min(kBlock, particles.size() - start);
        const std::unique_ptr<EmitterParticle>* block = particles.data() + start;
        for (size_t i = 0; i < count; ++i)
        {
            EmitterParticle& p = *block[i];
            ResetParticleValues(p);
            // The quad is written only by the step, after the modifiers: ask
            // for its lines now so the step does not wait on them.
            __builtin_prefetch(&p.vertices[0], 1);
            __builtin_prefetch(&p.vertices[2], 1);
            __builtin_prefetch(&p.depthKey, 1);
        }
        for (const cParticleModifier* modifier : particleWriters)
        {
            modifier->ApplyToParticles(block, count);
        }
        for (size_t i = start; i < start + count; ++i)
        {
            if (StepEmitterParticle(*particles[i], channelValues, frame, axis, dt))
            {
                if (kept != i)
                {
                    particles[kept] = std::move(particles[i]);
                }
                ++kept;
            }
        }
    }
    particles.erase(particles.begin() + static_cast<std::ptrdiff_t>(kept), particles.end());
}

void cParticleEmitter::UpdateParticlesByModifier(const BillboardFrame& frame, float dt)
{
    const BillboardAxis axis(frame.forward);
    for (const std::unique_ptr<EmitterParticle>& particle : particles)
    {
        ResetParticleValues(*particle);
    }
    for (const std::unique_ptr<cParticleModifier>& modifier : definition->emitterModifiers)
    {
        modifier->Apply(*this);
    }
    for (const std::unique_ptr<cParticleModifier>& modifier : definition->particleModifiers)
    {
        modifier->Apply(*this);
    }
    const auto dead =
        std::remove_if(particles.begin(), particles.end(),
                       [&](const std::unique_ptr<EmitterParticle>& particle)
                       { return !StepEmitterParticle(*particle, channelValues, frame, axis, dt); });
    particles.erase(dead, particles.end());
}

void cParticleEmitter::SortByDepth()
{
    // The keys sit beside the indices, so the sort reads no particle; it
    // makes the same comparisons as sorting the particles themselves, so the
    // order (also among equal keys) is the same.
    depthOrder.clear();
    depthOrder.reserve(particles.size());
    for (size_t i = 0; i < particles.size(); ++i)
    {
        depthOrder.push_back(DepthEntry{particles[i]->depthKey, static_cast<uint32_t>(i)});
    }
    std::sort(depthOrder.begin(), depthOrder.end(),
              [](const DepthEntry& a, const DepthEntry& b) { return a.key < b.key; });
    sorted.clear();
    sorted.reserve(particles.size());
    for (const DepthEntry& entry : depthOrder)
    {
        sorted.push_back(std::move(particles[entry.index]));
    }
    particles.swap(sorted);
    sorted.clear();
}

void cParticleEmitter::Spawn(const Vector3& point)
{
    if (!(accumulator >= 1.0f))
    {
        return;
    }
    const size_t room = particles.size() < kMaxEmitterParticles ? kMaxEmitterParticles - particles.size() : 0;
    const float whole = std::floor(accumulator);
    const int32_t n =
        static_cast<int32_t>(whole < static_cast<float>(room) ? whole : static_cast<float>(room));
    // The fraction stays owed; whole particles beyond the cap are dropped.
    accumulator = std::isfinite(accumulator) ? accumulator - whole : 0.0f;
    if (n <= 0)
    {
        return;
    }
    size_t listed = 0;
    if (definition != nullptr)
    {
        listed = definition->emitterModifiers.size() + definition->particleModifiers.size();
    }
    const int32_t count = static_cast<int32_t>(std::min<size_t>(kStoredRandomValues, listed));
    const Vector3 low = point - boxHalfExtents;
    const Vector3 high = point + boxHalfExtents;
    particles.reserve(particles.size() + static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
    {
        Vector3 spawnAt = point;
        if (spawnMode == kSpawnInBox)
        {
            spawnAt.z = BoxCoordinate(low.z, high.z);
            spawnAt.y = BoxCoordinate(low.y, high.y);
            spawnAt.x = BoxCoordinate(low.x, high.x);
        }
        auto particle = std::make_unique<EmitterParticle>();
        particle->Init(spawnAt, count, channelValues.life);
        for (int32_t channel = 0; channel < kParticleChannelCount; ++channel)
        {
            const size_t alternatives = definition != nullptr ? definition->channelLists[channel].size() : 0;
            particle->channelChoices[channel] =
                alternatives > 0 ? static_cast<int32_t>(static_cast<size_t>(Random()) % alternatives) : -1;
        }
        particles.push_back(std::move(particle));
    }
}
