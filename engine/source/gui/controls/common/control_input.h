#pragma once

// What every control's input step shares: the mouse ray against a local
// box, the left button's edges this frame, one-shot sounds and write-only
// sound properties.

#include <cstdint>
#include <string>

#include "engine/source/dsound/resource_sound.h"

class cGameObject;
class cPropertyTable;

namespace gui
{

// The object's mouse ray, as a segment, against its local box.
bool HoverTest(cGameObject& object);
bool LeftWentDown();
bool LeftWentUp();
bool LeftIsDown();
// Writes the property on every other child of the object's parent.
void SetOnSiblings(cGameObject& object, const std::string& property, const std::string& text);
// Sets the object's own colour from ARGB; 0 leaves it alone.
void ApplyArgb(cGameObject& object, uint32_t argb);

// The click and select sounds of the buttons, set by name through the
// write-only properties "click_snd" and "select_snd".
class cControlSounds
{
public:
    explicit cControlSounds(cPropertyTable& table);
    // The select sound goes first, then the click sound.
    ~cControlSounds();
    cControlSounds(const cControlSounds&) = delete;
    cControlSounds& operator=(const cControlSounds&) = delete;

    SoundResourceHandle click;
    SoundResourceHandle select;

private:
    int SetClick(intptr_t text);
    int SetSelect(intptr_t text);
};

} // namespace gui
