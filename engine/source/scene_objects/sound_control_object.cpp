/*
 * Fires sounds when the key time of a motion passes the times listed in the object's properties.
 * Creation parses the properties into keys; each update then asks for the motion's current frame
 * time and plays the keys between the last such time and this one. Frame times come from the
 * motion resource named at construction, while the position within the clip comes from the
 * object's animator.
 */
#include "engine/source/scene_objects/sound_control_object.h"

#include <cstdlib>

#include "engine/source/core/property_table.h"
#include "engine/source/core/string_utils.h"
#include "engine/source/dsound/sound_player.h"
#include "engine/source/motion/motion_data.h"
#include "engine/source/resource/scene/scene_node.h"

SoundKey ParseSoundKey(const std::string& text)
{
    SoundKey key;
    const size_t comma = text.find(',');
    if (comma == std::string::npos)
    {
        return key;
    }
    // For "1.5, boom, loop" the time is 1.5 and the rest "boom, loop"; the second comma then
    // splits off the flag, leaving "boom" as the sound. The flag is read before the resize cuts it
    // away.
    key.time = StringToFloat(text.substr(0, comma));
    std::string rest = text.substr(comma + 1);
    TrimString(rest);
    const size_t second = rest.find(',');
    if (second != std::string::npos)
    {
        std::string flag = rest.substr(second + 1);
        TrimString(flag);
        key.loop = flag == "loop";
        rest.resize(second);
    }
    key.sound.Assign(rest);
    return key;
}

cSoundControlObject::cSoundControlObject(const std::string& objectName, cGameObject* parent,
                                         const std::string& motionName)
    : cGameObject(objectName, parent)
{
    if (!motionName.empty())
    {
        motion.Set(motionName.c_str());
    }
}

void cSoundControlObject::OnCreated()
{
    cGameObject::OnCreated();
    for (int n = 1;; ++n)
    {
        // Numbering must be without gaps: with "sound1", "sound2" and "sound4" set, the loop ends
        // at 3 and the last is not read. The keys need no order by time, as Update tests each one.
        const std::string text = state.GetProperty("sound" + std::to_string(n));
        if (text.empty())
        {
            break;
        }
        keys.push_back(ParseSoundKey(text));
    }
}

const char* cSoundControlObject::GetTypeName() const
{
    return "sound_control";
}

float cSoundControlObject::GetCurrentKeyTime() const
{
    const cMotionPlayer* player = motionAnimator->player;
    const MotionData* data = motion ? motion->GetData() : nullptr;
    if (player == nullptr || player->GetCurrent() == nullptr || data == nullptr || data->times.empty())
    {
        return 0.0f;
    }
    // The player's frame: the last frame of the clip's window before the
    // clip time mapped onto the window.
    const MotionClip& clip = *player->GetCurrent();
    // With frame times 0, 1, 2, 3, 4, a clip window from 1 to 4, length 6 and clip time 3, the
    // ratio is 0.5 and the mapped time 1 + 3 * 0.5 = 2.5, so the result is frame time 2.
    const std::vector<float>& t = data->times;
    const size_t last = t.size() - 1;
    size_t first = 0;
    while (first < last && t[first] < clip.first)
    {
        ++first;
    }
    size_t windowLast = last;
    while (windowLast > first && t[windowLast] > clip.last)
    {
        --windowLast;
    }
    // A clip of zero length counts as finished, which avoids dividing by zero.
    const float ratio = clip.length == 0.0f ? 1.0f : player->GetTime() / clip.length;
    const float keyTime = t[first] + (t[windowLast] - t[first]) * ratio;
    size_t key = first;
    for (size_t next = first; next != windowLast && t[next] < keyTime; ++next)
    {
        key = next;
    }
    return t[key];
}

void cSoundControlObject::Update(float dt)
{
    const float previous = previousTime;
    cGameObject::Update(dt);
    // The skipped update leaves previousTime alone, so the next interval still starts from 0 and
    // covers what the motion passed meanwhile.
    if (skipFirstUpdate)
    {
        skipFirstUpdate = false;
        return;
    }
    if (!motionAnimator->IsAnyPlaying())
    {
        return;
    }
    const float current = GetCurrentKeyTime();
    previousTime = current;
    for (const SoundKey& key : keys)
    {
        // Open below and closed above, so neighbouring intervals share no key: one at 2 plays on
        // the step from 1 to 2 and not on the step from 2 to 3. When the time jumps back nothing
        // matches, and the keys ahead can play again.
        if (previous < key.time && key.time <= current)
        {
            cSoundPlayer::Instance()->Play(key.sound, key.loop, false);
        }
    }
}

cGameObject* CreateSoundControlObject(SceneNode* description, cGameObject* parent)
{
    // Without a description the object has no name and no motion, so its key time stays 0.
    if (description == nullptr)
    {
        return new cSoundControlObject(std::string(), parent);
    }
    return new cSoundControlObject(description->name, parent, description->motion);
}
