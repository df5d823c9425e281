#pragma once

// What the in-level panel asks of each of its pages: an update with a
// negative step when the page has just been selected, a refresh when the
// player's means changed, a reset at every level start, and whether the
// page has anything to offer (its tab shows only then).

#include <cstdint>
#include <string>

#include "engine/source/scene/model_node.h"

class cHintManager;

// What the pages reach of the panel that holds them.
class cPanelPageOwner
{
public:
    virtual ~cPanelPageOwner() = default;

    // 2 not offered by the level, 1 short of its materials or workers,
    // else 0, for a build button named after its type.
    virtual int32_t GetBuildState(const cGameObject* button) const = 0;
    // A build button was clicked.
    virtual void OnBuildButton(cGameObject* button) = 0;
    // The hover hints of the build buttons; null without them.
    virtual cHintManager* BuildHints() = 0;
};

class cPanelPage : public cGeometryObject
{
public:
    cPanelPage(const std::string& objectName, cGameObject* parent);

    // A negative step refreshes the page and advances nothing.
    void Update(float dt) override;
    virtual void Refresh();
    virtual void Reset();
    virtual const char* GetPageTypeName() const;

    // The panel the page stands on, null outside one.
    cPanelPageOwner* Owner() const;

    // A new page has content until its refresh finds none.
    bool hasContent = true;
};
