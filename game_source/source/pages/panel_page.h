#pragma once

// What the in-level panel asks of each of its pages: an update with a
// negative step when the page has just been selected, a refresh when the
// player's means changed, a reset at every level start, and whether the
// page has anything to offer (its tab shows only then).

#include <string>

#include "engine/source/scene/model_node.h"

class cPanelPage : public cGeometryObject
{
public:
    cPanelPage(const std::string& objectName, cGameObject* parent);

    // A negative step refreshes the page and advances nothing.
    void Update(float dt) override;
    virtual void Refresh();
    virtual void Reset();
    virtual const char* GetPageTypeName() const;

    // A new page has content until its refresh finds none.
    bool hasContent = true;
};
