/*
 * Picks a button's look by shifting its model's texture, from the enabled, pressed, hover and
 * passed flags. Input and property changes both end in UpdateLook, so the picture follows the
 * flags without a step per frame.
 */
#include "game_source/source/pages/level_button.h"

#include "engine/source/core/property_table.h"
#include "engine/source/scene/model_node.h"

cLevelButton::cLevelButton(const std::string& objectName, cGameObject* parent)
    : cModelButton(objectName, parent)
{
    state.properties.BindBoolDelegates("passed", MakeDelegate(this, &cLevelButton::GetPassed),
                                       MakeDelegate(this, &cLevelButton::SetPassed));
}

void cLevelButton::OnCreated()
{
    cGameObject::OnCreated();
    modelNode->CompleteLoading();
    UpdateLook();
}

const char* cLevelButton::GetTypeName() const
{
    return "level_button";
}

// Disabled wins over pressed, and pressed over hover. A passed button under the cursor gets (0.25,
// 0.5), an idle passed one (0.75, 0), and a disabled one (0, 0.5) whether passed or not.
void cLevelButton::UpdateLook()
{
    float u = 0.0f;
    float v = 0.0f;
    if (!state.enabled)
    {
        v = 0.5f;
    }
    else if (pressed)
    {
        u = 0.5f;
        v = passed ? 0.5f : 0.0f;
    }
    else if (hover)
    {
        u = 0.25f;
        v = passed ? 0.5f : 0.0f;
    }
    else
    {
        u = passed ? 0.75f : 0.0f;
    }
    modelNode->SetTextureOffset(u, v);
}

bool cLevelButton::HandleInput()
{
    FollowHover();
    return FollowLeftButton(hover);
}

void cLevelButton::RefreshLook()
{
    UpdateLook();
}

int cLevelButton::SetPassed(intptr_t value)
{
    // The argument is the address of a bool, not its value.
    passed = *reinterpret_cast<const bool*>(value);
    UpdateLook();
    return 0;
}

int cLevelButton::GetPassed(intptr_t value)
{
    *reinterpret_cast<bool*>(value) = passed;
    return 0;
}
