/*
 * Plays three kinds of model animation: sprite sheet frames, vertex morphs and bone tracks. Each
 * player keeps pointers into the ModelFileData it was built from, so the model must outlive it and
 * keep its lists in place. Play picks a clip by name, Update advances the time and returns a mask
 * of the vertex data that changed, and the results are then read from the texture offsets, through
 * Write or through SkinVertices. The morph and bone players map seconds linearly onto a range of
 * key times and then blend the two keys around that point. Bone tracks can also overlap, each with
 * a fading weight.
 */
#include "engine/source/directx/model/animation.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{

// The per-clip loop override when there is one, else the clip's loop bit.
bool ClipLoop(const ClipOverrides& overrides, const std::string& name, uint8_t clipFlags)
{
    const auto found = overrides.loops.find(name);
    return found != overrides.loops.end() ? found->second : (clipFlags & kClipLoop) != 0;
}

// An override replaces the clip's own duration whatever its value, so users of the result must
// cope with zero.
float ClipDuration(const ClipOverrides& overrides, const std::string& name, float clipDuration)
{
    const auto found = overrides.durations.find(name);
    return found != overrides.durations.end() ? found->second : clipDuration;
}

// Wraps a time into [0, duration); 0 for a duration that is not positive.
float Wrap(float t, float duration)
{
    return duration > 0.0f ? std::fmod(t, duration) : 0.0f;
}

Vector3 Lerp(const Vector3& a, const Vector3& b, float f)
{
    return a + (b - a) * f;
}

// Integer part of a float, clamped to the int range (NaN gives 0), so that
// damaged clip values cannot overflow the conversion.
int TruncateToInt(float value)
{
    // Written as a negated test so that NaN, which fails every comparison, lands here too and
    // gives 0. The limits are the floats nearest to the int range that still convert.
    if (!(value > -2147483520.0f))
    {
        return value < 0.0f ? -2147483647 : 0;
    }
    if (value >= 2147483520.0f)
    {
        return 2147483647;
    }
    return static_cast<int>(value);
}

// The list must not be empty, since size() - 1 would wrap round to a huge index; ApplyTrack tests
// for that before each call. With three keys, index 5 gives the third, and a negative index gives
// the first.
template <class T>
const T& KeyOf(const std::vector<T>& keys, int index)
{
    // Key lists shorter than the key times repeat their last key.
    const size_t at = std::min(static_cast<size_t>(index < 0 ? 0 : index), keys.size() - 1);
    return keys[at];
}

} // namespace

// ---- Sprite sheet --------------------------------------------------------

cSpriteClipPlayer::cSpriteClipPlayer(const ModelFileData& model)
    : sheet(&model.spriteSheet), clips(&model.spriteClips)
{
}

// An unknown name leaves the current clip running, while a known one restarts even if it is
// already playing. The clip's flags are copied before SetLoop, which edits them, and the duration
// is set before Seek, which needs it to find the frame.
void cSpriteClipPlayer::Play(const std::string& name)
{
    const auto found = clips->find(name);
    if (found == clips->end())
    {
        return;
    }
    const ModelClip& clip = found->second;
    start = clip.start;
    end = clip.end;
    flags = clip.flags;
    clipName = name;
    playing = true;
    SetLoop(ClipLoop(overrides, name, clip.flags));
    duration = ClipDuration(overrides, name, clip.duration);
    Seek(0.0f);
}

// Maps the time linearly from start to end and rounds to the nearest frame. With frames 0 to 7
// over one second, 0.5 gives 3.5 + 0.5 = 4 and 1.0 gives 7. A zero duration gives the start frame.
int cSpriteClipPlayer::FrameAt(float t) const
{
    const float fraction = duration != 0.0f ? std::min(t, duration) / duration : 0.0f;
    return TruncateToInt(start + (end - start) * fraction + 0.5f);
}

// Takes the time as given; wrapping and the limit to the sheet's frame count are done in Update.
void cSpriteClipPlayer::Seek(float t)
{
    frame = FrameAt(t);
    time = t;
    ApplyFrame(frame);
}

uint8_t cSpriteClipPlayer::Update(float step)
{
    if (!playing)
    {
        return 0;
    }
    time += step;
    if (time > duration)
    {
        // A looped clip carries the time past the end over into the next round. Another clip stops
        // here but still gets its last frame applied below, and later calls return 0.
        if (IsLooped())
        {
            time = Wrap(time, duration);
        }
        else
        {
            playing = false;
            time = duration;
        }
    }
    frame = FrameAt(time);
    if (frame >= sheet->frameCount)
    {
        // Subtracting one from INT32_MIN would overflow, so that count is used unchanged.
        frame = sheet->frameCount > INT32_MIN ? sheet->frameCount - 1 : sheet->frameCount;
    }
    ApplyFrame(frame);
    return kChangeTexCoords;
}

void cSpriteClipPlayer::SetLoop(bool loop)
{
    flags = static_cast<uint8_t>(loop ? (flags | kClipLoop) : (flags & ~kClipLoop));
}

void cSpriteClipPlayer::ApplyFrame(int f)
{
    // A sheet without columns would divide by zero: take it as one column.
    const int columns = sheet->columns > 0 ? sheet->columns : 1;
    // Frames run along the rows: with 4 columns, frame 6 is row 1, column 2, so the offsets are
    // two frame widths and one frame height.
    const int row = f / columns;
    const int column = f % columns;
    offsetU = static_cast<float>(column) * sheet->frameWidth;
    offsetV = static_cast<float>(row) * sheet->frameHeight;
}

// ---- Morph ---------------------------------------------------------------

cMorphClipPlayer::cMorphClipPlayer(const ModelFileData& modelData) : model(&modelData)
{
    // The three frame tables and offsets share the index of morphStreams, so each stream needs an
    // entry in all of them, even one that is never written.
    const size_t count = model->morphStreams.size();
    firstFrame.assign(count, 0);
    previousFrame.assign(count, 0);
    nextFrame.assign(count, 0);
    for (const MorphStream& stream : model->morphStreams)
    {
        int32_t offset = ModelComponentOffset(*model, stream.component);
        const uint32_t size = stream.component <= kMorphNormal ? 12 : 8;
        // A component that would reach past the end of a vertex gets offset -1, like one the
        // vertex does not have, and Write skips it. Without this, Write would run into the next
        // vertex or past the buffer.
        if (offset >= 0 && static_cast<uint32_t>(offset) + size > model->vertexStride)
        {
            offset = -1;
        }
        offsets.push_back(offset);
        if (stream.component == kMorphPosition)
        {
            changeMask |= kChangePositions;
        }
        else if (stream.component == kMorphNormal)
        {
            changeMask |= kChangeNormals;
        }
        else if (stream.component >= kMorphTexCoord0)
        {
            changeMask |= kChangeTexCoords;
        }
    }
}

// The key must be a valid index. Seek and Step test HasKeys before they get here.
float cMorphClipPlayer::KeyTime(int key) const
{
    return model->morphKeyTimes[static_cast<size_t>(key)];
}

// Turns seconds into a key time, not a key index. With key times 10 and 30 at the ends of the clip
// and a duration of 2, t = 0.5 gives 10 + 20 x 0.25 = 15.
float cMorphClipPlayer::KeyAt(float t) const
{
    const float fraction = duration != 0.0f ? t / duration : 0.0f;
    return KeyTime(startKey) + (KeyTime(endKey) - KeyTime(startKey)) * fraction;
}

void cMorphClipPlayer::SetLoop(bool loop)
{
    flags = static_cast<uint8_t>(loop ? (flags | kClipLoop) : (flags & ~kClipLoop));
}

// Continues from the time where the clip stopped; nothing is sought again.
void cMorphClipPlayer::Resume()
{
    if (HasKeys())
    {
        playing = true;
    }
}

void cMorphClipPlayer::Play(const std::string& name)
{
    const auto found = model->morphClips.find(name);
    if (found == model->morphClips.end())
    {
        return;
    }
    // A looped clip that is already playing goes on undisturbed, so calling Play again and again
    // does not hold it at its first key. A clip that does not loop starts over.
    if (name == clipName && IsLooped() && playing)
    {
        return;
    }
    const ModelClip& clip = found->second;
    clipName = name;
    start = clip.start;
    end = clip.end;
    duration = clip.duration;
    flags = clip.flags;
    SetLoop(ClipLoop(overrides, name, clip.flags));

    const std::vector<float>& keys = model->morphKeyTimes;
    // Picks the first key at or after each end of the clip. With key times 0, 10, 20, 30 and a
    // clip from 5 to 20, startKey is 1 and endKey 2. startKey stays -1 when no key is late enough,
    // and endKey falls back to the last key.
    startKey = -1;
    endKey = keys.empty() ? -1 : static_cast<int>(keys.size()) - 1;
    for (size_t i = 0; i < keys.size(); ++i)
    {
        if (keys[i] >= start)
        {
            startKey = static_cast<int>(i);
            break;
        }
    }
    for (size_t i = 0; i < keys.size(); ++i)
    {
        if (keys[i] >= end)
        {
            endKey = static_cast<int>(i);
            break;
        }
    }
    // An end before the start would make a negative range, so the clip is reduced to its single
    // start key.
    if (startKey >= 0 && endKey < startKey)
    {
        endKey = startKey;
    }
    for (size_t s = 0; s < firstFrame.size(); ++s)
    {
        const int frames = static_cast<int>(model->morphStreams[s].frames.size());
        // Frames run parallel to the key times, so a stream's first frame has the number of the
        // start key. It is held inside the stream's own frame list, and an empty list or a missing
        // start key gives 0.
        const int first = std::min(std::max(startKey, 0), static_cast<int>(keys.size()) - 1);
        firstFrame[s] = std::max(0, std::min(first, frames - 1));
    }
    // The override has to be in place before Seek, because KeyAt divides by the duration.
    duration = ClipDuration(overrides, name, clip.duration);
    playing = true;
    Seek(0.0f);
}

void cMorphClipPlayer::Seek(float t)
{
    if (!HasKeys())
    {
        return;
    }
    time = t;
    if (t > duration)
    {
        time = IsLooped() ? Wrap(t, duration) : duration;
    }
    const float k = KeyAt(time);
    // Counts the clip's keys that lie before k. For key times 0, 10, 20 and k = 15 the count is 2,
    // so nextKey is the third key and previousKey the second. At the very start the count is 0 and
    // both are the start key.
    int count = 0;
    for (int key = startKey; key <= endKey && KeyTime(key) < k; ++key)
    {
        ++count;
    }
    nextKey = startKey + count;
    previousKey = startKey + std::max(count - 1, 0);
    // When the end key also lies before k, for instance through rounding, the count leads one past
    // it. Both keys then become the end key.
    if (nextKey > endKey)
    {
        nextKey = endKey;
    }
    for (size_t s = 0; s < firstFrame.size(); ++s)
    {
        nextFrame[s] = firstFrame[s] + (nextKey - startKey);
        previousFrame[s] = firstFrame[s] + (previousKey - startKey);
    }
    // Forced, so that the blend is worked out even while the clip is stopped. The time is already
    // inside the duration, so no wrap follows.
    Step(0.0f, true);
}

uint8_t cMorphClipPlayer::Update(float step)
{
    return Step(step, false);
}

uint8_t cMorphClipPlayer::Step(float step, bool force)
{
    if ((!playing && !force) || !HasKeys())
    {
        return 0;
    }
    time += step;
    if (time > duration)
    {
        // The walk below only moves forward, so after a wrap it has to begin again at the start
        // key. A clip that does not loop takes the same way: its time becomes the duration, and
        // the walk goes on to the last pair of keys with a blend of 1.
        playing = IsLooped();
        time = IsLooped() ? Wrap(time, duration) : duration;
        previousKey = startKey;
        nextKey = startKey;
        previousFrame = firstFrame;
        nextFrame = firstFrame;
    }
    const float fraction = duration > 0.0f ? time / duration : 0.0f;
    const float k = KeyTime(startKey) + (KeyTime(endKey) - KeyTime(startKey)) * fraction;
    // Steps over as many keys as the time has passed, so a long step skips keys without losing its
    // place. Frame numbers move together with the keys, which keeps each stream's distance from
    // its first frame equal to nextKey - startKey.
    while (nextKey < endKey && k > KeyTime(nextKey))
    {
        previousKey = nextKey;
        ++nextKey;
        for (size_t s = 0; s < nextFrame.size(); ++s)
        {
            ++nextFrame[s];
            previousFrame[s] = nextFrame[s] - 1;
        }
    }
    if (previousKey == nextKey)
    {
        blend = 0.0f;
    }
    else
    {
        const float nextTime = KeyTime(nextKey);
        const float previousTime = KeyTime(previousKey);
        // With keys at 10 and 20 and k = 15 this gives 1 - 5 / 10 = 0.5. Two keys with the same
        // time would divide by zero and give 0 instead.
        blend = nextTime != previousTime ? 1.0f - (nextTime - k) / (nextTime - previousTime) : 0.0f;
    }
    if ((flags & kClipStep) != 0)
    {
        // A stepped clip snaps to the nearer key: 0.4 becomes 0 and 0.5 becomes 1.
        blend = static_cast<float>(TruncateToInt(blend + 0.5f));
    }
    return changeMask;
}

// Writes the pose that the last Step left, without advancing it. Only the morphed components are
// overwritten, so the buffer must already hold the other vertex data.
void cMorphClipPlayer::Write(uint8_t* vertices, uint32_t vertexCount) const
{
    if (vertices == nullptr || !HasKeys())
    {
        return;
    }
    const uint32_t stride = model->vertexStride;
    for (size_t s = 0; s < model->morphStreams.size(); ++s)
    {
        const MorphStream& stream = model->morphStreams[s];
        if (offsets[s] < 0 || stream.component == kMorphDiffuse || stream.frames.empty())
        {
            continue;
        }
        // A stream with fewer frames than the clip has keys holds its last frame. The vertex count
        // is likewise cut to the shorter of the two frames and to the caller's buffer.
        const int last = static_cast<int>(stream.frames.size()) - 1;
        const std::vector<Vector3>& from =
            stream.frames[static_cast<size_t>(std::min(previousFrame[s], last))];
        const std::vector<Vector3>& to = stream.frames[static_cast<size_t>(std::min(nextFrame[s], last))];
        const size_t count = std::min({from.size(), to.size(), static_cast<size_t>(vertexCount)});
        const size_t floats = stream.component <= kMorphNormal ? 3 : 2;
        for (size_t v = 0; v < count; ++v)
        {
            const Vector3 value = Lerp(from[v], to[v], blend);
            const float components[3] = {value.x, value.y, value.z};
            // Copied as bytes, since the offset need not be aligned for floats. Texture
            // coordinates take only x and y, so z is not written into the data behind them.
            std::memcpy(vertices + v * stride + static_cast<size_t>(offsets[s]), components,
                        floats * sizeof(float));
        }
    }
}

// ---- Skeletal tracks -----------------------------------------------------

cAnimTrack::cAnimTrack(const SkeletalClip& clipRecord, const std::vector<float>& times)
    : clip(&clipRecord), keyTimes(&times)
{
    const int count = static_cast<int>(times.size());
    // With fewer than two keys there is no range to search, and startKey and endKey keep their
    // initial values.
    if (count >= 2)
    {
        auto firstAtOrAfter = [&](float value)
        {
            int key = 0;
            // Stops at the last key, so the result is a valid index even when no key is late
            // enough.
            while (key < count - 1 && times[static_cast<size_t>(key)] < value)
            {
                ++key;
            }
            return key;
        };
        startKey = firstAtOrAfter(clip->startTime);
        endKey = firstAtOrAfter(clip->endTime);
    }
    previousKey = nextKey = startKey;
    // The same walk as Seek(0).
    while (nextKey < endKey && times[static_cast<size_t>(nextKey)] < 0.0f)
    {
        previousKey = nextKey;
        ++nextKey;
    }
}

void cAnimTrack::Start(int layerNumber, float target, float fadeInTime, float fadeOutTime, uint8_t loopByte,
                       float seconds)
{
    layer = layerNumber;
    targetWeight = target;
    fadeIn = fadeInTime;
    fadeOut = fadeOutTime;
    loop = loopByte;
    // The weight begins at 0 even without a fade-in, so the track adds nothing until its first
    // Update, which sets the full weight when fadeIn is 0.
    weight = 0.0f;
    fadeTimer = 0.0f;
    playTime = 0.0f;
    state = kFadingIn;
    duration = seconds;
    Seek(0.0f);
}

// Starts again from startKey, so it can go backwards as well. The walk ends at the first key at or
// after t, or at endKey.
void cAnimTrack::Seek(float t)
{
    playTime = t;
    previousKey = nextKey = startKey;
    if (keyTimes->empty())
    {
        return;
    }
    while (nextKey < endKey && t > (*keyTimes)[static_cast<size_t>(nextKey)])
    {
        previousKey = nextKey;
        ++nextKey;
    }
}

void cAnimTrack::Update(float step)
{
    fadeTimer += step;
    playTime += step;
    if (state == kFadingIn)
    {
        // The rate is one full weight per fadeIn seconds: with fadeIn 0.5, a step of 0.1 adds 0.2.
        // A target below 1 is thus reached early, and the track keeps that weight until the timer
        // ends the state.
        weight = fadeIn > 0.0f ? std::min(weight + step / fadeIn, targetWeight) : targetWeight;
        if (fadeTimer >= fadeIn)
        {
            state = kPlaying;
        }
    }
    else if (state == kFadingOut)
    {
        // Falls from the current weight, so a track stopped in the middle of its fade-in does not
        // jump. It is finished by the timer, which can be later than the moment its weight reaches
        // 0.
        weight = fadeOut > 0.0f ? std::max(weight - step / fadeOut, 0.0f) : 0.0f;
        if (fadeTimer >= fadeOut)
        {
            state = kFinished;
        }
    }
}

void cAnimTrack::FadeOut()
{
    // A track already fading out is left alone; otherwise repeated stops would restart its timer
    // and it might never finish.
    if (state == kFadingIn || state == kPlaying)
    {
        state = kFadingOut;
        fadeTimer = 0.0f;
    }
}

// ---- Skeleton ------------------------------------------------------------

cSkeletonPlayer::cSkeletonPlayer(const ModelFileData& modelData) : model(&modelData)
{
    AddBones(model->boneTree, -1);
    skinMatrices.assign(model->skins.size(), Matrix4());
    // -1 marks a skin that no bone uses. Its matrix keeps the initial value, since Update skips
    // it.
    skinBones.assign(model->skins.size(), -1);
    for (size_t b = 0; b < bones.size(); ++b)
    {
        const uint32_t skin = bones[b].record->skinIndex;
        if (skin < skinBones.size())
        {
            skinBones[skin] = static_cast<int>(b);
        }
    }
    for (const auto& [key, clip] : model->skeletalClips)
    {
        // The clips share one list of key times and one set of bone tracks and differ in the range
        // they play, so each track is bound to the same bones.
        cAnimTrack& track = tracks.emplace(key, cAnimTrack(clip, model->skeletalKeyTimes)).first->second;
        for (const ModelBoneTrack& keys : model->boneTracks)
        {
            for (size_t b = 0; b < bones.size(); ++b)
            {
                // Binds to the first bone of that name. Keys for a name that no bone has are left
                // out, so ApplyTrack needs no test for a missing bone.
                if (bones[b].record->name == keys.boneName)
                {
                    track.bindings.push_back(cAnimTrack::Binding{static_cast<uint32_t>(b), &keys});
                    break;
                }
            }
        }
    }
    active.reserve(8);

    // Influences by vertex, built once.
    const uint32_t vertexCount = model->vertexCount;
    // The influences are grouped by vertex in one flat list, and those of vertex v lie from
    // influenceStart[v] up to influenceStart[v + 1]. Counts are stored one place further on and
    // then summed: 2, 0 and 1 influences give the starts 0, 2, 2, 3.
    influenceStart.assign(static_cast<size_t>(vertexCount) + 1, 0);
    for (const ModelSkin& skin : model->skins)
    {
        for (const ModelInfluence& influence : skin.influences)
        {
            if (influence.vertexIndex < vertexCount)
            {
                ++influenceStart[influence.vertexIndex + 1];
            }
        }
    }
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        influenceStart[v + 1] += influenceStart[v];
    }
    influences.resize(influenceStart[vertexCount]);
    // A copy of the starts serves as write positions, so that influenceStart itself stays
    // unchanged. The range test below must match the one in the counting loop, or the groups would
    // run into each other.
    std::vector<uint32_t> fill(influenceStart.begin(), influenceStart.end() - 1);
    for (uint32_t s = 0; s < model->skins.size(); ++s)
    {
        for (const ModelInfluence& influence : model->skins[s].influences)
        {
            if (influence.vertexIndex < vertexCount)
            {
                influences[fill[influence.vertexIndex]++] = Influence{s, influence.weight};
            }
        }
    }
}

// Stores each bone before its children, the order that Update relies on. Parents are kept as
// indices, since bones can move in memory while the list grows.
void cSkeletonPlayer::AddBones(const std::vector<ModelBone>& list, int parent)
{
    for (const ModelBone& record : list)
    {
        Bone bone;
        bone.record = &record;
        bone.parent = parent;
        bones.push_back(bone);
        AddBones(record.children, static_cast<int>(bones.size()) - 1);
    }
}

void cSkeletonPlayer::Play(int layer, const PlayRequest& request)
{
    const auto found = tracks.find(request.name);
    if (found == tracks.end())
    {
        return;
    }
    cAnimTrack& track = found->second;
    // A request for a track that is still active is ignored, even when that track is fading out,
    // so its weight and time do not jump.
    if (std::find(active.begin(), active.end(), &track) != active.end())
    {
        return;
    }
    // The layer is stopped before the new track joins the list; the other way round, the new track
    // would be faded out at once. The old ones stay active and cross-fade with it.
    Stop(layer);
    playing = true;
    track.Start(layer, request.targetWeight, request.fadeIn, request.fadeOut, request.loop,
                ClipDuration(overrides, track.GetClip().name, 1.0f));
    active.push_back(&track);
}

// Only starts the fade; the tracks leave the active list in Update once they are finished.
void cSkeletonPlayer::Stop(int layer)
{
    for (cAnimTrack* track : active)
    {
        if (track->layer == layer)
        {
            track->FadeOut();
        }
    }
}

bool cSkeletonPlayer::IsLayerPlaying(int layer) const
{
    for (const cAnimTrack* track : active)
    {
        // A track that is fading out still counts as playing.
        if (track->layer == layer && track->state != cAnimTrack::kFinished)
        {
            return true;
        }
    }
    return false;
}

// The longest duration among the layer's active tracks, including those fading out; 0 when there
// are none.
float cSkeletonPlayer::GetLayerLength(int layer) const
{
    float length = 0.0f;
    for (const cAnimTrack* track : active)
    {
        if (track->layer == layer)
        {
            length = std::max(length, track->duration);
        }
    }
    return length;
}

// Looks among the skins and returns the matrix for skinning, with the skin's offset matrix
// included. GetBoneWorld looks among the bones and returns the plain world matrix. Both give a
// default matrix for an unknown name.
Matrix4 cSkeletonPlayer::GetBoneMatrix(const std::string& name) const
{
    for (size_t s = 0; s < model->skinNames.size() && s < skinMatrices.size(); ++s)
    {
        if (model->skinNames[s] == name)
        {
            return skinMatrices[s];
        }
    }
    return Matrix4();
}

Matrix4 cSkeletonPlayer::GetBoneWorld(const std::string& name) const
{
    for (const Bone& bone : bones)
    {
        if (bone.record->name == name)
        {
            return bone.world;
        }
    }
    return Matrix4();
}

void cSkeletonPlayer::ApplyTrack(cAnimTrack& track)
{
    // Keeps the remainder, so a duration of 2 and a play time of 2.5 continue at 0.5.
    if (track.duration > 0.0f && track.playTime >= track.duration)
    {
        track.Seek(std::fmod(track.playTime, track.duration));
    }
    const std::vector<float>& times = *track.keyTimes;
    if (times.empty())
    {
        return;
    }
    const SkeletalClip& clip = *track.clip;
    const float progress = track.duration > 0.0f ? track.playTime / track.duration : 0.0f;
    const float k = clip.startTime + (clip.endTime - clip.startTime) * progress;
    // After a wrap the keys were sought by seconds, not by key time, and may
    // lie past k: start again from the clip's first key.
    if (k < times[static_cast<size_t>(track.previousKey)])
    {
        track.previousKey = track.nextKey = track.startKey;
    }
    while (k > times[static_cast<size_t>(track.nextKey)] && track.nextKey < track.endKey)
    {
        track.previousKey = track.nextKey;
        ++track.nextKey;
    }
    float f = 0.0f;
    if (track.previousKey != track.nextKey)
    {
        const float previousTime = times[static_cast<size_t>(track.previousKey)];
        const float nextTime = times[static_cast<size_t>(track.nextKey)];
        f = nextTime != previousTime ? (k - previousTime) / (nextTime - previousTime) : 0.0f;
    }
    // Only adds weighted values to the bones; Update turns the sums into a pose afterwards. A
    // weight is counted for each kind of key separately, so a bone with rotation keys alone keeps
    // its rest scale and translation.
    const float w = track.normalizedWeight;
    for (const cAnimTrack::Binding& binding : track.bindings)
    {
        Bone& bone = bones[binding.bone];
        const ModelBoneTrack& keys = *binding.keys;
        bool any = false;
        if (!keys.rotationKeys.empty())
        {
            const Quaternion q =
                KeyOf(keys.rotationKeys, track.previousKey).Slerp(KeyOf(keys.rotationKeys, track.nextKey), f);
            bone.rotationSum = bone.rotationSum + q * w;
            bone.rotationWeight += w;
            any = true;
        }
        if (!keys.scaleKeys.empty())
        {
            bone.scaleSum +=
                Lerp(KeyOf(keys.scaleKeys, track.previousKey), KeyOf(keys.scaleKeys, track.nextKey), f) * w;
            bone.scaleWeight += w;
            any = true;
        }
        if (!keys.translationKeys.empty())
        {
            bone.translationSum += Lerp(KeyOf(keys.translationKeys, track.previousKey),
                                        KeyOf(keys.translationKeys, track.nextKey), f) *
                                   w;
            bone.translationWeight += w;
            any = true;
        }
        bone.updated = bone.updated || any;
    }
}

uint8_t cSkeletonPlayer::Update(float step)
{
    // With nothing to play, the bones and skin matrices keep their last pose.
    if (active.empty())
    {
        return 0;
    }
    for (Bone& bone : bones)
    {
        bone.scaleSum = Vector3();
        bone.translationSum = Vector3();
        // All four parts are zero, not the identity rotation, because the tracks add to it.
        bone.rotationSum = Quaternion(0.0f, 0.0f, 0.0f, 0.0f);
        bone.scaleWeight = bone.translationWeight = bone.rotationWeight = 0.0f;
        bone.updated = false;
    }

    float total = 0.0f;
    for (cAnimTrack* track : active)
    {
        track->Update(step);
    }
    // Finished tracks are removed before the weights are added up, so that the remaining shares
    // sum to one.
    active.erase(std::remove_if(active.begin(), active.end(),
                                [](const cAnimTrack* track)
                                { return track->state == cAnimTrack::kFinished; }),
                 active.end());
    for (const cAnimTrack* track : active)
    {
        total += track->weight;
    }
    playing = !active.empty();
    // The pose is left unchanged here, and the division by a total near zero is avoided.
    if (active.empty() || total <= 0.0001f)
    {
        return 0;
    }
    for (cAnimTrack* track : active)
    {
        // Weights 0.5 and 1.0 become shares of one third and two thirds.
        track->normalizedWeight = track->weight / total;
        ApplyTrack(*track);
    }

    // Bones are stored parents first.
    for (Bone& bone : bones)
    {
        const ModelBone& rest = *bone.record;
        Quaternion rotation = rest.rotation;
        if (bone.rotationWeight > 0.0001f)
        {
            // The part of the weight that no track supplied comes from the rest pose. With a
            // rotation weight of 1 the sum is used alone, and with 0.25 the rest rotation has
            // three quarters. Scale and translation below follow the same rule.
            rotation = bone.rotationSum.Slerp(rest.rotation, 1.0f - bone.rotationWeight);
            // A sum of rotations is not a rotation; keep it unit length so
            // that blending does not shrink the mesh.
            const float length = std::sqrt(Dot(rotation, rotation));
            if (length > 0.000001f)
            {
                rotation = rotation * (1.0f / length);
            }
        }
        Vector3 scale = rest.scale;
        if (bone.scaleWeight > 0.0001f)
        {
            scale = rest.scale * (1.0f - bone.scaleWeight) + bone.scaleSum;
        }
        Vector3 translation = rest.translation;
        if (bone.translationWeight > 0.0001f)
        {
            translation = rest.translation * (1.0f - bone.translationWeight) + bone.translationSum;
        }
        Matrix4 local;
        local.SetRotationQuaternion(rotation);
        const float scales[3] = {scale.x, scale.y, scale.z};
        for (int row = 0; row < 3; ++row)
        {
            for (int column = 0; column < 3; ++column)
            {
                // Scales the rows, which for row vectors applies the scale before the rotation.
                // The translation is set afterwards and is not scaled.
                local(row, column) *= scales[row];
            }
        }
        local._41 = translation.x;
        local._42 = translation.y;
        local._43 = translation.z;
        // The parent's matrix is already the one of this update, because parents come earlier in
        // the list.
        bone.world = bone.parent >= 0 ? local * bones[static_cast<size_t>(bone.parent)].world : local;
        bone.updated = true;
    }
    for (size_t s = 0; s < skinMatrices.size(); ++s)
    {
        const int b = skinBones[s];
        if (b >= 0 && bones[static_cast<size_t>(b)].updated)
        {
            // A vertex goes through the skin's offset matrix first and then through the bone's
            // world matrix, so the order of the factors matters.
            skinMatrices[s] = model->skins[s].offsetMatrix * bones[static_cast<size_t>(b)].world;
        }
    }
    return kChangePositions;
}

// Vertices are computed from the rest pose each time, so errors do not build up from one update to
// the next. rest must hold the vertices without skinning, with the position in the first 12 bytes
// of each.
void cSkeletonPlayer::SkinVertices(const uint8_t* rest, uint8_t* out, uint32_t vertexCount, uint32_t stride,
                                   int32_t normalOffset) const
{
    if (rest == nullptr || out == nullptr || stride < 12)
    {
        return;
    }
    const bool normals = normalOffset >= 0 && static_cast<uint32_t>(normalOffset) + 12 <= stride;
    // The caller's buffer may hold more vertices than the model has influence groups for; those
    // beyond are not touched.
    const uint32_t count = std::min(vertexCount, static_cast<uint32_t>(influenceStart.size() - 1));
    for (uint32_t v = 0; v < count; ++v)
    {
        const uint32_t first = influenceStart[v];
        const uint32_t last = influenceStart[v + 1];
        // A vertex without influences is not written, so out must already hold its rest data.
        if (first == last)
        {
            continue;
        }
        const uint8_t* source = rest + static_cast<size_t>(v) * stride;
        uint8_t* target = out + static_cast<size_t>(v) * stride;
        Vector3 position;
        std::memcpy(&position, source, sizeof(position));
        Vector3 normal;
        if (normals)
        {
            std::memcpy(&normal, source + normalOffset, sizeof(normal));
        }
        Vector3 positionSum;
        Vector3 normalSum;
        for (uint32_t i = first; i < last; ++i)
        {
            const Matrix4& m = skinMatrices[influences[i].skin];
            const float w = influences[i].weight;
            // The weights are used as they come. Weights that add up to 0.75 would pull the
            // position a quarter of the way towards the origin.
            positionSum += TransformPoint(position, m) * w;
            if (normals)
            {
                // Uses only the upper 3 x 3 part, since a direction must not be moved by the
                // translation. The sum is not brought back to unit length.
                normalSum += Vector3(normal.x * m._11 + normal.y * m._21 + normal.z * m._31,
                                     normal.x * m._12 + normal.y * m._22 + normal.z * m._32,
                                     normal.x * m._13 + normal.y * m._23 + normal.z * m._33) *
                             w;
            }
        }
        std::memcpy(target, &positionSum, sizeof(positionSum));
        if (normals)
        {
            std::memcpy(target + normalOffset, &normalSum, sizeof(normalSum));
        }
    }
}
