#pragma once

// "sound_control": plays sounds at times of its motion. Keys come from the
// properties "sound1", "sound2", ... ("time,name" or "time,name,loop"); each
// key plays once as the motion's key time passes it.

#include <string>
#include <vector>

#include "engine/source/dsound/resource_sound.h"
#include "engine/source/motion/motion_resource.h"
#include "engine/source/scene/game_object.h"

struct SceneNode;

struct SoundKey
{
    float time = 0.0f;
    bool loop = false;
    SoundResourceHandle sound;
};

// One "soundN" value as a key; without a comma a silent key at 0.
SoundKey ParseSoundKey(const std::string& text);

class cSoundControlObject : public cGameObject
{
public:
    // `motionName` names the motion resource whose frame times the key time
    // is read from (the one the scene gives the object).
    cSoundControlObject(const std::string& objectName, cGameObject* parent,
                        const std::string& motionName = "");

    void OnCreated() override;
    const char* GetTypeName() const override;
    void Update(float dt) override;

    // The motion's frame time at the player's current frame: 0 without a
    // player, a clip or frame times.
    float GetCurrentKeyTime() const;

    std::vector<SoundKey> keys;
    float previousTime = 0.0f;
    bool skipFirstUpdate = true;

private:
    MotionResourceHandle motion;
};

cGameObject* CreateSoundControlObject(SceneNode* description, cGameObject* parent);
