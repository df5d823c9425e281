#include "game_source/source/game_flow/game_flow.h"

#include <atomic>

#include "engine/sources/win32/application/win32_application.h"

namespace
{

std::atomic<cGameFlow*> publishedFlow{nullptr};

} // namespace

cGameFlow* GameFlow()
{
    return publishedFlow.load(std::memory_order_acquire);
}

void PublishGameFlow(cGameFlow* flow)
{
    publishedFlow.store(flow, std::memory_order_release);
}

void WithdrawGameFlow(cGameFlow* flow)
{
    publishedFlow.compare_exchange_strong(flow, nullptr, std::memory_order_acq_rel);
}

cWindow* TransitionOverlay()
{
    const cGameFlow* flow = GameFlow();
    return flow != nullptr ? flow->TransitionOverlay() : nullptr;
}

int QuitGame(intptr_t)
{
    cWin32Application::Instance()->Quit();
    return 0;
}
