#pragma once

// The dialog manager: reads the dialogs of "strings" and opens dialog,
// document and mini-game windows for the scripts. While any of them is
// shown it is busy, and the game screens ignore input.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/source/core/singleton.h"

class cGameObject;
class cScriptCall;
class cScriptLink;
class cWindow;
class cXmlNode;

// One step of a dialog: a line of text for the child named by `kind`, or
// for kind "command" the command between the leading at signs of its text.
struct DialogStep
{
    std::string kind;
    std::string command;
    std::u16string text;
};

using DialogSteps = std::vector<DialogStep>;

class cDialogManager : public cSingletonOf<cDialogManager>
{
public:
    ~cDialogManager() override;

    bool IsBusy() const { return busy; }
    void SetBusy(bool value) { busy = value; }

    // Replaces the table by the dialogs of a "strings" document.
    void ReadDialogs(const cXmlNode& root);
    // Null for a dialog of that name there is none of.
    const std::shared_ptr<const DialogSteps>* FindDialog(const std::string& name) const;

    // A hidden dialog window for the named dialog, or null for an unknown
    // name.
    cWindow* CreateDialogWindow(const std::string& name, const cScriptLink& script,
                                const std::string& callback, cGameObject* parent);

    // Shows the window and lists it among the open ones.
    void Open(cWindow* window);
    // Flags every open window for deletion and clears busy.
    void CloseAll();
    // A window's destructor takes it off the list.
    void Forget(const cWindow* window);
    const std::vector<cWindow*>& GetOpenWindows() const { return openWindows; }

private:
    friend class cSingletonOf<cDialogManager>;
    // Reads "strings" and registers the script functions.
    cDialogManager();

    // Shared with the windows playing them, which may outlive the table.
    std::map<std::string, std::shared_ptr<const DialogSteps>> dialogs;
    // Not owned: the scene tree owns them.
    std::vector<cWindow*> openWindows;
    bool busy = false;
};
