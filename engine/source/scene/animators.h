#pragma once

// The two animation forwarders every scene object owns: one for the model
// animations of its graphic node, one for its motion clips. Each call goes
// to the object's own node or player first, then to the children's
// animators. Code that starts a named animation starts it on both, so a
// name works whether the model or the scene's motion clips define it.

#include <array>
#include <string>
#include <vector>

#include "engine/source/math/matrix4.h"
#include "engine/source/motion/motion_player.h"
#include "engine/source/scene/object_core.h"

class cGameObject;

class cModelAnimator
{
public:
    explicit cModelAnimator(cGameObject* animatorOwner) : owner(animatorOwner) {}
    virtual ~cModelAnimator() = default;
    cModelAnimator(const cModelAnimator&) = delete;
    cModelAnimator& operator=(const cModelAnimator&) = delete;

    void Play(const std::string& clipName);
    void SetMode(const std::string& clipName, int value);
    void SetSpeed(const std::string& clipName, float seconds);
    void Pause();
    void Resume();
    void PauseIfCurrent(const std::string& clipName);
    void ResumeIfCurrent(const std::string& clipName);
    void SetPosition(float fraction);
    void SetPositionIfCurrent(const std::string& clipName, float fraction);
    // Hidden children (own flag) are not asked.
    bool IsPlaying(const std::string& clipName) const;
    bool IsAnyPlaying() const;
    // Maxima over the whole subtree, hidden children included.
    float GetMaxLength() const;
    float GetMaxLengthOf(const std::string& clipName) const;
    float GetMaxTime() const;
    const std::string& GetCurrent() const;

    cGameObject* owner;
    const std::string emptyName;

private:
    template <class Call>
    void ForEachNode(const Call& call);
};

class cMotionAnimator : public cMotionTarget
{
public:
    // The player pointer lives in the owner's core, where the update walk reads it.
    cMotionAnimator(cGameObject* animatorOwner, ObjectCore& ownerCore)
        : owner(animatorOwner), player(ownerCore)
    {
    }
    ~cMotionAnimator() override;
    cMotionAnimator(const cMotionAnimator&) = delete;
    cMotionAnimator& operator=(const cMotionAnimator&) = delete;

    // A new player for the motion resource of that name (none when there is
    // no such resource: the player then plays nothing), its rest pose the
    // owner's local matrix now. Not passed on.
    void SetMotion(const std::string& motionName);
    void Play(const std::string& clipName);
    void Stop();
    void Resume();
    void SetLength(const std::string& clipName, float seconds);
    void StopIfCurrent(const std::string& clipName);
    void ResumeIfCurrent(const std::string& clipName);
    void SetTimeIfCurrent(const std::string& clipName, float seconds);
    void ResetRestPose(bool recursive);
    bool IsPlaying(const std::string& clipName) const;
    bool IsAnyPlaying() const;
    float GetMaxLength() const;
    float GetMaxLengthOf(const std::string& clipName) const;
    float GetMaxTime() const;
    std::string GetCurrentName() const;

    // The owner's own player only: what the update walk asks.
    bool IsOwnPlayerPlaying() const { return player != nullptr && player->IsPlaying(); }

    // The player's view of the owner.
    Matrix4 GetLocalMatrix() const override;
    void SetLocalMatrix(const Matrix4& local) override;
    void SetOwnColor(const std::array<float, 4>& color) override;

    cGameObject* owner;
    // Owned; null while the object has no motion.
    cWalkField<&ObjectCore::motionPlayer> player;

private:
    template <class Call>
    void ForEachPlayer(const Call& call);
};
