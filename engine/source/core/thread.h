#pragma once

// A worker thread object. It is created suspended behind a start gate and
// registered; Resume opens the gate, and the worker then calls Run round
// after round until a stop is requested or Run answers false, then OnExit.
//
// The base destructor cannot stop a running worker safely (the derived part
// is already gone by then), so every derived class calls Stop first in its
// own destructor.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class cThread
{
public:
    cThread();
    virtual ~cThread();
    cThread(const cThread&) = delete;
    cThread& operator=(const cThread&) = delete;

    // Lets the worker start; called once everything Run needs is in place.
    void Resume();

    // From the worker itself: only asks the loop to end after this round.
    // From any other thread: asks once (OnStop, then the gate opens so a
    // thread never resumed can finish), then waits until the worker is done
    // with the object. Without a time-out, so Run does bounded rounds.
    void Stop();

    // Stops every registered thread, in registration order, and empties the
    // registry. The objects are not deleted.
    static void StopAll();

    // False when the system could not create the thread: Resume and Stop
    // then return at once.
    bool IsStarted() const { return started; }

    bool IsStopRequested() const { return stopRequested.load(); }

protected:
    // On the controlling thread when a stop is requested, before the worker
    // is let go (a worker blocked in a wait signals it here).
    virtual void OnStop();
    // On the worker after it left its loop.
    virtual void OnExit();
    // One bounded round of work; false ends the loop.
    virtual bool Run() = 0;

private:
    void ThreadProc();
    bool IsWorker() const;
    void Register();
    void Unregister();

    std::thread handle;
    std::thread::id threadId;
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> running{false};
    bool started = false;

    std::mutex gateMutex;
    std::condition_variable gateSignal;
    bool gateOpen = false;

    // Serialises waiting for the worker, so two stoppers never join at once.
    std::mutex joinMutex;
};

// Called first thing on every worker thread, before the start gate (the
// crash reporter installs its per-thread signal stack through it). Null
// removes the hook.
void SetThreadStartHook(void (*hook)());

// Makes the next thread creations fail as if the system refused them, so the
// failure path can be exercised. Only tests use it.
void SetThreadCreationFailsForTesting(bool fails);
