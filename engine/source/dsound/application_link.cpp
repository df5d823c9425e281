#include "engine/source/dsound/application_link.h"

#include "engine/sources/win32/application/win32_application.h"

double ApplicationTime()
{
    return cWin32Application::Instance()->GetTime();
}

bool ApplicationHasFocus()
{
    return cWin32Application::Instance()->HasFocus();
}

void AddFocusListener(const SharedPointer<cDelegate>& listener)
{
    cWin32Application::Instance()->AddListener(listener);
}

void RemoveFocusListener(const SharedPointer<cDelegate>& listener)
{
    // At shut-down the application may already be gone, and with it its list.
    if (cWin32Application::IsAlive())
    {
        cWin32Application::Instance()->RemoveListener(listener);
    }
}
