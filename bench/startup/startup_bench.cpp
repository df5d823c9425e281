// Wall time of a headless start of the game: from the process start to its
// first presented frame and to the end of loading (the loading screen gone),
// keyed on the program's own log lines. Each run uses a fresh copy of the
// runtime folder and user folder, made outside the timing.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace
{

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const fs::path kRuntime = RUNTIME_DIR;

std::string ReadText(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

struct Run
{
    fs::path root;
    pid_t pid = -1;
};

bool Prepare(Run& run)
{
    std::string pattern = "/tmp/pl_startup_bench_XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
    {
        return false;
    }
    run.root = pattern;
    fs::copy(kRuntime, run.root / "game", fs::copy_options::recursive);
    const fs::path settings = run.root / "home" / "Quendal's games" / "pl" / "pl.xml";
    fs::create_directories(settings.parent_path());
    std::ofstream(settings) << "<config><config><item id=\"video.window\" value=\"true\"/></config></config>\n";
    return true;
}

void Launch(Run& run)
{
    run.pid = fork();
    if (run.pid == 0)
    {
        setenv("XDG_DATA_HOME", (run.root / "home").c_str(), 1);
        setenv("ENGINE_INSTANCE_NAME", run.root.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (chdir((run.root / "game").c_str()) != 0)
        {
            _exit(126);
        }
        const int output = open((run.root / "output.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (output >= 0)
        {
            dup2(output, 1);
            dup2(output, 2);
            close(output);
        }
        const std::string program = (run.root / "game" / "pl").string();
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
}

// Seconds from `start` until the line is printed; negative when it never is.
double WaitForLine(const Run& run, const char* line, Clock::time_point start)
{
    const auto deadline = start + std::chrono::seconds(60);
    while (Clock::now() < deadline)
    {
        if (ReadText(run.root / "output.txt").find(line) != std::string::npos)
        {
            return std::chrono::duration<double>(Clock::now() - start).count();
        }
        int status = 0;
        if (waitpid(run.pid, &status, WNOHANG) == run.pid)
        {
            return -1.0;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return -1.0;
}

void Finish(Run& run)
{
    if (run.pid > 0)
    {
        kill(run.pid, SIGTERM);
        waitpid(run.pid, nullptr, 0);
    }
    fs::remove_all(run.root);
}

void BM_StartupToFirstFrameAndLoaded(benchmark::State& state)
{
    double firstFrameTotal = 0.0;
    double loadedTotal = 0.0;
    int runs = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        Run run;
        if (!Prepare(run))
        {
            state.SkipWithError("no scratch folder");
            break;
        }
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        Launch(run);
        const double firstFrame = WaitForLine(run, "First frame presented", start);
        const double loaded = WaitForLine(run, "Loading done", start);
        state.SetIterationTime(loaded >= 0.0 ? loaded : firstFrame);
        state.PauseTiming();
        Finish(run);
        if (firstFrame < 0.0)
        {
            state.SkipWithError("the program never presented a frame");
            break;
        }
        firstFrameTotal += firstFrame;
        loadedTotal += loaded;
        ++runs;
        std::printf("run %d: first frame %.1f ms, loading done %s\n", runs, firstFrame * 1000.0,
                    loaded >= 0.0 ? (std::to_string(loaded * 1000.0) + " ms").c_str() : "never");
        state.ResumeTiming();
    }
    if (runs > 0)
    {
        state.counters["first_frame_ms"] = firstFrameTotal * 1000.0 / runs;
        state.counters["loading_done_ms"] = loadedTotal * 1000.0 / runs;
    }
}
BENCHMARK(BM_StartupToFirstFrameAndLoaded)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
