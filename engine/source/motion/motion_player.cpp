/*
 * Advances a clip's time, maps it to key time and sends the blended pose to the target. Play
 * selects a clip and calls SetTime, which finds the clip's key window and the key pair around the
 * time. Update then moves the time on, and ApplyPose steps the pair forward from where it was, so
 * playback need not search from the start. Window, key pair and time all belong to the current
 * clip, so a change of clip has to go through SetTime.
 */
#include "engine/source/motion/motion_player.h"

#include <cmath>

#include "engine/source/math/vector3.h"

namespace
{

float Lerp(float a, float b, float f)
{
    return a + (b - a) * f;
}

} // namespace

cMotionPlayer::cMotionPlayer(cMotionTarget* owner, const MotionResourceHandle& motionHandle)
    : motion(motionHandle), target(owner)
{
    if (target != nullptr)
    {
        SetRestPose(target->GetLocalMatrix());
    }
}

cMotionPlayer::~cMotionPlayer() = default;

// Null without a motion or when it gives no data, so callers check the result.
const std::vector<float>* cMotionPlayer::Times() const
{
    const MotionData* data = motion ? motion->GetData() : nullptr;
    return data != nullptr ? &data->times : nullptr;
}

// The clip's time mapped onto the keys of its window. Setting the time and
// playing both use it, so a key pair found by one is the pair the other
// interpolates in (a clip whose ends lie between keys would otherwise get a
// pair that does not enclose the key time).
float cMotionPlayer::KeyTime(const std::vector<float>& t) const
{
    // A clip of length 0 maps to its last key. With window keys at 2 and 4 and a length of 1, time
    // 0.5 gives key time 3.
    const float ratio = current->length == 0.0f ? 1.0f : time / current->length;
    return t[windowFirst] + (t[windowLast] - t[windowFirst]) * ratio;
}

void cMotionPlayer::AddClips(const std::vector<MotionClipDesc>& descriptions)
{
    for (const MotionClipDesc& description : descriptions)
    {
        // Overwriting assigns into the existing map node, so the current pointer stays valid and
        // sees the new values.
        clips[description.name] =
            MotionClip{description.first, description.last, description.length, description.loop};
    }
}

void cMotionPlayer::Play(const std::string& clipName)
{
    const auto found = clips.find(clipName);
    if (found == clips.end() || !motion)
    {
        return;
    }
    // Map nodes keep their address, so comparing pointers identifies the clip. A one-shot or
    // stopped clip does start again.
    if (current == &found->second && current->loop && playing)
    {
        return;
    }
    current = &found->second;
    playing = true;
    currentName = clipName;
    // Must come after playing is set, because SetTime keeps the playing state it finds.
    SetTime(0.0f);
}

void cMotionPlayer::Stop()
{
    playing = false;
}

void cMotionPlayer::Resume()
{
    if (!currentName.empty())
    {
        playing = true;
    }
}

void cMotionPlayer::SetTime(float seconds)
{
    time = seconds;
    if (current == nullptr)
    {
        return;
    }
    if (seconds > current->length)
    {
        // fmod by 0 would give NaN: a clip of length 0 stays at 0.
        time =
            current->loop && current->length > 0.0f ? std::fmod(seconds, current->length) : current->length;
    }
    windowFirst = windowLast = keyIndex = nextKeyIndex = 0;
    const std::vector<float>* times = Times();
    if (times != nullptr && !times->empty())
    {
        const std::vector<float>& t = *times;
        const size_t last = t.size() - 1;
        // Shrinks the window to the keys inside the clip but keeps at least one. Keys at 0, 1, 2,
        // 3 and a clip from 1 to 2 leave indices 1 and 2.
        while (windowFirst < last && t[windowFirst] < current->first)
        {
            ++windowFirst;
        }
        windowLast = last;
        while (windowLast > windowFirst && t[windowLast] > current->last)
        {
            --windowLast;
        }
        const float keyTime = KeyTime(t);
        keyIndex = nextKeyIndex = windowFirst;
        // Stops at the first key not before the key time, with keyIndex one behind. At the
        // window's start both indices are equal.
        while (nextKeyIndex != windowLast && t[nextKeyIndex] < keyTime)
        {
            keyIndex = nextKeyIndex;
            ++nextKeyIndex;
        }
    }
    const bool wasPlaying = playing;
    // Update does nothing while stopped, so playing is raised for one call with no time step, just
    // to show the pose.
    playing = true;
    Update(0.0f);
    // A stopped clip stays stopped, and a clip that Update found to be at its end is not
    // restarted.
    playing = wasPlaying && playing;
}

void cMotionPlayer::Update(float dt)
{
    if (!playing || current == nullptr)
    {
        return;
    }
    time += dt;
    // Such a clip shows its last key once and stops, even when it loops.
    if (current->length == 0.0f)
    {
        playing = false;
    }
    else if (time >= current->length)
    {
        if (current->loop)
        {
            time = std::fmod(time, current->length);
            // The pair only moves forward, so after the time wraps it must begin again at the
            // window's start. With length 2, time 1.75 plus 0.5 wraps to 0.25.
            keyIndex = nextKeyIndex = windowFirst;
        }
        else
        {
            time = current->length;
            playing = false;
        }
    }
    // Also reached in the step that ends the clip, so the final pose is shown.
    ApplyPose();
}

void cMotionPlayer::ApplyPose()
{
    const MotionData* data = motion ? motion->GetData() : nullptr;
    // The index test also stops an empty timeline, where windowLast is 0, before KeyTime reads a
    // key.
    if (data == nullptr || target == nullptr || windowLast >= data->times.size())
    {
        return;
    }
    const std::vector<float>& t = data->times;
    const float keyTime = KeyTime(t);
    while (nextKeyIndex != windowLast && t[nextKeyIndex] < keyTime)
    {
        keyIndex = nextKeyIndex;
        ++nextKeyIndex;
    }
    const size_t key = keyIndex;
    const size_t next = nextKeyIndex;
    // Keys at one time would divide by 0.
    const float span = t[next] - t[key];
    // Keys at 1 and 3 with key time 1.5 give f = 0.25.
    const float f = key == next || span == 0.0f ? 0.0f : (keyTime - t[key]) / span;

    Matrix4 m;
    bool changed = false;
    // The pair's first key is never above next, so testing next covers both.
    if (next < data->rotations.size())
    {
        m.SetRotationQuaternion(data->rotations[key].Slerp(data->rotations[next], f));
        changed = true;
    }
    // The rest matrix holds no scale, so the rest scale has to be applied here even without scale
    // keys.
    std::array<float, 3> scale = restScale;
    if (next < data->scales.size())
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            scale[axis] += Lerp(data->scales[key][axis], data->scales[next][axis], f);
        }
        changed = true;
    }
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            // Points are row vectors, so scaling the rows scales a point before it is rotated.
            m(row, column) *= scale[row];
        }
    }
    if (next < data->translations.size())
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            m(3, axis) = Lerp(data->translations[key][axis], data->translations[next][axis], f);
        }
        changed = true;
    }
    if (changed)
    {
        // With rest applied last, a zero translation key leaves the object at its rest position.
        target->SetLocalMatrix(m * rest);
    }
    if (next < data->colors.size())
    {
        std::array<float, 4> color{};
        for (int channel = 0; channel < 4; ++channel)
        {
            color[channel] = Lerp(data->colors[key][channel], data->colors[next][channel], f);
        }
        target->SetOwnColor(color);
    }
}

void cMotionPlayer::SetLength(const std::string& clipName, float seconds)
{
    const auto found = clips.find(clipName);
    if (found != clips.end())
    {
        // The window depends on first and last, so a new length changes the speed and not the keys
        // played.
        found->second.length = seconds;
    }
}

float cMotionPlayer::GetLength(const std::string& clipName) const
{
    const auto found = clips.find(clipName);
    return found != clips.end() ? found->second.length : 0.0f;
}

void cMotionPlayer::SetRestPose(const Matrix4& matrix)
{
    Vector3 rows[3];
    bool degenerate = false;
    for (int row = 0; row < 3; ++row)
    {
        rows[row] = Vector3(matrix(row, 0), matrix(row, 1), matrix(row, 2));
        restScale[row] = rows[row].Length();
        degenerate = degenerate || restScale[row] == 0.0f;
    }
    Matrix4 rotation;
    if (!degenerate)
    {
        for (int row = 0; row < 3; ++row)
        {
            for (int column = 0; column < 3; ++column)
            {
                rotation(row, column) = matrix(row, column) / restScale[row];
            }
        }
    }
    Quaternion q;
    q.SetFromMatrix(rotation);
    // Rows that are not quite perpendicular can give a quaternion off unit length, which
    // SetFromMatrix does not correct.
    const float norm = std::sqrt(Dot(q, q));
    if (norm > 0.0f)
    {
        q = q * (1.0f / norm);
    }
    // Scale stays out of rest and in restScale, where scale keys add to it: a row of length 2 and
    // a key of 0.5 give 2.5.
    rest.SetRotationQuaternion(q);
    for (int axis = 0; axis < 3; ++axis)
    {
        rest(3, axis) = matrix(3, axis);
    }
}
