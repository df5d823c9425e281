// Wall time of a headless start of the game: from the process start to its
// first presented frame, to the loader's own end and to the end of loading
// (the loading screen gone, which waits for the logos' animation),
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
#include <vector>

namespace
{

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Each iteration prepares a scratch folder, starts the program in a child process, watches its
// output file for three log lines, then stops the child and deletes the folder. A Run carries the
// folder and the process id through these steps, which must come in that order. The times come
// from polling the file, so each is slightly later than the moment the line was written.
const fs::path kRuntime = RUNTIME_DIR;

std::string ReadText(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

struct Run
{
    fs::path root;
    // Above zero only while there is a child still to be stopped and reaped.
    pid_t pid = -1;
};

bool Prepare(Run& run)
{
    // mkdtemp writes the unique name over the X's in place, so it needs a writable string.
    std::string pattern = "/tmp/pl_startup_bench_XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
    {
        return false;
    }
    run.root = pattern;
    fs::copy(kRuntime, run.root / "game", fs::copy_options::recursive);
    // This lies under the home folder that Launch passes as XDG_DATA_HOME, so the run gets these
    // settings and not the user's own.
    const fs::path settings = run.root / "home" / "Quendal's games" / "pl" / "pl.xml";
    fs::create_directories(settings.parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // program starts.
    std::ofstream(settings)
        << "<config><config><item id=\"video.window\" value=\"true\"/></config></config>\n";
    return true;
}

void Launch(Run& run)
{
    run.pid = fork();
    if (run.pid == 0)
    {
        setenv("XDG_DATA_HOME", (run.root / "home").c_str(), 1);
        setenv("ENGINE_INSTANCE_NAME", run.root.c_str(), 1);
        // The offscreen and dummy drivers let SDL run without a display or a sound device.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (chdir((run.root / "game").c_str()) != 0)
        {
            // _exit leaves without flushing the output buffers copied from the parent, which could
            // otherwise print the benchmark's text twice.
            _exit(126);
        }
        const int output = open((run.root / "output.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (output >= 0)
        {
            // Standard output and error both go to the one file that WaitForLines reads.
            dup2(output, 1);
            dup2(output, 2);
            close(output);
        }
        const std::string program = (run.root / "game" / "pl").string();
        // execl returns only on failure, so the line after it is reached only when the program
        // could not be started.
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
}

// Seconds from `start` until each line is printed, all watched at once (the
// loader may end before or after the first frame); negative for a line that
// never comes.
std::vector<double> WaitForLines(Run& run, const std::vector<const char*>& lines, Clock::time_point start)
{
    std::vector<double> seen(lines.size(), -1.0);
    const auto deadline = start + std::chrono::seconds(60);
    size_t missing = lines.size();
    while (missing > 0 && Clock::now() < deadline)
    {
        // The whole file is read again in each pass. Until the child has created it the text is
        // empty, which simply matches nothing.
        const std::string output = ReadText(run.root / "output.txt");
        const double now = std::chrono::duration<double>(Clock::now() - start).count();
        for (size_t i = 0; i < lines.size(); ++i)
        {
            // A line already seen is skipped, so it keeps its first time and is taken off the
            // missing count only once.
            if (seen[i] < 0.0 && output.find(lines[i]) != std::string::npos)
            {
                seen[i] = now;
                --missing;
            }
        }
        int status = 0;
        if (missing > 0 && waitpid(run.pid, &status, WNOHANG) == run.pid)
        {
            // waitpid has reaped the child, so its number may be reused by the system; clearing it
            // keeps Finish from signalling another process.
            run.pid = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return seen;
}

void Finish(Run& run)
{
    if (run.pid > 0)
    {
        kill(run.pid, SIGTERM);
        // Waits until the child is really gone, so it cannot write into the folder while that is
        // being removed.
        waitpid(run.pid, nullptr, 0);
    }
    fs::remove_all(run.root);
}

void BM_StartupToFirstFrameAndLoaded(benchmark::State& state)
{
    double firstFrameTotal = 0.0;
    double loaderTotal = 0.0;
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
        // Taken before the fork, so creating the process and loading the program count as part of
        // the start.
        const Clock::time_point start = Clock::now();
        Launch(run);
        const std::vector<double> seen =
            WaitForLines(run, {"First frame presented", "Loader finished", "Loading done"}, start);
        const double firstFrame = seen[0];
        const double loader = seen[1];
        const double loaded = seen[2];
        // The end of loading is the reported time; if that line never came, the first frame stands
        // in for it.
        state.SetIterationTime(loaded >= 0.0 ? loaded : firstFrame);
        state.PauseTiming();
        // Runs before the check below, so a failed run also leaves no process or folder behind.
        Finish(run);
        if (firstFrame < 0.0)
        {
            state.SkipWithError("the program never presented a frame");
            break;
        }
        firstFrameTotal += firstFrame;
        loaderTotal += loader;
        loadedTotal += loaded;
        ++runs;
        const auto milliseconds = [](double seconds)
        {
            // The cast cuts off fractions, so 1.2349 s prints as 1234 ms.
            return seconds >= 0.0 ? std::to_string(static_cast<int>(seconds * 1000.0)) + " ms"
                                  : std::string("never");
        };
        std::printf("run %d: first frame %.1f ms, loader finished %s, loading done (logos gone) %s\n", runs,
                    firstFrame * 1000.0, milliseconds(loader).c_str(), milliseconds(loaded).c_str());
        state.ResumeTiming();
    }
    // Without a completed run there is nothing to average, and the counters are left out rather
    // than divided by zero.
    if (runs > 0)
    {
        state.counters["first_frame_ms"] = firstFrameTotal * 1000.0 / runs;
        state.counters["loader_finished_ms"] = loaderTotal * 1000.0 / runs;
        state.counters["loading_done_ms"] = loadedTotal * 1000.0 / runs;
    }
}
BENCHMARK(BM_StartupToFirstFrameAndLoaded)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
