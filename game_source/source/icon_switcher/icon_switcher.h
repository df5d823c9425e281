#pragma once

// "icon_switcher": shows one of its children "logo_1", "logo_2", ... and
// steps through them with its children "prev" and "next", wrapping both
// ways. The selection is the int property "logo" (a position, 0 for
// "logo_1"); it reads -1 until the children exist.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/source/scene/game_object.h"

class cIconSwitcher : public cGameObject
{
public:
    cIconSwitcher(const std::string& objectName, cGameObject* parent);

    void OnCreated() override;
    const char* GetTypeName() const override;
    ~cIconSwitcher() override;

    // Shows the logo at the position and hides the others; a position
    // outside the list hides them all. The same position changes nothing.
    void Select(int32_t index);
    int32_t GetSelected() const { return selected; }

    std::vector<cGameObject*> logos;
    int32_t selected = -1;

private:
    int OnPrevious(intptr_t);
    int OnNext(intptr_t);
    int SetLogo(intptr_t value);
    int GetLogo(intptr_t value);
};

struct SceneNode;

// The creator the game registers under "icon_switcher".
cGameObject* CreateIconSwitcher(SceneNode* description, cGameObject* parent);
