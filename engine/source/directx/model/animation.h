#pragma once

// The animation maths of the model controllers that need no device: the
// sprite-sheet frame player, the morph key player with its vertex write,
// and the skeletal tracks with their cross-fades, bone blending, skin
// matrices and skinning on the CPU. The controllers bind these to a
// geometry (texture offset, vertex buffers, shader matrices).
//
// Every player points into the model it was made from, which must outlive
// it.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/source/directx/model/model_file.h"

// Change flags a player reports for the geometry's vertex parts.
enum GeometryChangeFlags : uint8_t
{
    kChangePositions = 1,
    kChangeNormals = 2,
    kChangeTexCoords = 4,
};

// What every player keeps by clip name: duration and loop overrides.
struct ClipOverrides
{
    std::map<std::string, float> durations;
    std::map<std::string, bool> loops;
};

// Plays the sprite clips of a model by moving the texture offset.
class cSpriteClipPlayer
{
public:
    explicit cSpriteClipPlayer(const ModelFileData& model);

    // Unknown names change nothing.
    void Play(const std::string& name);
    void Seek(float time);
    // Answers the change flags (texture coordinates while playing, else 0).
    uint8_t Update(float step);
    void SetLoop(bool loop);
    bool IsLooped() const { return (flags & kClipLoop) != 0; }
    void Resume() { playing = true; }
    void Stop() { playing = false; }

    int GetFrame() const { return frame; }
    bool IsPlaying() const { return playing; }
    float GetTime() const { return time; }
    float GetDuration() const { return duration; }
    const std::string& GetClipName() const { return clipName; }
    // The texture offset of the current frame.
    float GetOffsetU() const { return offsetU; }
    float GetOffsetV() const { return offsetV; }

    ClipOverrides overrides;

private:
    int FrameAt(float t) const;
    void ApplyFrame(int f);

    const SpriteSheet* sheet;
    const std::map<std::string, ModelClip>* clips;
    std::string clipName;
    float start = 0.0f;
    float end = 0.0f;
    float duration = 0.0f;
    uint8_t flags = 0;
    bool playing = false;
    float time = 0.0f;
    int frame = 0;
    float offsetU = 0.0f;
    float offsetV = 0.0f;
};

// Plays the morph clips of a model: which two frames of each stream are
// blended, and by how much.
class cMorphClipPlayer
{
public:
    explicit cMorphClipPlayer(const ModelFileData& model);

    void Play(const std::string& name);
    void Seek(float time);
    // Answers the change flags (the streams' components while playing,
    // else 0).
    uint8_t Update(float step);
    void SetLoop(bool loop);
    bool IsLooped() const { return (flags & kClipLoop) != 0; }
    // Playing again when the clip has its keys.
    void Resume();
    void Stop() { playing = false; }

    // Writes the blended components into vertices of the model's layout
    // (vertexCount x the model's stride bytes). Colour streams are not
    // written.
    void Write(uint8_t* vertices, uint32_t vertexCount) const;

    bool IsPlaying() const { return playing; }
    float GetTime() const { return time; }
    float GetDuration() const { return duration; }
    float GetBlend() const { return blend; }
    int GetPreviousKey() const { return previousKey; }
    int GetNextKey() const { return nextKey; }
    bool HasKeys() const { return startKey >= 0 && endKey >= 0; }
    // The changed-components mask of the model's streams.
    uint8_t GetChangeMask() const { return changeMask; }

    ClipOverrides overrides;

private:
    float KeyTime(int key) const;
    float KeyAt(float t) const;
    uint8_t Step(float step, bool force);

    const ModelFileData* model;
    std::string clipName;
    float start = 0.0f;
    float end = 0.0f;
    float duration = 100.0f;
    uint8_t flags = 0;
    bool playing = false;
    float time = 0.0f;
    int startKey = -1;
    int endKey = -1;
    int previousKey = 0;
    int nextKey = 0;
    float blend = 0.0f;
    // Per stream: the clip's first frame, the previous and the next frame;
    // the component's offset (-1 without one).
    std::vector<int> firstFrame;
    std::vector<int> previousFrame;
    std::vector<int> nextFrame;
    std::vector<int32_t> offsets;
    uint8_t changeMask = 0;
};

// The arguments of a skeletal Play.
struct PlayRequest
{
    float targetWeight = 1.0f;
    std::string name;
    float fadeIn = 0.3f;
    float fadeOut = 0.3f;
    uint8_t loop = 0;
};

class cSkeletonPlayer;

// One skeletal clip playing, fading in or out.
class cAnimTrack
{
public:
    enum State
    {
        kFadingIn = 0,
        kPlaying = 1,
        kFadingOut = 2,
        kFinished = 3,
    };

    cAnimTrack(const SkeletalClip& clip, const std::vector<float>& keyTimes);

    void Start(int layer, float targetWeight, float fadeIn, float fadeOut, uint8_t loop, float duration);
    void Seek(float t);
    void Update(float step);
    void FadeOut();

    const SkeletalClip& GetClip() const { return *clip; }
    State GetState() const { return state; }
    int GetLayer() const { return layer; }
    float GetWeight() const { return weight; }
    float GetNormalizedWeight() const { return normalizedWeight; }
    float GetDuration() const { return duration; }
    float GetPlayTime() const { return playTime; }
    int GetStartKey() const { return startKey; }
    int GetEndKey() const { return endKey; }
    int GetPreviousKey() const { return previousKey; }
    int GetNextKey() const { return nextKey; }

private:
    friend class cSkeletonPlayer;

    struct Binding
    {
        uint32_t bone;
        const ModelBoneTrack* keys;
    };

    const SkeletalClip* clip;
    const std::vector<float>* keyTimes;
    std::vector<Binding> bindings;
    State state = kFinished;
    int layer = 0;
    int startKey = 0;
    int endKey = 0;
    int previousKey = 0;
    int nextKey = 0;
    uint8_t loop = 0;
    float targetWeight = 1.0f;
    float weight = 1.0f;
    float normalizedWeight = 0.0f;
    float fadeIn = 0.0f;
    float fadeOut = 0.0f;
    float playTime = 0.0f;
    float fadeTimer = 0.0f;
    float duration = 1.0f;
};

// Blends the skeletal clips of a model into its skeleton and skins.
class cSkeletonPlayer
{
public:
    explicit cSkeletonPlayer(const ModelFileData& model);
    cSkeletonPlayer(const cSkeletonPlayer&) = delete;
    cSkeletonPlayer& operator=(const cSkeletonPlayer&) = delete;

    // Unknown names and tracks already playing change nothing; other tracks
    // of the layer fade out.
    void Play(int layer, const PlayRequest& request);
    void Stop(int layer);
    // Fades, blends and computes the skin matrices; answers the change
    // flags (positions when the skeleton moved, else 0).
    uint8_t Update(float step);

    // Skins the rest-pose vertices into out (both vertexCount x stride
    // bytes, the position as three floats at offset 0): each vertex with
    // influences gets the weighted sum of its transformed rest position;
    // with normalOffset >= 0 its normal likewise. Other bytes are left.
    void SkinVertices(const uint8_t* rest, uint8_t* out, uint32_t vertexCount, uint32_t stride,
                      int32_t normalOffset = -1) const;

    bool IsPlaying() const { return playing; }
    bool IsLayerPlaying(int layer) const;
    float GetLayerLength(int layer) const;
    // The matrix of the named skin; the identity when unknown.
    Matrix4 GetBoneMatrix(const std::string& name) const;
    const std::vector<Matrix4>& GetSkinMatrices() const { return skinMatrices; }
    const std::vector<cAnimTrack*>& GetActiveTracks() const { return active; }
    // The world matrix of the first bone of that name (identity when none).
    Matrix4 GetBoneWorld(const std::string& name) const;

    ClipOverrides overrides;

private:
    struct Bone
    {
        const ModelBone* record;
        int parent;
        Vector3 scaleSum;
        Vector3 translationSum;
        Quaternion rotationSum;
        float scaleWeight = 0.0f;
        float translationWeight = 0.0f;
        float rotationWeight = 0.0f;
        Matrix4 world;
        bool updated = false;
    };
    struct Influence
    {
        uint32_t skin;
        float weight;
    };

    void AddBones(const std::vector<ModelBone>& list, int parent);
    void ApplyTrack(cAnimTrack& track);

    const ModelFileData* model;
    std::vector<Bone> bones;
    std::vector<Matrix4> skinMatrices;
    // Per skin its driving bone, -1 for none.
    std::vector<int> skinBones;
    std::map<std::string, cAnimTrack> tracks;
    std::vector<cAnimTrack*> active;
    // Per vertex: its first influence in influences, then the count.
    std::vector<uint32_t> influenceStart;
    std::vector<Influence> influences;
    bool playing = false;
};
