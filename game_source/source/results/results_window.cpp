#include "game_source/source/results/results_window.h"

#include "engine/source/windows/screen_build/screen_build.h"

cResultsWindow::cResultsWindow(const std::string& objectName, cGameObject* parent)
    : cWindow(objectName, nullptr, false)
{
    BuildFromNamedScene(this, "level_done");
    BindChildEvent("back/ok", "on_click",
                   SharedPointer<cDelegate>(NewMethodDelegate(this, &cResultsWindow::OnOkClick)));
    QueueAttach(this, parent);
}

cResultsWindow::~cResultsWindow() = default;

int cResultsWindow::OnOkClick(intptr_t)
{
    Hide();
    return 0;
}
