/*
 * Runs bursts of billboard particles over a timed sequence. Play loads a sequence's length and
 * loop flag, and each Update then advances the timers, emits a burst if one is due, steps the
 * particles and sorts them. Stepping writes finished world-space corners into each particle, so
 * DrawBatch only gathers pointers to them. The owner has to set world before Update, since bursts
 * read it, and each particle keeps a raw pointer to the shared definition.
 */
#include "engine/source/particles/psystem/particle_system_instance.h"

#include <algorithm>
#include <cmath>

#include "engine/source/directx/device/device_block.h"
#include "engine/source/directx/device/directx_graphics.h"
#include "engine/source/directx/device/view_camera.h"
#include "engine/source/directx/geometry/geometry.h"
#include "engine/source/directx/geometry/model_data.h"
#include "engine/source/math/packed_color.h"
#include "engine/source/math/random.h"
#include "engine/source/particles/batch/quad_batch.h"
#include "engine/source/particles/emitter/particle_emitter.h"

namespace
{

constexpr float kNoSpin = 0.00001f;
constexpr float kPi = 3.1415927f;

float Signed()
{
    return 2.0f * RandomUnit() - 1.0f;
}

// The variation is relative: value 2 with variation 0.25 runs from 1.5 at u = -1 to 2.5 at u = 1.
float Varied(const ParticleRange& range, float u)
{
    return range.value * (1.0f + range.variation * u);
}

Vector3 Normalised(Vector3 v)
{
    v.Normalize();
    return v;
}

bool InClosed(float value, float low, float high)
{
    return low <= value && value <= high;
}

} // namespace

Particle::Particle()
{
    for (int corner = 0; corner < 4; ++corner)
    {
        vertices[corner].u = kBillboardCornerU[corner];
        vertices[corner].v = kBillboardCornerV[corner];
    }
}

void Particle::Init(const ParticleSystemDef* def, const Matrix4& worldMatrix, const Vector3& delta)
{
    definition = def;
    orientation = worldMatrix;
    // Step transforms each displacement by this matrix, so a translation left in it would be added
    // every frame. birthPosition carries it instead.
    orientation._41 = 0.0f;
    orientation._42 = 0.0f;
    orientation._43 = 0.0f;
    birthPosition = GetTranslationOf(worldMatrix);
    for (int corner = 0; corner < 4; ++corner)
    {
        vertices[corner].color = 0xFFFFFFFF;
        vertices[corner].u = kBillboardCornerU[corner];
        vertices[corner].v = kBillboardCornerV[corner];
    }
    color = 0xFFFFFFFF;
    currentKey = 0;
    previousKey = 0;
    age = 0.0f;

    // Drawn into locals one by one, which fixes the order in which the random numbers are used.
    const float u1 = Signed();
    const float u2 = Signed();
    const float u3 = Signed();
    const float u4 = Signed();
    life = Varied(def->life, u1);
    angle = Varied(def->startAngle, u3);
    // The rotation range is the time of half a turn: a period of 2 gives about 1.57 radians per
    // second, and a negative one turns the other way. Near zero the division would blow up, so the
    // particle does not spin.
    const float period = Varied(def->rotation, u4) * def->spinFactor;
    spin = std::fabs(period) < kNoSpin ? 0.0f : kPi / period;

    const float a = def->polarAngle.centre + def->polarAngle.halfWidth * Signed();
    const float b = def->azimuth.centre + def->azimuth.halfWidth * Signed();
    // The polar angle is measured from the y axis, so a = 0 points straight up.
    Vector3 direction(std::sin(a) * std::cos(b), std::cos(a), std::sin(a) * std::sin(b));
    if (delta == Vector3())
    {
        // An emitter that has not moved sends its particles upwards, never down.
        direction.y = std::fabs(std::cos(a));
    }
    else
    {
        // The sum of two unit vectors is not normalised again, so its length of 0 to 2 also scales
        // the velocity: a particle thrown along the movement gets twice the speed.
        direction = Normalised(delta) + Normalised(direction);
    }
    const float u7 = Signed();
    const float u8 = Signed();
    size = Varied(def->size, u7);
    speed = def->speed.value * 10.0f * (1.0f + def->speed.variation * u8);
    velocity = direction * speed;
    // Spreads the births both ways along one emission period of horizontal travel and along the
    // emitter's own movement, so that successive bursts do not form separate clumps.
    offset =
        Vector3(velocity.x * def->emissionPeriod, 0.0f, velocity.z * def->emissionPeriod) * u2 + delta * u2;
}

float Particle::GetFade() const
{
    const float fadeIn = definition->fadeInTime;
    const float fadeOut = definition->fadeOutTime;
    // The strict comparison keeps a zero fade-in time from ever being divided by. Where the two
    // phases overlap, the fade-in wins.
    if (age < fadeIn)
    {
        return Clamp(age / fadeIn, 0.0f, 1.0f);
    }
    if (age > life - fadeOut)
    {
        // With life 2 and a fade-out of 0.5, age 1.75 gives 0.25 / 0.5 = 0.5.
        return Clamp((life - age) / fadeOut, 0.0f, 1.0f);
    }
    return 1.0f;
}

bool Particle::Step(float dt, const BillboardFrame& frame)
{
    const ParticleSystemDef& def = *definition;
    // Taken before the age advances, so a particle with a fade-in is first shown at size zero.
    const float half = GetFade() * size * 0.5f;
    age += dt;
    // Acceleration grows with the particle's own speed: speed 30 and dt 0.02 add 6 times the
    // definition's vector. The offset below uses the velocity already updated.
    velocity += def.acceleration * (speed * dt * 10.0f);
    offset += TransformPoint(velocity * dt, orientation);
    angle += spin * dt;

    Matrix4 rotation;
    // Turning about the camera's forward axis keeps the quad facing the camera.
    rotation.SetRotationAxis(frame.forward, angle);
    const Vector3 centre = birthPosition + offset;
    for (int corner = 0; corner < 4; ++corner)
    {
        const Vector3 placed = centre + TransformPoint(frame.corners[corner] * half, rotation);
        vertices[corner].x = placed.x;
        vertices[corner].y = placed.y;
        vertices[corner].z = placed.z;
    }

    const std::vector<ParticleColorKey>& keys = def.colorKeys;
    if (!keys.empty())
    {
        const float t = def.life.value > life ? age / (def.life.value + def.life.variation) : age / life;
        // Resumes where the last frame stopped, so the keys must be in ascending time order. A
        // long frame may pass several keys, and previousKey still ends up just before currentKey.
        while (currentKey < keys.size() && keys[currentKey].time < t)
        {
            previousKey = currentKey;
            ++currentKey;
        }
        ParticleColorKey shown;
        if (currentKey >= keys.size())
        {
            // Past the end, previousKey is the last key and its colour is held.
            shown = keys[previousKey];
        }
        else if (currentKey == previousKey || keys[currentKey].time == keys[previousKey].time)
        {
            // Before the first key there is nothing to blend from, and two keys at the same time
            // would divide by zero.
            shown = keys[currentKey];
        }
        else
        {
            const ParticleColorKey& from = keys[previousKey];
            const ParticleColorKey& to = keys[currentKey];
            // Between keys at 0.2 and 0.6, t = 0.3 gives 1 - 0.3 / 0.4 = 0.25.
            const float f = 1.0f - (to.time - t) / (to.time - from.time);
            shown.red = from.red + f * (to.red - from.red);
            shown.green = from.green + f * (to.green - from.green);
            shown.blue = from.blue + f * (to.blue - from.blue);
            shown.alpha = from.alpha + f * (to.alpha - from.alpha);
        }
        color = PackColor(shown.alpha, shown.red, shown.green, shown.blue);
    }
    for (EmitterVertex& vertex : vertices)
    {
        vertex.color = color;
    }
    return life > age;
}

cParticleSystemInstance::cParticleSystemInstance(const ParticleSystemDef* def)
    : definition(def), vertexBuffer(kParticleVertexFormat, nullptr, 0)
{
    vertexBuffer.SetDynamic(true);
    if (definition == nullptr)
    {
        return;
    }
    for (const ParticleSequence& sequence : definition->sequences)
    {
        // If two sequences share a name, the later one replaces the earlier.
        sequences[sequence.name] = Sequence{sequence.duration, sequence.loop};
    }
    // Only a sizing hint: the buffer grows on demand.
    const float expected = (definition->life.value + definition->life.variation) *
                           static_cast<float>(definition->burstCount) / definition->emissionPeriod;
    // Life 2 + 0.5, bursts of 10 and a period of 0.5 give 50 particles, thus 200 vertices. A zero
    // period gives infinity, cut to kMaxBatchQuads, or NaN, which fails the comparison and
    // reserves nothing.
    const uint32_t peak =
        expected >= 1.0f ? static_cast<uint32_t>(std::min(expected, static_cast<float>(kMaxBatchQuads))) : 0;
    if (peak != 0)
    {
        vertexBuffer.Reserve(4 * peak);
        particles.reserve(peak);
    }
    texture.Set(definition->textureName.c_str());
}

cParticleSystemInstance::~cParticleSystemInstance()
{
    particles.clear();
    texture.Release();
    sequences.clear();
}

void cParticleSystemInstance::Play(const std::string& sequenceName)
{
    const auto found = sequences.find(sequenceName);
    if (found == sequences.end())
    {
        return;
    }
    active = true;
    // The first burst therefore waits for a full emission period.
    burstTimer = 0.0f;
    loop = found->second.loop;
    sequenceDuration = found->second.duration;
    remaining = found->second.duration;
    clock = 0.0f;
}

void cParticleSystemInstance::StopLooping()
{
    // A one-shot sequence keeps its countdown, so repeated calls do not prolong it.
    if (loop)
    {
        loop = false;
        remaining = sequenceDuration;
    }
}

void cParticleSystemInstance::Update(float dt)
{
    if (definition == nullptr || !active)
    {
        return;
    }
    const ParticleSystemDef& def = *definition;
    clock += dt;
    if (!loop)
    {
        remaining -= dt;
        if (remaining < 0.0f)
        {
            // Particles still alive when the sequence runs out vanish at once.
            particles.clear();
            active = false;
        }
    }
    // The second test keeps fmod from being given a zero divisor, which would make the clock NaN.
    if (clock > sequenceDuration && sequenceDuration > 0.0f)
    {
        clock = std::fmod(clock, sequenceDuration);
    }
    burstTimer += dt;
    // A one-shot sequence stops emitting while a nominal life still fits: with 5 seconds and life
    // 2, no burst starts in the last 2 seconds.
    const bool due = burstTimer >= def.emissionPeriod && (loop || remaining - def.life.value > 0.0f);
    const float windowStart = def.emissionWindowStart;
    const float windowEnd = def.emissionWindowStart + def.emissionWindowLength;
    const float since = clock - burstTimer;
    // True if the time since the last burst overlaps the window at all, not just if the clock is
    // inside it. With a window of 1.0 to 1.1, an interval from 0.8 to 1.3 still bursts because 1.0
    // lies in it.
    const bool inWindow = InClosed(windowStart, since, clock) || InClosed(windowEnd, since, clock) ||
                          InClosed(clock, windowStart, windowEnd);
    if (due && inWindow)
    {
        // Reset rather than reduced by the period, so an Update emits at most one burst however
        // long the frame was.
        burstTimer = 0.0f;
        Burst();
    }
    const BillboardFrame frame = ComputeBillboardAxes(CurrentViewMatrix());
    // The predicate also advances the particle, which works because remove_if calls it exactly
    // once per element. New particles are stepped here too, which gives them their corner
    // positions before they are drawn.
    const auto dead = std::remove_if(particles.begin(), particles.end(),
                                     [&](const std::unique_ptr<Particle>& p) { return !p->Step(dt, frame); });
    particles.erase(dead, particles.end());
    // This is the drawing order: lowest world z of the first corner first. It has to follow the
    // stepping, which writes that value.
    std::sort(particles.begin(), particles.end(),
              [](const std::unique_ptr<Particle>& a, const std::unique_ptr<Particle>& b)
              { return a->vertices[0].z < b->vertices[0].z; });
}

void cParticleSystemInstance::Burst()
{
    const int32_t count = definition->burstCount;
    // A negative count would turn into a huge size in the reserve below.
    if (count <= 0)
    {
        return;
    }
    particles.reserve(particles.size() + static_cast<size_t>(count));
    cModelData* model = target != nullptr ? target->GetModelData() : nullptr;
    if (model == nullptr)
    {
        if (!previousValid)
        {
            // The first burst after a play measures no movement, so Init takes its upward branch.
            previousWorld = world;
            previousValid = true;
        }
        const Vector3 delta = GetTranslationOf(world) - GetTranslationOf(previousWorld);
        for (int32_t i = 0; i < count; ++i)
        {
            auto particle = std::make_unique<Particle>();
            particle->Init(definition, world, delta);
            particles.push_back(std::move(particle));
        }
        previousWorld = world;
        return;
    }
    const Vector3 size = model->bounds.GetSize();
    // Half the diagonal of the bounds in x and y: a size of 6 by 8 gives 5.
    const float radius = 0.5f * std::sqrt(size.x * size.x + size.y * size.y);
    for (int32_t i = 0; i < count; ++i)
    {
        const Vector3 d = Normalised(Vector3(RandomFloat(-1.0f, 1.0f), RandomFloat(-1.0f, 1.0f), 0.0f));
        Vector3 hit;
        Vector3 offset;
        // The ray runs from that circle through the model's origin in the z = 0 plane. A hit
        // places the particle at a random distance between the origin and the outline, a miss at
        // the origin itself.
        if (target->IntersectRay(GeometryRay{d * radius, -d * radius}, hit))
        {
            offset = d * RandomFloat(0.0f, hit.Length());
        }
        Matrix4 at;
        // Only the position is passed on, so the owner's rotation does not turn the directions of
        // these particles.
        at.SetTranslation(GetTranslationOf(world) + offset);
        auto particle = std::make_unique<Particle>();
        particle->Init(definition, at, Vector3());
        particles.push_back(std::move(particle));
    }
}

void cParticleSystemInstance::DrawBatch()
{
    cResourceITexture* held = texture.Get();
    if (cDirectXGraphics::IsAlive())
    {
        // The corners are already in world space, so the world transform must be the identity.
        cDirectXGraphics::Instance()->SetWorldTransform(Matrix4());
    }
    quads.clear();
    for (const std::unique_ptr<Particle>& particle : particles)
    {
        // Points into the particle, so the list is rebuilt on every draw and is stale once
        // particles are removed.
        quads.push_back(particle->vertices);
    }
    DrawQuadBatches(vertexBuffer, quads, held != nullptr ? held->GetTexture() : nullptr, nullptr);
}
