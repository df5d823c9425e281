// Loads every entry of a ~50 MB zlib pack (half compressible text, half
// random bytes) through the resource system, and in the same run inflates
// the same blobs with zlib straight from memory. The counter "ratio" is
// direct time / pack time (the aim is 0.9 or more).

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/platform/system/files/debug_output.h"
#include "engine/source/Archiver/archiver.h"
#include "engine/source/Archiver/pack_file.h"
#include "engine/source/resource/resource.h"
#include "engine/source/resource/resource_manager.h"
#include "engine/sources/win32/streams/file_stream.h"

namespace
{

constexpr int kBlobs = 50;
constexpr size_t kBlobSize = 1024 * 1024;

// Prepares both sides of the comparison from one pack: the group the resource manager loads from,
// and the same archived bytes held in memory for zlib. The constructor writes the source files,
// packs them, then reads the pack back.
struct Fixture
{
    std::filesystem::path folder;
    std::string packPath;
    // The archived blobs (without their 4-byte length) and their lengths.
    std::vector<std::vector<uint8_t>> blobs;
    std::vector<uLongf> lengths;
    // Borrowed from the resource manager and used until the destructor removes the group.
    const cResourceGroup* group = nullptr;

    Fixture()
    {
        std::random_device device;
        // The random suffix keeps runs apart on disk, while the fixed seed below gives the same
        // contents every run.
        folder = std::filesystem::temp_directory_path() / ("pack_bench_" + std::to_string(device()));
        std::filesystem::create_directories(folder / "data");
        std::mt19937 generator(42);
        static const char* const kWords[] = {"island ", "hotel ", "tourist ",  "road ",  "money ",
                                             "worker ", "beach ", "research ", "quest ", "level "};
        for (int i = 0; i < kBlobs; ++i)
        {
            std::string bytes;
            bytes.reserve(kBlobSize);
            // Even blobs are text and odd ones random bytes, 25 of each.
            if (i % 2 == 0)
            {
                while (bytes.size() < kBlobSize)
                {
                    bytes += kWords[generator() % 10];
                    if (generator() % 7 == 0)
                    {
                        bytes += std::to_string(generator() % 1000);
                    }
                }
                // The last word or number may run past the size, so the excess is cut off to leave
                // exactly 1 MiB.
                bytes.resize(kBlobSize);
            }
            else
            {
                bytes.resize(kBlobSize);
                for (char& c : bytes)
                {
                    c = static_cast<char>(generator() & 0xFF);
                }
            }
            // The stream is a temporary, so the file is closed by the end of this statement,
            // before the folder is added as a group.
            std::ofstream(folder / "data" / ("blob" + std::to_string(i) + ".bin"), std::ios::binary)
                .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        cResourceManager* manager = cResourceManager::Instance();
        const std::string data = (folder / "data").string();
        manager->AddGroup(data);
        packPath = (folder / "data.pack").string();
        {
            // The inner scope ends the output stream's life before the pack is opened for reading.
            cFileStream output(packPath, 0, 6, 2);
            manager->WriteGroup(data, output, cArchiver::kModeDefault);
        }
        manager->RemoveGroup(data);
        manager->AddGroup(packPath);
        group = manager->FindGroup(packPath);

        cFileStream file(packPath, 3, 2, 2);
        PackDirectory directory;
        ReadPackDirectory(file, packPath, directory);
        for (const PackEntry& entry : directory.entries)
        {
            // The entry's size covers the 4-byte length as well as the zlib data, so an entry must
            // hold at least 4 bytes.
            std::vector<uint8_t> archived(entry.size);
            file.Seek(entry.offset, 0);
            file.Read(archived.data(), entry.size);
            // The length is stored lowest byte first: 1 MiB is 00 00 10 00, and 0x10 << 16 gives
            // 1048576. The top byte is widened before its shift so that it can't reach the sign
            // bit of an int.
            lengths.push_back(archived[0] | archived[1] << 8 | archived[2] << 16 |
                              static_cast<uLongf>(archived[3]) << 24);
            blobs.emplace_back(archived.begin() + 4, archived.end());
        }
        // One untimed pass, so neither side pays for first-touch memory.
        for (cResource* resource : group->GetResources())
        {
            AddRefResource(resource);
            ReleaseResource(resource);
        }
    }

    ~Fixture()
    {
        // The group goes before the folder that holds its pack. The error_code overload keeps a
        // failed removal from throwing out of the destructor.
        cResourceManager::Instance()->RemoveGroup(packPath);
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
};

void PackReadAgainstDirectInflate(benchmark::State& state)
{
    // Built on the first call and kept, because the library may call this function several times
    // while it settles the iteration count. The setup stays outside the timed loop.
    static Fixture fixture;
    double packSeconds = 0;
    double directSeconds = 0;
    uint64_t bytes = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        for (cResource* resource : fixture.group->GetResources())
        {
            AddRefResource(resource);
            // The cast relies on every entry of this pack being a cResourceData. The size is read
            // while the reference is still held.
            bytes += static_cast<cResourceData*>(resource)->GetStream().GetSize();
            ReleaseResource(resource);
        }
        // Ends the pack's time and starts zlib's, so both sides run in every iteration under much
        // the same machine load.
        const auto middle = std::chrono::steady_clock::now();
        for (size_t i = 0; i < fixture.blobs.size(); ++i)
        {
            std::vector<uint8_t> out(fixture.lengths[i]);
            // uncompress takes the buffer's capacity here and overwrites it with the size
            // produced, so it gets a copy and the fixture's length stays intact.
            uLongf length = fixture.lengths[i];
            uncompress(out.data(), &length, fixture.blobs[i].data(), fixture.blobs[i].size());
            benchmark::DoNotOptimize(out.data());
        }
        const auto end = std::chrono::steady_clock::now();
        packSeconds += std::chrono::duration<double>(middle - start).count();
        directSeconds += std::chrono::duration<double>(end - middle).count();
    }
    // kAvgIterations divides the summed time by the iteration count, giving milliseconds per pass.
    state.counters["pack_ms"] = benchmark::Counter(packSeconds * 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["direct_ms"] =
        benchmark::Counter(directSeconds * 1000.0, benchmark::Counter::kAvgIterations);
    // Above 1 the pack is faster than plain zlib: 90 ms direct against 100 ms through the pack
    // gives 0.9.
    state.counters["ratio"] = packSeconds > 0 ? directSeconds / packSeconds : 0;
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    std::printf("pack entries: %zu, ratio (direct / pack): %.3f\n", fixture.group->GetResources().size(),
                packSeconds > 0 ? directSeconds / packSeconds : 0.0);
}

// Wall time matches the steady_clock readings taken inside the loop.
BENCHMARK(PackReadAgainstDirectInflate)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
