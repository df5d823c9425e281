#pragma once

// Plays named clips of a motion onto an object's local matrix and own
// colour, relative to the pose the object had when the motion was attached
// (its rest pose). A clip is a window [first, last] of the motion's timeline
// (key-time seconds) played over `length` seconds, once or looping.
//
// Per pose, with f the position between the two keys that enclose the key
// time: the rotation is the slerp of the keys' rotations; the scale keys are
// added to the rest scale; the translation keys are an offset in the rest
// frame (local = rotation x scale, translated, then x rest); colour keys
// replace the own colour. A track that ends before the key pair leaves its
// component alone, and without a rotation, scale or translation key the
// local matrix is not touched.

#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/source/math/matrix4.h"
#include "engine/source/motion/motion_resource.h"
#include "engine/source/resource/scene/scene_node.h"

// What the player moves: the owner's local matrix and own colour. Setting
// either marks it changed for the world pass.
class cMotionTarget
{
public:
    virtual ~cMotionTarget() = default;
    virtual Matrix4 GetLocalMatrix() const = 0;
    virtual void SetLocalMatrix(const Matrix4& local) = 0;
    // Red, green, blue, alpha.
    virtual void SetOwnColor(const std::array<float, 4>& color) = 0;
};

struct MotionClip
{
    float first = 0.0f;
    float last = 0.0f;
    float length = 0.0f;
    bool loop = false;
};

class cMotionPlayer
{
public:
    // Takes the target's local matrix as the rest pose. The target must
    // outlive the player; the handle may be empty.
    cMotionPlayer(cMotionTarget* owner, const MotionResourceHandle& motionHandle);
    virtual ~cMotionPlayer();
    cMotionPlayer(const cMotionPlayer&) = delete;
    cMotionPlayer& operator=(const cMotionPlayer&) = delete;

    // Creates or overwrites each clip by name (the target is not used).
    void AddClips(const std::vector<MotionClipDesc>& descriptions);
    // Starts the clip at 0; nothing for an unknown clip or without a motion,
    // and a looping clip that is already playing is not restarted.
    void Play(const std::string& clipName);
    void Stop();
    // Plays on from where the clip stopped, when there is a current clip.
    void Resume();
    // Moves to the time (cut to the clip) and shows its pose, also while
    // stopped.
    void SetTime(float seconds);
    void Update(float dt);
    void SetLength(const std::string& clipName, float seconds);
    // 0 for an unknown clip.
    float GetLength(const std::string& clipName) const;
    // Scale from the row lengths, rotation from the normalised rows (the
    // identity when a row is 0), translation from row 4.
    void SetRestPose(const Matrix4& matrix);

    bool IsPlaying() const { return playing; }

    float GetTime() const { return time; }

    const std::string& GetCurrentName() const { return currentName; }

    // The current clip, null when there is none.
    const MotionClip* GetCurrent() const { return current; }

private:
    const std::vector<float>* Times() const;
    float KeyTime(const std::vector<float>& times) const;
    void ApplyPose();

    std::map<std::string, MotionClip> clips;
    MotionResourceHandle motion;
    cMotionTarget* target;
    Matrix4 rest;
    std::array<float, 3> restScale{1.0f, 1.0f, 1.0f};
    MotionClip* current = nullptr;
    std::string currentName;
    size_t windowFirst = 0;
    size_t windowLast = 0;
    size_t keyIndex = 0;
    size_t nextKeyIndex = 0;
    bool playing = false;
    float time = 0.0f;
};
