#pragma once

// The runtime of a "psys" particle system: bursts of particles during a
// named sequence, moved under gravity, spun, coloured from the definition's
// colour keys, shrunk at the start and end of their life and drawn as one
// batch of camera-facing quads.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/source/directx/device/vertex_buffer.h"
#include "engine/source/directx/particles/particle_system_def.h"
#include "engine/source/directx/texture/texture_resources.h"
#include "engine/source/math/matrix4.h"
#include "engine/source/math/vector3.h"
#include "engine/source/particles/emitter/emitter_particle.h"

class cGeometry;
struct BillboardFrame;

struct Particle
{
    const ParticleSystemDef* definition = nullptr;
    // The emitter's world matrix at birth without its translation.
    Matrix4 orientation;
    Vector3 birthPosition;
    // Displacement from the birth position.
    Vector3 offset;
    // In the emitter's frame.
    Vector3 velocity;
    EmitterVertex vertices[4];
    uint32_t color = 0xFFFFFFFF;
    // Positions in the definition's colour keys.
    size_t currentKey = 0;
    size_t previousKey = 0;
    float angle = 0.0f;
    float spin = 0.0f;
    float speed = 0.0f;
    float size = 0.0f;
    float age = 0.0f;
    float life = 0.0f;

    Particle();

    // A new particle of the definition at the world matrix; delta is how far
    // the emitter moved since the last burst.
    void Init(const ParticleSystemDef* def, const Matrix4& world, const Vector3& delta);
    // One frame facing the camera frame; false when the particle dies.
    bool Step(float dt, const BillboardFrame& frame);
    // Size factor 0..1 of the fade-in and fade-out phases.
    float GetFade() const;
};

class cParticleSystemInstance
{
public:
    // Idle until played. The definition must outlive the instance.
    explicit cParticleSystemInstance(const ParticleSystemDef* def);
    cParticleSystemInstance(const cParticleSystemInstance&) = delete;
    cParticleSystemInstance& operator=(const cParticleSystemInstance&) = delete;
    virtual ~cParticleSystemInstance();

    // Starts the named sequence; an unknown name changes nothing. Live
    // particles stay.
    void Play(const std::string& sequenceName);
    void Update(float dt);
    void DrawBatch();

    // A looping instance stops looping and plays one more full sequence.
    void StopLooping();

    struct Sequence
    {
        float duration = 0.0f;
        bool loop = false;
    };

    std::vector<std::unique_ptr<Particle>> particles;
    // Bursts are spread over this geometry's outline when it is set.
    cGeometry* target = nullptr;
    // Seconds left of a one-shot sequence.
    float remaining = 0.0f;
    // Seconds since Play, wrapped by the sequence duration.
    float clock = 0.0f;
    float burstTimer = 0.0f;
    float sequenceDuration = 0.0f;
    std::map<std::string, Sequence> sequences;
    bool active = false;
    bool loop = false;
    TextureHandle texture;
    const ParticleSystemDef* definition = nullptr;
    Matrix4 world;
    Matrix4 previousWorld;
    // Cleared before each play, so the first burst does not see the
    // movement since the last one.
    bool previousValid = false;
    cVertexBuffer vertexBuffer;

private:
    void Burst();

    std::vector<const EmitterVertex*> quads;
};
