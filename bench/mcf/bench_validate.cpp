// mcf validate's streamed checks of one large frame (about 76 MB), alone and
// against a sequence's first frame, and the whole-frame read that validate
// made before, each beside the read that `cat FILE >/dev/null` does: open, read
// 128 KiB at a time into one buffer, close. The file is written once and
// read from the page cache.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "meshcache/frame_check.h"
#include "meshcache/cache_io.h"
#include "quad_grid_frame.h"

namespace {

namespace fs = std::filesystem;

constexpr int kQuadsPerSide = 1000;  // a million quads

// Built on the first get(), which each benchmark reaches through ready() before its timed loop, so
// generating and writing the frame is never timed. All benchmarks then share the one file, and the
// destructor removes its folder at program exit.
class Fixture {
public:
    static Fixture& get()
    {
        static Fixture fixture;
        return fixture;
    }
    const std::string& path() const { return path_; }
    bool ready() const { return ready_; }
    ~Fixture()
    {
        // With an error_code remove_all reports failure instead of throwing, and a failed cleanup
        // is ignored.
        std::error_code error;
        fs::remove_all(folder_, error);
    }

private:
    Fixture()
    {
        std::error_code error;
        folder_ = fs::temp_directory_path(error) / ("mcf_bench_" + std::to_string(std::random_device{}()));
        // create_directory also returns false when the folder already exists, so a name clash
        // leaves ready_ false rather than reusing that folder.
        if (error || !fs::create_directory(folder_, error))
            return;
        path_ = (folder_ / "frame.1.mcf").string();
        std::FILE* stream = std::fopen(path_.c_str(), "wb");
        if (stream == nullptr)
            return;
        // The frame is a temporary, freed at the end of this statement, so the benchmarks don't
        // run with it still in memory.
        const bool written = meshcache::writeCacheFrame(stream, meshcache_bench::quadGridFrame(kQuadsPerSide)).ok();
        // fclose comes first in the condition so that the stream is closed even after a failed
        // write. Its result counts too, since buffered bytes may only reach the file here.
        ready_ = std::fclose(stream) == 0 && written;
    }
    fs::path folder_;
    std::string path_;
    bool ready_ = false;
};

bool ready(benchmark::State& state)
{
    if (Fixture::get().ready())
        return true;
    state.SkipWithError("cannot write the benchmark file");
    return false;
}

void catToNull(benchmark::State& state)
{
    if (!ready(state))
        return;
    // 1 << 17 is 131,072 bytes, so a 76 MB file takes about 580 reads. Allocated outside the loop,
    // the buffer costs the iterations nothing.
    std::vector<char> buffer(std::size_t{1} << 17);
    for (auto _ : state) {
        const int fd = ::open(Fixture::get().path().c_str(), O_RDONLY);
        long long total = 0;
        // read gives 0 at the end of the file and -1 on an error; either ends the loop.
        for (ssize_t got; (got = ::read(fd, buffer.data(), buffer.size())) > 0;)
            total += got;
        ::close(fd);
        benchmark::DoNotOptimize(total);
    }
}

void BM_ValidateFrame(benchmark::State& state)
{
    if (!ready(state))
        return;
    for (auto _ : state) {
        // A new reference per iteration, so no pass sees anything left by the one before.
        meshcache::TopologyReference none;
        const meshcache::FrameCheck check = meshcache::checkFrameFile(Fixture::get().path(), none, false);
        if (!check.passes(true))
            state.SkipWithError("the frame does not pass");
    }
}

void BM_ValidateFrame_Baseline(benchmark::State& state)
{
    catToNull(state);
}

void BM_ValidateSequenceFrame(benchmark::State& state)
{
    if (!ready(state))
        return;
    meshcache::TopologyReference first;
    // Runs once, untimed, with the flag true; the timed calls pass the same reference with false.
    // Both use the same file, so the frame is compared with itself.
    meshcache::checkFrameFile(Fixture::get().path(), first, true);
    for (auto _ : state) {
        const meshcache::FrameCheck check = meshcache::checkFrameFile(Fixture::get().path(), first, false);
        if (!check.passes(true))
            state.SkipWithError("the frame does not pass");
    }
}

void BM_ValidateSequenceFrame_Baseline(benchmark::State& state)
{
    catToNull(state);
}

// What validate did before it streamed, short of its checks: the whole frame
// read into fresh arrays.
void BM_LoadWholeFrame(benchmark::State& state)
{
    if (!ready(state))
        return;
    for (auto _ : state) {
        std::FILE* stream = std::fopen(Fixture::get().path().c_str(), "rb");
        // Declared inside the loop, so allocating and freeing its arrays is part of the measured
        // time.
        meshcache::CacheFrame frame;
        // The && keeps a null stream from reaching readCacheFrame.
        const bool read = stream != nullptr && meshcache::readCacheFrame(stream, frame).ok();
        if (stream != nullptr)
            std::fclose(stream);
        if (!read)
            state.SkipWithError("the frame does not read");
        benchmark::DoNotOptimize(frame.points.data());
    }
}

void BM_LoadWholeFrame_Baseline(benchmark::State& state)
{
    catToNull(state);
}

}  // namespace

// Real time, because waiting on file reads doesn't show up in CPU time. Each baseline is
// registered right after its benchmark, so by default the two run back to back.
BENCHMARK(BM_ValidateFrame)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValidateFrame_Baseline)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValidateSequenceFrame)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValidateSequenceFrame_Baseline)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadWholeFrame)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadWholeFrame_Baseline)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
