#pragma once

// "slider": an integer in [min, max] picked by dragging a knob (the child
// whose "object" is "button") along a track (the child whose "object" is
// "tracker"). While the mouse rests on the knob the slider is the active
// modal object, so a drag keeps going off the knob until the release.

#include <cstdint>
#include <string>

#include "engine/source/core/delegate.h"
#include "engine/source/core/shared_pointer.h"
#include "engine/source/math/bounding_box.h"
#include "engine/source/math/vector3.h"
#include "engine/source/scene/game_object.h"

class cModelNode;

class cSlider : public cGameObject
{
public:
    cSlider(const std::string& objectName, cGameObject* parent);

    void OnCreated() override;
    bool HandleInput() override;
    const char* GetTypeName() const override;

    // Clamps, moves the knob, raises "on_change" (not from inside its own
    // handler) and sets the "fill" animation.
    void SetValue(int32_t value);
    void SetMin(int32_t value);
    void SetMax(int32_t value);
    int32_t GetValue() const { return cur; }

    SharedPointer<cDelegate>& onChange;
    cModelNode* modelNode;
    cGameObject* track = nullptr;
    cGameObject* knob = nullptr;
    Vector3 origin;
    Vector3 travel;
    Vector3 knobOffset;
    bool inChange = false;
    int32_t cur = 0;
    int32_t min = 0;
    int32_t max = 100;
    BoundingBox trackBox;
    bool vertical = false;
    bool knobHover = false;

private:
    int SetCurValue(intptr_t value);
    int GetCurValue(intptr_t value);
    int SetMinValue(intptr_t value);
    int SetMaxValue(intptr_t value);

    bool travelLogged = false;
};
