#include "engine/source/particles/emitter/particle_emitter.h"

#include <algorithm>
#include <cmath>

#include "engine/source/math/random.h"
#include "engine/source/particles/emitter/emitter_definition.h"
#include "engine/source/particles/modifiers/modifier_curves.h"
#include "engine/source/particles/modifiers/particle_modifier.h"

namespace
{

constexpr float kInitialLife = 3.0f;
constexpr float kZeroDuration = 0.00001f;
// Slots the pass takes through all modifiers and the step at a time: few
// enough to stay in the cache while every modifier writes them, so the pass
// reads each particle from memory once.
constexpr size_t kStepBlock = 64;

// One coordinate of a box spawn from the next drawn value; no value is used
// for a flat axis.
float BoxCoordinate(float low, float high, const float*& next)
{
    return high > low ? low + *next++ * (high - low) : low;
}

// What the step makes of a particle at its age under the emitter's values:
// its quad's colour, half size, angle and centre, and its depth key.
struct ParticleFrame
{
    uint32_t color;
    float half;
    float turned;
    float x;
    float y;
    float z;
    float depth;
};

// The record step and the pass over the arrays share it and QuadCorners, so
// both give the same bits. Plain arithmetic without calls, so the pass's loop
// over a block of particles can run several particles at once.
PARTICLE_INLINE ParticleFrame ComputeParticleFrame(float a, const Vector3& offset, const Vector3& velocity,
                                                   const Vector3& acceleration, const Vector3& spawnPoint,
                                                   float angle, float spin, float spinAcceleration,
                                                   float size, float accelerationFactor,
                                                   const ParticleColor& ownColor, const EmitterParticle& e,
                                                   const BillboardFrame& frame)
{
    const float h = a * a * 0.5f;
    ParticleFrame out;
    out.color =
        PackParticleColor(std::min(ownColor.alpha, e.color.alpha), std::min(ownColor.red, e.color.red),
                          std::min(ownColor.green, e.color.green), std::min(ownColor.blue, e.color.blue));
    out.half = (e.size + size) * 0.5f;
    out.turned = (e.spin + spin) * a + (e.angle + angle) + (e.spinAcceleration + spinAcceleration) * h;
    const float factor = e.accelerationFactor + accelerationFactor;
    const Vector3 position = (e.offset + offset) + (e.velocity + velocity) * a +
                             (e.acceleration + acceleration) * (factor * h) + spawnPoint;
    out.x = position.x;
    out.y = position.y;
    out.z = position.z;
    out.depth = Dot(position - frame.origin, frame.forward);
    return out;
}

// The camera-facing quad (positions and colour) of the particle's frame.
PARTICLE_INLINE void WriteQuadCorners(const ParticleFrame& p, const BillboardFrame& frame,
                                      const BillboardAxis& axis, EmitterVertex* quad)
{
    const Vector3 position(p.x, p.y, p.z);
    const Matrix4 rotation = axis.Rotation(p.turned);
    for (int corner = 0; corner < 4; ++corner)
    {
        const Vector3 placed = position + TransformPoint(frame.corners[corner] * p.half, rotation);
        EmitterVertex& vertex = quad[corner];
        vertex.x = placed.x;
        vertex.y = placed.y;
        vertex.z = placed.z;
        vertex.color = p.color;
    }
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
    EmitterParticle& p = particle;
    p.age += dt;
    const ParticleFrame values =
        ComputeParticleFrame(p.age, p.offset, p.velocity, p.acceleration, p.spawnPoint, p.angle, p.spin,
                             p.spinAcceleration, p.size, p.accelerationFactor, p.color, emitterValues, frame);
    WriteQuadCorners(values, frame, axis, p.vertices);
    p.depthKey = values.depth;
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
    // At most one of the writers draws: its draws, in draw order, come
    // before the pass as they came before its writes.
    for (const cParticleModifier* modifier : particleWriters)
    {
        modifier->DrawParticleBlends(particles);
    }
    const BillboardAxis axis(frame.forward);
    dead.clear();
    // Values no writer touches stay at their reset from the frame before.
    uint32_t written = 0;
    for (const cParticleModifier* modifier : particleWriters)
    {
        written |= modifier->ParticleColumns();
    }
    const uint32_t reset = written | particles.DirtyFrameColumns();
    constexpr uint32_t kRareColumns = 7u << kColumnOffsetX | 7u << kColumnAccelerationX | 1u << kColumnAngle |
                                      1u << kColumnSpinAcceleration | 1u << kColumnAccelerationFactor;
    const bool rare = (written & kRareColumns) != 0;
    const size_t slots = particles.size();
    for (size_t start = 0; start < slots; start += kStepBlock)
    {
        const size_t count = std::min(kStepBlock, slots - start);
        particles.ResetFrameValues(start, count, reset);
        particles.ComputeNormalisedAges(start, count);
        for (const cParticleModifier* modifier : particleWriters)
        {
            modifier->ApplyToParticles(particles, start, count);
        }
        if (rare)
        {
            StepSlots<true>(start, count, frame, axis, dt);
        }
        else
        {
            StepSlots<false>(start, count, frame, axis, dt);
        }
    }
    particles.SetDirtyFrameColumns(written);
    particles.RemoveSlots(dead);
}

void cParticleEmitter::UpdateParticlesByModifier(const BillboardFrame& frame, float dt)
{
    const BillboardAxis axis(frame.forward);
    particles.ResetFrameValues(0, particles.size());
    for (const std::unique_ptr<cParticleModifier>& modifier : definition->emitterModifiers)
    {
        modifier->Apply(*this);
    }
    for (const std::unique_ptr<cParticleModifier>& modifier : definition->particleModifiers)
    {
        modifier->Apply(*this);
    }
    particles.SetDirtyFrameColumns(kAllFrameColumns);
    dead.clear();
    for (size_t start = 0; start < particles.size(); start += kStepBlock)
    {
        StepSlots<true>(start, std::min(kStepBlock, particles.size() - start), frame, axis, dt);
    }
    particles.RemoveSlots(dead);
}

template <bool Rare>
void cParticleEmitter::StepSlots(size_t first, size_t count, const BillboardFrame& frame,
                                 const BillboardAxis& axis, float dt)
{
    // Copies the quads' stores cannot alias, so they stay in registers.
    const BillboardFrame camera = frame;
    const BillboardAxis turn = axis;
    const EmitterParticle e = channelValues;
    cEmitterParticles& s = particles;
    const float* offsetX = s.Column(kColumnOffsetX);
    const float* offsetY = s.Column(kColumnOffsetY);
    const float* offsetZ = s.Column(kColumnOffsetZ);
    const float* velocityX = s.Column(kColumnVelocityX);
    const float* velocityY = s.Column(kColumnVelocityY);
    const float* velocityZ = s.Column(kColumnVelocityZ);
    const float* accelerationX = s.Column(kColumnAccelerationX);
    const float* accelerationY = s.Column(kColumnAccelerationY);
    const float* accelerationZ = s.Column(kColumnAccelerationZ);
    const float* spawnX = s.Column(kColumnSpawnX);
    const float* spawnY = s.Column(kColumnSpawnY);
    const float* spawnZ = s.Column(kColumnSpawnZ);
    const float* angle = s.Column(kColumnAngle);
    const float* spin = s.Column(kColumnSpin);
    const float* spinAcceleration = s.Column(kColumnSpinAcceleration);
    const float* size = s.Column(kColumnSize);
    const float* accelerationFactor = s.Column(kColumnAccelerationFactor);
    const float* red = s.Column(kColumnRed);
    const float* green = s.Column(kColumnGreen);
    const float* blue = s.Column(kColumnBlue);
    const float* alpha = s.Column(kColumnAlpha);
    const float* life = s.Column(kColumnLife);
    float* age = s.Column(kColumnAge);
    float* depth = s.Column(kColumnDepth);
    // First the arithmetic of every particle of the block, which the
    // compiler runs several particles at a time (it writes only these local
    // arrays, so no store may alias a column it reads), then the quads, one
    // sine and cosine per particle.
    float ages[kStepBlock];
    float depths[kStepBlock];
    uint32_t colors[kStepBlock];
    float halves[kStepBlock];
    float turns[kStepBlock];
    float centreX[kStepBlock];
    float centreY[kStepBlock];
    float centreZ[kStepBlock];
    for (size_t j = 0; j < count; ++j)
    {
        const size_t i = first + j;
        const float a = age[i] + dt;
        ages[j] = a;
        // Without Rare the same zeros the arrays hold, so the same bits.
        const Vector3 offset = Rare ? Vector3(offsetX[i], offsetY[i], offsetZ[i]) : Vector3();
        const Vector3 acceleration =
            Rare ? Vector3(accelerationX[i], accelerationY[i], accelerationZ[i]) : Vector3();
        const ParticleFrame values = ComputeParticleFrame(
            a, offset, Vector3(velocityX[i], velocityY[i], velocityZ[i]), acceleration,
            Vector3(spawnX[i], spawnY[i], spawnZ[i]), Rare ? angle[i] : 0.0f, spin[i],
            Rare ? spinAcceleration[i] : 0.0f, size[i], Rare ? accelerationFactor[i] : 0.0f,
            ParticleColor{red[i], green[i], blue[i], alpha[i]}, e, camera);
        colors[j] = values.color;
        halves[j] = values.half;
        turns[j] = values.turned;
        centreX[j] = values.x;
        centreY[j] = values.y;
        centreZ[j] = values.z;
        depths[j] = values.depth;
    }
    std::copy_n(ages, count, age + first);
    std::copy_n(depths, count, depth + first);
    EmitterVertex* const quads = s.Quad(first);
    for (size_t j = 0; j < count; ++j)
    {
        const ParticleFrame values{colors[j], halves[j], turns[j], centreX[j], centreY[j], centreZ[j], 0.0f};
        WriteQuadCorners(values, camera, turn, quads + j * 4);
    }
    for (size_t j = 0; j < count; ++j)
    {
        if (!(life[first + j] > ages[j]))
        {
            dead.push_back(static_cast<uint32_t>(first + j));
        }
    }
}

void cParticleEmitter::SortByDepth()
{
    // The draw order itself, by the slots' keys: the same comparisons as
    // sorting the particles themselves in draw order, so the order (also
    // among equal keys) is the same.
    std::vector<uint32_t>& order = particles.DrawOrder();
    const float* depth = particles.Column(kColumnDepth);
    std::sort(order.begin(), order.end(), [depth](uint32_t a, uint32_t b) { return depth[a] < depth[b]; });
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
    particles.WidenRandom(count);
    const size_t first = particles.AddSlots(static_cast<size_t>(n), channelValues.life);
    float* spawnX = particles.Column(kColumnSpawnX);
    float* spawnY = particles.Column(kColumnSpawnY);
    float* spawnZ = particles.Column(kColumnSpawnZ);
    // A spawn's box coordinates (z, y, x, the flat axes skipped) and its
    // random values in one draw: the numbers drawing them one by one gave.
    const bool box = spawnMode == kSpawnInBox;
    const int32_t boxDraws = box ? (high.z > low.z) + (high.y > low.y) + (high.x > low.x) : 0;
    float drawn[3 + kStoredRandomValues];
    for (size_t slot = first; slot < first + static_cast<size_t>(n); ++slot)
    {
        RandomUnits(drawn, boxDraws + count);
        Vector3 spawnAt = point;
        if (box)
        {
            const float* next = drawn;
            spawnAt.z = BoxCoordinate(low.z, high.z, next);
            spawnAt.y = BoxCoordinate(low.y, high.y, next);
            spawnAt.x = BoxCoordinate(low.x, high.x, next);
        }
        spawnX[slot] = spawnAt.x;
        spawnY[slot] = spawnAt.y;
        spawnZ[slot] = spawnAt.z;
        for (int32_t value = 0; value < count; ++value)
        {
            particles.RandomColumn(value)[slot] = drawn[boxDraws + value];
        }
        for (int32_t channel = 0; channel < kParticleChannelCount; ++channel)
        {
            const size_t alternatives = definition != nullptr ? definition->channelLists[channel].size() : 0;
            if (alternatives > 0)
            {
                particles.MakeChoiceColumn(channel)[slot] =
                    static_cast<int32_t>(static_cast<size_t>(Random()) % alternatives);
            }
        }
    }
}
