/*
 * Tests the log with several threads: records written at the same time must each stay in one
 * piece, and a fatal record must end the process even when another thread can never finish. The
 * first test compares sorted lines, because the order between threads is open. The second runs in
 * a child process, where a worker is blocked on a mutex held by the thread that aborts, and is
 * judged by the exit code and the files.
 */
#include "engine/source/log/log.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <unistd.h>

#include "engine/source/core/shutdown.h"
#include "engine/source/core/thread.h"
#include "tests/log/log_fixture.h"

TEST_F(LogTest, RecordsFromSeveralThreadsStayWhole)
{
    cLog::Instance()->Open();
    constexpr int kThreads = 8;
    constexpr int kRecords = 300;
    // Makes the records long, so that mixed writes would be likely to show, yet keeps them below
    // the 999 characters at which a message is cut.
    const std::string padding(300, 'p');
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [t, &padding]
            {
                for (int i = 0; i < kRecords; ++i)
                {
                    if (t % 2 == 0)
                    {
                        LOGF(2, "thread %d record %d %s", t, i, padding.c_str());
                    }
                    else
                    {
                        // The two-step form: the source belongs to this thread.
                        cLog::Instance()->SetSource(1, "two_step", t);
                        // Other threads set their own level and source between the two calls. Were
                        // the source shared, this warning could come out as an error.
                        cLog::Instance()->Printf("thread %d record %d %s", t, i, padding.c_str());
                    }
                }
            });
    }
    for (std::thread& thread : threads)
    {
        // All writers must be done before CloseLog() deletes the log they use.
        thread.join();
    }
    CloseLog();

    std::vector<std::string> expected;
    for (int t = 0; t < kThreads; ++t)
    {
        for (int i = 0; i < kRecords; ++i)
        {
            const std::string text =
                "thread " + std::to_string(t) + " record " + std::to_string(i) + " " + padding;
            if (t % 2 == 0)
            {
                expected.push_back(std::string(__FILE__) + "(" + "LINE" + "): Error: " + text + "!");
            }
            else
            {
                // A warning does not show its source, so "two_step" and the thread number given
                // there do not appear.
                expected.push_back("Warning: " + text + "!");
            }
        }
    }
    const std::string body = Body(ReadWholeFile(folder / "pl_0.txt"));
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < body.size())
    {
        const size_t end = body.find('\n', start);
        ASSERT_NE(end, std::string::npos);
        std::string line = body.substr(start, end - start);
        // The line number of the LOGF above is not worth pinning here.
        const size_t open = line.find('(');
        if (line.rfind(__FILE__, 0) == 0 && open != std::string::npos)
        {
            // Turns "path(976): Error" into "path(LINE): Error", matching the expected text. The
            // lines of warnings are left as they are.
            line = line.substr(0, open + 1) + "LINE" + line.substr(line.find(')'));
        }
        lines.push_back(line);
        start = end + 1;
    }
    std::sort(lines.begin(), lines.end());
    std::sort(expected.begin(), expected.end());
    // 8 * 300 = 2400 lines on each side, so a lost, doubled or broken record makes the lists
    // differ.
    EXPECT_EQ(lines, expected);
}

// A worker of the engine waits for a lock the aborting main thread holds:
// joining it at exit would never return, so the abort must not join.
class cLockWaitingThread : public cThread
{
public:
    explicit cLockWaitingThread(std::mutex& held) : mutex(held) {}
    // Stops the thread while this class's members and its Run() still exist; the base destructor
    // would come too late for that.
    ~cLockWaitingThread() override { Stop(); }
    // Written by the worker and polled by the main thread, hence atomic.
    std::atomic<bool> waiting{false};

protected:
    bool Run() override
    {
        // Set before locking, since nothing after the lock can run while the main thread holds the
        // mutex.
        waiting = true;
        std::lock_guard<std::mutex> guard(mutex);
        return false;
    }

private:
    std::mutex& mutex;
};

TEST_F(LogTest, AbortWhileAWorkerWaitsForAHeldLockEndsWithoutJoining)
{
    EXPECT_EXIT(
        {
            // A hang ends the child by the alarm instead of the exit code 0.
            alarm(20);
            std::atexit(EngineShutdown);
            cLog::Instance()->Open();
            std::mutex held;
            std::lock_guard<std::mutex> guard(held);
            auto* worker = new cLockWaitingThread(held);
            worker->Resume();
            while (!worker->waiting)
                std::this_thread::yield();
            LOGF(3, "while holding the lock");
            WriteWholeFile("after", "went on");
            std::_Exit(1);
        },
        testing::ExitedWithCode(0), "");
    const std::string content = ReadWholeFile(folder / "pl_0.txt");
    // The closing line shows that the log was finished although the worker was still blocked.
    EXPECT_NE(content.find("): PROGRAM ABORTING! while holding the lock\n\n======== pl Log end: "),
              std::string::npos)
        << content;
    EXPECT_FALSE(FileExists(folder / "after"));
}
