// The level's ambient sounds: a new pick when the last one is over or its
// delay has run out, only while the application has the focus.

#include "engine/source/dsound/sound_manager.h"
#include "engine/source/dsound/sound_player.h"
#include "engine/source/math/random.h"
#include "engine/sources/win32/application/win32_application.h"
#include "game_source/source/level/level.h"

void cLevel::UpdateAmbientSounds(float dt)
{
    ambientTimer -= dt;
    const bool due =
        ambientTimer < 0.0f || currentAmbient == nullptr ||
        (!currentAmbient->isMusic && !cSoundPlayer::Instance()->IsPlaying(currentAmbient->sound));
    if (!due || ambientSounds.empty() || !cWin32Application::Instance()->HasFocus())
    {
        return;
    }
    const size_t pick = static_cast<size_t>(Random()) % ambientSounds.size();
    currentAmbient = &ambientSounds[pick];
    ambientTimer = currentAmbient->delay;
    if (currentAmbient->isMusic)
    {
        cSoundManager::Instance()->PlayMusic(currentAmbient->sound);
    }
    else
    {
        cSoundPlayer::Instance()->Play(currentAmbient->sound, false, false);
    }
}
