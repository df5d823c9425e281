#pragma once

// The dialog manager: reads the dialogs of "strings" and opens dialog,
// document and mini-game windows for the scripts. While any of them is
// shown it is busy, and the game screens ignore input.

#include "engine/source/core/singleton.h"

class cDialogManager : public cSingletonOf<cDialogManager>
{
public:
    ~cDialogManager() override;

    bool IsBusy() const { return busy; }
    void SetBusy(bool value) { busy = value; }

private:
    friend class cSingletonOf<cDialogManager>;
    cDialogManager();

    bool busy = false;
};
