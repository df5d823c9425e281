#include "engine/source/log/log.h"

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/log/log_fixture.h"

TEST_F(LogTest, RecordsFromSeveralThreadsStayWhole)
{
    cLog::Instance()->Open();
    constexpr int kThreads = 8;
    constexpr int kRecords = 300;
    const std::string padding(300, 'p');
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([t, &padding] {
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
                    cLog::Instance()->Printf("thread %d record %d %s", t, i, padding.c_str());
                }
            }
        });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    CloseLog();

    std::vector<std::string> expected;
    for (int t = 0; t < kThreads; ++t)
    {
        for (int i = 0; i < kRecords; ++i)
        {
            const std::string text = "thread " + std::to_string(t) + " record " + std::to_string(i) + " " + padding;
            if (t % 2 == 0)
            {
                expected.push_back(std::string(__FILE__) + "(" + "LINE" + "): Error: " + text + "!");
            }
            else
            {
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
            line = line.substr(0, open + 1) + "LINE" + line.substr(line.find(')'));
        }
        lines.push_back(line);
        start = end + 1;
    }
    std::sort(lines.begin(), lines.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lines, expected);
}

