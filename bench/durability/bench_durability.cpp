// What it costs per frame that a written frame survives a power cut: the
// atomic writer, durable and with --no-sync's options, each against the
// plain write it replaced, all writing the same frame over the same name. The files go to a folder in the current
// directory (or MESHCACHE_BENCH_DIR), since a temporary folder is often in
// memory, where a sync to disk costs nothing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>

#include "meshcache/atomic_file.h"
#include "meshcache/cache_frame.h"
#include "meshcache/cache_io.h"
#include "quad_grid_frame.h"

namespace {

namespace fs = std::filesystem;

constexpr int kDemoQuadsPerSide = 60;     // 3,721 points and 3,600 quads, as the demo's frames
constexpr int kLargeQuadsPerSide = 1000;  // a million quads: 76 MB

class Fixture {
public:
    static Fixture& get()
    {
        static Fixture fixture;
        return fixture;
    }

    const meshcache::CacheFrame& frame(int quadsPerSide)
    {
        auto found = frames_.find(quadsPerSide);
        if (found == frames_.end()) {
            found = frames_.emplace(quadsPerSide, meshcache_bench::quadGridFrame(quadsPerSide)).first;
        }
        return found->second;
    }
    std::string path(int quadsPerSide) const { return folder_ + "/frame" + std::to_string(quadsPerSide) + ".mcf"; }
    bool ready() const { return ready_; }

    ~Fixture()
    {
        std::error_code error;
        fs::remove_all(folder_, error);
    }

private:
    Fixture()
    {
        const char* where = std::getenv("MESHCACHE_BENCH_DIR");
        folder_ = std::string(where != nullptr ? where : ".") + "/bench_durability_files";
        std::error_code error;
        fs::create_directories(folder_, error);
        ready_ = !error;
    }

    std::map<int, meshcache::CacheFrame> frames_;
    std::string folder_;
    bool ready_ = false;
};

void writeFrames(benchmark::State& state, bool durable)
{
    Fixture& fixture = Fixture::get();
    const int side = static_cast<int>(state.range(0));
    const meshcache::CacheFrame& frame = fixture.frame(side);
    if (!fixture.ready()) {
        state.SkipWithError("no folder for the files");
        return;
    }
    meshcache::FileWriteOptions options;
    options.durable = durable;
    for (auto _ : state) {
        const meshcache::FileWriteStatus status = meshcache::writeFileAtomically(
            fixture.path(side),
            [&frame](std::FILE* stream, std::string&) { return meshcache::writeCacheFrame(stream, frame).ok(); },
            options);
        if (!status) {
            state.SkipWithError(meshcache::describe(status).c_str());
            break;
        }
    }
}

void BM_WriteFrameDurably(benchmark::State& state)
{
    writeFrames(state, true);
}

// --no-sync: still a temporary file renamed over the name, only the
// flushes to disk skipped.
void BM_WriteFrameNoSync(benchmark::State& state)
{
    writeFrames(state, false);
}

// The frame written straight over the name, as a plain open would: no
// temporary file, nothing synced.
void plainWrites(benchmark::State& state)
{
    Fixture& fixture = Fixture::get();
    const int side = static_cast<int>(state.range(0));
    const meshcache::CacheFrame& frame = fixture.frame(side);
    if (!fixture.ready()) {
        state.SkipWithError("no folder for the files");
        return;
    }
    for (auto _ : state) {
        std::FILE* stream = std::fopen(fixture.path(side).c_str(), "wb");
        const bool written = stream != nullptr && meshcache::writeCacheFrame(stream, frame).ok();
        const bool closed = stream != nullptr && std::fclose(stream) == 0;
        if (!written || !closed) {
            state.SkipWithError("write failed");
            break;
        }
    }
}

void BM_WriteFrameDurably_Baseline(benchmark::State& state)
{
    plainWrites(state);
}

void BM_WriteFrameNoSync_Baseline(benchmark::State& state)
{
    plainWrites(state);
}

}  // namespace

// Each size beside its baseline, so both meet the disk in the same state.
BENCHMARK(BM_WriteFrameDurably)->Arg(kDemoQuadsPerSide)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteFrameDurably_Baseline)->Arg(kDemoQuadsPerSide)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteFrameNoSync)->Arg(kDemoQuadsPerSide)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteFrameNoSync_Baseline)->Arg(kDemoQuadsPerSide)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteFrameDurably)->Arg(kLargeQuadsPerSide)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteFrameDurably_Baseline)->Arg(kLargeQuadsPerSide)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteFrameNoSync)->Arg(kLargeQuadsPerSide)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteFrameNoSync_Baseline)->Arg(kLargeQuadsPerSide)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
