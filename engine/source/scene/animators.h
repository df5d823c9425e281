#pragma once

// The two animation forwarders every scene object owns: one for the model
// animations of its graphic node, one for its motion clips. The players
// behind them arrive with the model node and the motion player; until then
// an animator holds nothing and the update walk skips it.

class cGameObject;

// What the update walk needs of a motion player.
class cMotionPlayer
{
public:
    virtual ~cMotionPlayer() = default;
    virtual bool IsPlaying() const = 0;
    virtual void Update(float dt) = 0;
};

class cModelAnimator
{
public:
    explicit cModelAnimator(cGameObject* animatorOwner) : owner(animatorOwner) {}
    virtual ~cModelAnimator() = default;
    cModelAnimator(const cModelAnimator&) = delete;
    cModelAnimator& operator=(const cModelAnimator&) = delete;

    cGameObject* owner;
};

class cMotionAnimator
{
public:
    explicit cMotionAnimator(cGameObject* animatorOwner) : owner(animatorOwner) {}
    virtual ~cMotionAnimator() { delete player; }
    cMotionAnimator(const cMotionAnimator&) = delete;
    cMotionAnimator& operator=(const cMotionAnimator&) = delete;

    bool IsPlaying() const { return player != nullptr && player->IsPlaying(); }

    cGameObject* owner;
    // Owned; null while the object has no motion.
    cMotionPlayer* player = nullptr;
};
