/*
 * Gives a geometry one interface to drive its animation, whatever kind the model contains. Each
 * derived class owns a player that holds clip state and overrides; the controller checks requests
 * against the model data and carries the player's results to the geometry. Play and Update move
 * the state on, ApplyToShader runs at draw time, and the getters report on the player. The
 * geometry asks NeedsOwnVertexBuffer right after creation, so the answer must be settled in the
 * constructor.
 */
#pragma once

// The animation controller a geometry gets from its model's content: sprite
// frames move the texture offset, morph keys rewrite vertex components,
// skeletal clips blend bones and skin the vertices (on the CPU, through
// hardware vertex blending, or as "g_Bones" matrices for the effect).

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/source/directx/model/animation.h"
#include "engine/source/math/matrix4.h"

class cGeometry;
class cGeometryEffect;
class cModelData;

class cAnimController
{
public:
    explicit cAnimController(cGeometry* animated) : geometry(animated) {}
    // A controller is tied to one geometry, so copying is ruled out and Clone builds a new one for
    // another geometry.
    cAnimController(const cAnimController&) = delete;
    cAnimController& operator=(const cAnimController&) = delete;

    // True makes the geometry build a private, dynamic copy of the vertices, so that animation
    // does not write into the buffer shared through the model.
    virtual bool NeedsOwnVertexBuffer() const = 0;
    virtual bool IsFrameAnimation() const = 0;
    virtual bool IsLooped() const = 0;
    virtual bool IsLayerPlaying(int layer) const;
    virtual float GetLayerLength(int layer) const;
    virtual Matrix4 GetBoneMatrix(const std::string& name) const;
    virtual ~cAnimController() = default;
    virtual void Seek(float time);
    virtual void Update(float step) = 0;
    virtual void Play(int layer, const PlayRequest& request) = 0;
    virtual void SetClipLoop(const std::string& name, bool loop);
    virtual void SetLoop(bool loop);
    virtual void Reserved() {}
    virtual void Resume();
    virtual void Stop(int layer);
    virtual void SetClipDuration(const std::string& name, float seconds);
    virtual void ApplyToShader(cGeometryEffect* effect);
    // A new controller of the same model data for the geometry, fresh state.
    virtual cAnimController* Clone(cGeometry* target) const = 0;

    cGeometry* GetGeometry() const { return geometry; }
    // The base state the model node reads.
    virtual const std::string& GetCurrentName() const = 0;
    virtual bool IsPlaying() const = 0;
    virtual float GetTime() const = 0;
    virtual float GetDuration() const = 0;

protected:
    // The duration and loop overrides live in the player they apply to.
    virtual ClipOverrides& Overrides() = 0;

    // Not owned: the geometry owns the controller and deletes it before its own buffers and model
    // go.
    cGeometry* geometry;
};

// Moves texture coordinates only, so the model's shared vertices will do. Layer arguments are
// ignored, as there is a single player.
class cFrameAnimController : public cAnimController
{
public:
    cFrameAnimController(cGeometry* animated, const cModelData& data);

    bool NeedsOwnVertexBuffer() const override { return false; }
    bool IsFrameAnimation() const override { return true; }
    bool IsLooped() const override { return player.IsLooped(); }
    void Seek(float time) override;
    void Update(float step) override;
    void Play(int layer, const PlayRequest& request) override;
    void SetLoop(bool loop) override;
    void Resume() override;
    void Stop(int layer) override;
    cAnimController* Clone(cGeometry* target) const override;
    const std::string& GetCurrentName() const override { return player.GetClipName(); }
    bool IsPlaying() const override { return player.IsPlaying(); }
    float GetTime() const override { return player.GetTime(); }
    float GetDuration() const override { return player.GetDuration(); }
    int GetFrame() const { return player.GetFrame(); }

protected:
    ClipOverrides& Overrides() override { return player.overrides; }

private:
    void ApplyFrame();

    // Not owned; the data must stay loaded for as long as the controller lives, since Play looks
    // clips up in it.
    const cModelData* model;
    cSpriteClipPlayer player;
};

// Blends on the CPU, so it needs an own vertex buffer, and that buffer must be the current one:
// while the geometry uses the shared vertices, writes are skipped.
class cMorphAnimController : public cAnimController
{
public:
    cMorphAnimController(cGeometry* animated, const cModelData& data);

    bool NeedsOwnVertexBuffer() const override { return true; }
    bool IsFrameAnimation() const override { return false; }
    bool IsLooped() const override { return player.IsLooped(); }
    void Seek(float time) override;
    void Update(float step) override;
    void Play(int layer, const PlayRequest& request) override;
    void SetClipLoop(const std::string& name, bool loop) override;
    void SetLoop(bool loop) override;
    void Resume() override;
    void Stop(int layer) override;
    cAnimController* Clone(cGeometry* target) const override;
    const std::string& GetCurrentName() const override { return clipName; }
    bool IsPlaying() const override { return player.IsPlaying(); }
    float GetTime() const override { return player.GetTime(); }
    float GetDuration() const override { return player.GetDuration(); }
    const cMorphClipPlayer& GetPlayer() const { return player; }

protected:
    ClipOverrides& Overrides() override { return player.overrides; }

private:
    // Writes the blended frames into the geometry's vertices.
    void WriteVertices();
    bool RefillLostVertices();

    const cModelData* model;
    cMorphClipPlayer player;
    // Lets Play recognise a repeated request and SetClipLoop tell whether a name is the current
    // clip. Stop does not clear it.
    std::string clipName;
};

// Plays clips on layers and picks the way of skinning in two steps: hardwareBlending is fixed at
// construction, while shaderSkinning can change with the effect passed at draw time.
class cSkeletalAnimController : public cAnimController
{
public:
    cSkeletalAnimController(cGeometry* animated, const cModelData& data);

    // Hardware blending: at least 4 blend matrices and a blend index of 80.
    static bool HasHardwareBlending();

    // Without hardware blending the CPU path needs a buffer to write to, even if an effect takes
    // over the skinning later.
    bool NeedsOwnVertexBuffer() const override { return !hardwareBlending; }
    bool IsFrameAnimation() const override { return false; }
    bool IsLooped() const override { return true; }
    bool IsLayerPlaying(int layer) const override;
    float GetLayerLength(int layer) const override;
    Matrix4 GetBoneMatrix(const std::string& name) const override;
    void Seek(float) override {}
    void Update(float step) override;
    void Play(int layer, const PlayRequest& request) override;
    void SetClipLoop(const std::string& name, bool loop) override;
    void SetLoop(bool) override {}
    void Resume() override {}
    void Stop(int layer) override;
    void ApplyToShader(cGeometryEffect* effect) override;
    cAnimController* Clone(cGeometry* target) const override;
    const std::string& GetCurrentName() const override { return clipName; }
    bool IsPlaying() const override { return player->IsPlaying(); }
    // Stays 0 whatever the layers do; per-layer state comes from IsLayerPlaying and
    // GetLayerLength.
    float GetTime() const override { return 0.0f; }
    float GetDuration() const override;
    const cSkeletonPlayer& GetPlayer() const { return *player; }

protected:
    ClipOverrides& Overrides() override { return player->overrides; }

private:
    void SkinOnCpu();

    const cModelData* model;
    std::unique_ptr<cSkeletonPlayer> player;
    std::string clipName;
    bool hardwareBlending = false;
    // Set by the first effect seen: the shader skins from then on.
    bool shaderSkinning = false;
    // Only compared by address, never dereferenced.
    const cGeometryEffect* lastEffect = nullptr;
    // The answer SetMatrixArray gave when lastEffect was first seen; false stops further uploads
    // to that effect.
    bool effectHasBones = false;
};

// The controller the model's content asks for, or null.
cAnimController* CreateAnimController(cGeometry* geometry, const cModelData& data);
