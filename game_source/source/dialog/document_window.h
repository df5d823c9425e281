#pragma once

// A scene shown over everything until the player clicks beside its "back"
// shape or on "back/ok"; then it hides and calls the script back.

#include <cstdint>
#include <string>

#include "game_source/source/dialog/script_window.h"

class cDocumentWindow : public cScriptWindow
{
public:
    cDocumentWindow(const std::string& sceneName, const cScriptLink& script, const std::string& callback,
                    cGameObject* parent);
    ~cDocumentWindow() override;

    bool HandleInput() override;
    void Hide() override;

    int OnOk(intptr_t);

    cGameObject* back = nullptr;
};
