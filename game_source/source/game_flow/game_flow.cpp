/*
 * Publishes one pointer to the running game and forwards the screens' overlay and quit requests.
 */
#include "game_source/source/game_flow/game_flow.h"

#include "engine/source/core/published_pointer.h"
#include "engine/sources/win32/application/win32_application.h"

namespace
{

cPublishedPointer<cGameFlow> publishedFlow;

} // namespace

cGameFlow* GameFlow()
{
    return publishedFlow;
}

void PublishGameFlow(cGameFlow* flow)
{
    publishedFlow = flow;
}

void WithdrawGameFlow(cGameFlow* flow)
{
    publishedFlow.Withdraw(flow);
}

cWindow* TransitionOverlay()
{
    // Read once, so the null test and the call use the same pointer.
    const cGameFlow* flow = GameFlow();
    return flow != nullptr ? flow->TransitionOverlay() : nullptr;
}

int QuitGame(intptr_t)
{
    cWin32Application::Instance()->Quit();
    return 0;
}
