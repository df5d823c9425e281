/*
 * Loads the dialogs of the "strings" xml into a table of shared step lists and gives scripts four
 * functions that open windows. A script call goes through OpenWith, which reads the name and
 * callback, builds the window under the camera and hands it to Open to be shown and listed. The
 * list holds plain pointers, so a window has to leave it through Forget before it is gone.
 */
#include "game_source/source/dialog/dialog_manager.h"

#include <algorithm>

#include "engine/source/core/critical_section.h"
#include "engine/source/core/string_utils.h"
#include "engine/source/gui/window/window.h"
#include "engine/source/log/log.h"
#include "engine/source/resource/resource.h"
#include "engine/source/scene/camera_object.h"
#include "engine/source/scene/object_manager.h"
#include "engine/source/script/script_server.h"
#include "engine/source/xml/xml.h"
#include "game_source/source/dialog/dialog_player_window.h"
#include "game_source/source/dialog/document_window.h"
#include "game_source/source/dialog/script_link.h"
#include "game_source/source/mini_games/mini_games.h"

namespace
{

constexpr char kSeparator = '@';

const cXmlNode* FirstChildNamed(const cXmlNode& parent, const char* childName)
{
    for (const cXmlNode* child = parent.firstChild; child != nullptr; child = child->next)
    {
        if (child->name == childName)
        {
            return child;
        }
    }
    return nullptr;
}

// The command is cut from the UTF-8 bytes before widening, as "@" never occurs inside a longer
// UTF-8 sequence. In "@sound@door" the second mark is at 6, so the command is the 5 bytes "sound"
// and the text is "door". Without a leading mark the command stays empty.
DialogStep ReadStep(const cXmlNode& element)
{
    DialogStep step;
    step.kind = GetXmlAttribute(&element, "name", "");
    TrimString(step.kind);
    std::string bytes = GetXmlAttribute(&element, "text", "");
    if (step.kind == "command" && !bytes.empty() && bytes[0] == kSeparator)
    {
        const size_t end = bytes.find(kSeparator, 1);
        if (end == std::string::npos)
        {
            // No closing mark: "@wait" is the command "wait" with an empty argument.
            step.command = bytes.substr(1);
            bytes.clear();
        }
        else
        {
            step.command = bytes.substr(1, end - 1);
            bytes.erase(0, end + 1);
        }
    }
    step.text = Utf8ToWide(bytes);
    return step;
}

cGameObject* WindowParent()
{
    return cObjectManager::Instance()->camera;
}

// The arguments every opening function takes: a name and the callback.
struct OpenRequest
{
    std::string name;
    std::string callback;
    cScriptLink script;
};

// The link is made while the call is running, since both the interface and the state are taken
// from it.
OpenRequest ReadRequest(cScriptCall* call)
{
    OpenRequest request;
    call->GetString(1, request.name);
    call->GetString(2, request.callback);
    request.script = cScriptLink(cScriptServer::Instance()->FindInterface(call), call->GetState());
    return request;
}

// `make` returns the new window, or null to open nothing. The scene lock is held from building to
// listing, so the window is shown and listed under the same lock.
template <class Make>
int OpenWith(cScriptCall* call, Make make)
{
    const OpenRequest request = ReadRequest(call);
    cObjectManager* objects = cObjectManager::Instance();
    cScopedLock lock(objects->sceneLock);
    cWindow* window = make(request, WindowParent());
    if (window != nullptr)
    {
        cDialogManager::Instance()->Open(window);
    }
    return 0;
}

int ShowDialog(cScriptCall* call)
{
    return OpenWith(call,
                    [call](const OpenRequest& request, cGameObject* parent)
                    {
                        cWindow* window = cDialogManager::Instance()->CreateDialogWindow(
                            request.name, request.script, request.callback, parent);
                        if (window == nullptr)
                        {
                            LOGF(1, "%s: there is no dialog \"%s\"\n", call->GetName(), request.name.c_str());
                        }
                        return window;
                    });
}

int ShowDocument(cScriptCall* call)
{
    return OpenWith(call,
                    [](const OpenRequest& request, cGameObject* parent) -> cWindow*
                    { return new cDocumentWindow(request.name, request.script, request.callback, parent); });
}

int ShowIspy(cScriptCall* call)
{
    return OpenWith(call,
                    [](const OpenRequest& request, cGameObject* parent) -> cWindow*
                    { return new cIspyGame(request.name, request.script, request.callback, parent); });
}

int ShowGame(cScriptCall* call)
{
    return OpenWith(call,
                    [](const OpenRequest& request, cGameObject* parent) -> cWindow*
                    { return new cCardGame(request.name, request.script, request.callback, parent); });
}

} // namespace

// The functions are registered even without "strings": show_dialog then finds no name and logs
// that, and the other three never look into the table.
cDialogManager::cDialogManager()
{
    XmlResourceHandle strings;
    strings.Assign("strings");
    if (strings)
    {
        ReadDialogs(strings->GetDocument().GetRoot());
    }
    else
    {
        LOGF(1, "dialogs: no xml resource \"strings\"; there are no dialogs\n");
    }
    strings.Release();
    busy = false;
    cScriptServer* server = cScriptServer::Instance();
    server->RegisterFunction("show_dialog", &ShowDialog);
    server->RegisterFunction("show_document", &ShowDocument);
    server->RegisterFunction("show_ispy", &ShowIspy);
    server->RegisterFunction("show_game", &ShowGame);
}

cDialogManager::~cDialogManager() = default;

// Follows one fixed path: the first "group" under the root, the group in it named "dialogs", that
// group's first child, whose children are the dialogs. The table is cleared first, so a document
// without this path leaves it empty.
void cDialogManager::ReadDialogs(const cXmlNode& root)
{
    dialogs.clear();
    const cXmlNode* top = FirstChildNamed(root, "group");
    if (top == nullptr)
    {
        return;
    }
    const cXmlNode* block = nullptr;
    for (const cXmlNode* child = top->firstChild; child != nullptr && block == nullptr; child = child->next)
    {
        if (child->name == "group" && GetXmlAttribute(child, "name", "") == "dialogs")
        {
            block = child;
        }
    }
    if (block == nullptr || block->firstChild == nullptr)
    {
        return;
    }
    // Collected here first because the table's lists are const. Elements sharing a name are
    // joined: two called "intro" with 2 and 3 steps become one dialog of 5.
    std::map<std::string, DialogSteps> read;
    for (const cXmlNode* dialog = block->firstChild->firstChild; dialog != nullptr; dialog = dialog->next)
    {
        DialogSteps& steps = read[GetXmlAttribute(dialog, "name", "")];
        for (const cXmlNode* step = dialog->firstChild; step != nullptr; step = step->next)
        {
            steps.push_back(ReadStep(*step));
        }
    }
    for (auto& [name, steps] : read)
    {
        dialogs[name] = std::make_shared<const DialogSteps>(std::move(steps));
    }
}

// The result points into the map and is invalid after the next ReadDialogs; copy the shared
// pointer to keep the steps longer.
const std::shared_ptr<const DialogSteps>* cDialogManager::FindDialog(const std::string& name) const
{
    const auto found = dialogs.find(name);
    return found != dialogs.end() ? &found->second : nullptr;
}

cWindow* cDialogManager::CreateDialogWindow(const std::string& name, const cScriptLink& script,
                                            const std::string& callback, cGameObject* parent)
{
    const std::shared_ptr<const DialogSteps>* steps = FindDialog(name);
    if (steps == nullptr)
    {
        return nullptr;
    }
    return new cDialogPlayerWindow(name, script, callback, *steps, parent);
}

void cDialogManager::Open(cWindow* window)
{
    window->Show();
    openWindows.push_back(window);
}

// The list is swapped out first, so a Forget during the loop cannot disturb the vector being
// walked.
void cDialogManager::CloseAll()
{
    std::vector<cWindow*> closing;
    closing.swap(openWindows);
    for (cWindow* window : closing)
    {
        window->MarkForDelete();
    }
    busy = false;
}

// Compares addresses only, so a window in its destructor can be passed; one that is not listed
// changes nothing.
void cDialogManager::Forget(const cWindow* window)
{
    openWindows.erase(std::remove(openWindows.begin(), openWindows.end(), window), openWindows.end());
}
