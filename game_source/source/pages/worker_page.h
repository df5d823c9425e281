#pragma once

// A stand-in as the scene type needs it now: built by its type's creator
// from a scene description, it shows what its scene gives it.

#include <string>

#include "engine/source/scene/game_object.h"

// "worker_page": the workers page of the in-level panel.
class cWorkerPage : public cGameObject
{
public:
    cWorkerPage(const std::string& objectName, cGameObject* parent);
    const char* GetTypeName() const override;
};
