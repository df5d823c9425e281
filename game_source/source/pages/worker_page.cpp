#include "game_source/source/pages/worker_page.h"

cWorkerPage::cWorkerPage(const std::string& objectName, cGameObject* parent) : cPanelPage(objectName, parent) {}

const char* cWorkerPage::GetTypeName() const
{
    return "worker_page";
}
