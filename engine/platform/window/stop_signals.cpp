#include "engine/platform/window/stop_signals.h"

#include <cerrno>
#include <csignal>

namespace plat
{

namespace
{

static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler stores into the flag");
static_assert(std::atomic<std::atomic<bool>*>::is_always_lock_free,
              "the signal handler reads the flag's address");

// A closed terminal (SIGHUP) and its quit key (SIGQUIT) end the program as
// a stop request does, saving, rather than without a word.
constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

std::atomic<std::atomic<bool>*> stopFlag{nullptr};
struct sigaction previous[sizeof(kStopSignals) / sizeof(kStopSignals[0])];
bool caught = false;

void OnStopSignal(int)
{
    const int savedError = errno;
    std::atomic<bool>* flag = stopFlag.load();
    if (flag != nullptr)
    {
        flag->store(true);
    }
    errno = savedError;
}

} // namespace

void CatchStopSignals(std::atomic<bool>* flag)
{
    stopFlag.store(flag);
    if (caught)
    {
        return;
    }
    for (size_t index = 0; index < sizeof(kStopSignals) / sizeof(kStopSignals[0]); ++index)
    {
        struct sigaction action
        {
        };
        action.sa_handler = &OnStopSignal;
        sigemptyset(&action.sa_mask);
        // A wait the signal breaks goes on: the flag is looked at anyway.
        action.sa_flags = SA_RESTART;
        sigaction(kStopSignals[index], &action, &previous[index]);
    }
    caught = true;
}

void ReleaseStopSignals()
{
    if (!caught)
    {
        return;
    }
    for (size_t index = 0; index < sizeof(kStopSignals) / sizeof(kStopSignals[0]); ++index)
    {
        sigaction(kStopSignals[index], &previous[index], nullptr);
    }
    caught = false;
    stopFlag.store(nullptr);
}

} // namespace plat
