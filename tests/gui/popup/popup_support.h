// Popups made in code the way popup scenes are laid out: one content root
// holding a "bbox" object whose box is the popup's extent.
#pragma once

#include <string>

#include "engine/source/gui/popup/popup_window.h"
#include "engine/source/math/bounding_box.h"
#include "tests/gui/gui_fixture.h"

namespace gui_test
{

inline const BoundingBox kPopupBox{Vector3(-50.0f, -20.0f, 0.0f), Vector3(50.0f, 20.0f, 0.0f)};

template <class T = cPopupWindow, class... Args>
T* MakePopup(const std::string& name, Args&&... args)
{
    T* popup = new T(name, nullptr, true, std::forward<Args>(args)...);
    auto* content = new cGameObject("content", popup);
    auto* box = new cGameObject("bbox", content);
    box->transform.localBounds = kPopupBox;
    box->transform.boundsDirty = true;
    popup->OnCreated();
    return popup;
}

inline Vector3 WorldPosition(const cGameObject* object)
{
    return Vector3(object->transform.world._41, object->transform.world._42, object->transform.world._43);
}

} // namespace gui_test
