// Each measured case runs beside a baseline that moves the same bytes with
// one raw call: bench/ratios.py turns the pairs into ratios. The file is
// written once into a private temporary folder and read from the page cache.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "meshcache/cache_io.h"
#include "meshcache/sampling.h"
#include "quad_grid_frame.h"

namespace {

namespace fs = std::filesystem;
using meshcache::CacheFrame;
using meshcache::CachePoint;

// A side of 1000 gives 1000 * 1000 = 1,000,000 quads over 1001 * 1001 = 1,002,001 points, since
// each row and column of points has one more than the quads between them.
constexpr int kQuadsPerSide = 1000;  // a million quads

// The generated frame, its file bytes and a folder for the files, made once.
class Fixture {
public:
    // The fixture is a function-local static, so the first call builds it and later calls return
    // the same object. It is destroyed at normal program exit, which is when its folder goes away.
    static Fixture& get()
    {
        static Fixture fixture;
        return fixture;
    }

    const CacheFrame& frame() const { return frame_; }
    const std::vector<unsigned char>& bytes() const { return bytes_; }
    const std::string& readPath() const { return readPath_; }
    const std::string& writePath() const { return writePath_; }
    bool ready() const { return ready_; }

    // The error_code overload reports a failed removal instead of throwing, as an exception
    // leaving a destructor would end the program.
    ~Fixture()
    {
        std::error_code error;
        fs::remove_all(folder_, error);
    }

private:
    // The frame is generated in the initializer list, so it is complete before the body writes it
    // out. Each step that fails returns early and leaves ready_ false, which makes the benchmarks
    // skip instead of timing a partial file.
    Fixture() : frame_(meshcache_bench::quadGridFrame(kQuadsPerSide))
    {
        std::random_device entropy;
        std::error_code error;
        folder_ = fs::temp_directory_path(error) / ("meshcache_bench_" + std::to_string(entropy()));
        // create_directory also returns false, with no error set, when the directory is already
        // there, so a name that is taken ends the setup too.
        if (error || !fs::create_directory(folder_, error)) {
            return;
        }
        readPath_ = (folder_ / "frame.mcf").string();
        writePath_ = (folder_ / "written.mcf").string();
        std::FILE* stream = std::fopen(readPath_.c_str(), "wb");
        if (!stream) {
            return;
        }
        const bool written = meshcache::writeCacheFrame(stream, frame_).ok();
        // fclose stands first in the condition so that the stream is closed even after a failed
        // write. Its result counts as well: buffered bytes may reach the file only here, and a
        // full disk can show up at this point.
        if (std::fclose(stream) != 0 || !written) {
            return;
        }
        stream = std::fopen(readPath_.c_str(), "rb");
        if (!stream) {
            return;
        }
        // The encoded bytes are read back from the file instead of being built a second time. They
        // serve as the payload of the write baseline, and their count is the size that the read
        // and write cases report.
        bytes_.resize(static_cast<std::size_t>(fs::file_size(readPath_, error)));
        const bool read = !error && std::fread(bytes_.data(), 1, bytes_.size(), stream) == bytes_.size();
        std::fclose(stream);
        // This is set last, so true means that the file was written, closed and read back in full.
        ready_ = read;
    }

    CacheFrame frame_;
    std::vector<unsigned char> bytes_;
    fs::path folder_;
    std::string readPath_;
    std::string writePath_;
    bool ready_ = false;
};

// Each benchmark calls this before its timing loop. The first call also builds the fixture, so
// generating and writing the frame is never part of a measured pass. After a false return the
// caller must leave, since the error is already set on the state.
bool ready(benchmark::State& state)
{
    if (!Fixture::get().ready()) {
        state.SkipWithError("cannot write the benchmark file");
        return false;
    }
    return true;
}

#if defined(_WIN32)
int openForReading(const char* path)
{
    // Without _O_BINARY the runtime would turn CR LF pairs into LF and could take a Ctrl-Z byte
    // for the end of the file, so the count read would not match the file size.
    return _open(path, _O_RDONLY | _O_BINARY);
}
int openForWriting(const char* path)
{
    // Binary mode keeps each LF byte from being written as CR LF, which would change the data and
    // its length.
    return _open(path, _O_WRONLY | _O_BINARY | _O_CREAT | _O_TRUNC, 0644);
}
long long readSome(int fd, void* bytes, std::size_t size)
{
    // _read takes an unsigned int count, so the size is narrowed here. The benchmark file, at
    // about 76 MB, fits easily.
    return _read(fd, bytes, static_cast<unsigned>(size));
}
long long writeSome(int fd, const void* bytes, std::size_t size)
{
    return _write(fd, bytes, static_cast<unsigned>(size));
}
int closeFile(int fd)
{
    return _close(fd);
}
#else
int openForReading(const char* path)
{
    return open(path, O_RDONLY);
}
int openForWriting(const char* path)
{
    return open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
}
long long readSome(int fd, void* bytes, std::size_t size)
{
    // The call may return fewer bytes than asked for, 0 at the end of the file or -1 on an error.
    // The callers therefore loop, and stop at anything that is not positive.
    return read(fd, bytes, size);
}
long long writeSome(int fd, const void* bytes, std::size_t size)
{
    return write(fd, bytes, size);
}
int closeFile(int fd)
{
    return close(fd);
}
#endif

void BM_ReadCacheFrame(benchmark::State& state)
{
    if (!ready(state))
        return;
    const Fixture& fixture = Fixture::get();
    for (auto _ : state) {
        // The frame is declared inside the loop so that each pass fills new arrays, as the
        // baseline fills a new buffer. Freeing them is part of the measured time in both.
        CacheFrame frame;
        std::FILE* stream = std::fopen(fixture.readPath().c_str(), "rb");
        const meshcache::CacheStatus status = meshcache::readCacheFrame(stream, frame);
        std::fclose(stream);
        if (!status) {
            state.SkipWithError(meshcache::describe(status).c_str());
            break;
        }
        // Nothing else uses the decoded points, so this tells the compiler that their address is
        // needed.
        benchmark::DoNotOptimize(frame.points.data());
    }
    // The rate is based on the size of the file, not of the decoded arrays, so it compares
    // directly with the baseline's.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fixture.bytes().size()));
}

// One read of the whole file into a fresh buffer.
void BM_ReadCacheFrame_Baseline(benchmark::State& state)
{
    if (!ready(state))
        return;
    const Fixture& fixture = Fixture::get();
    const std::size_t size = fixture.bytes().size();
    for (auto _ : state) {
        // Plain new[] leaves the bytes uninitialized. std::make_unique or a vector would zero them
        // first and add a second pass over the memory to the baseline.
        std::unique_ptr<unsigned char[]> bytes(new unsigned char[size]);
        const int fd = openForReading(fixture.readPath().c_str());
        std::size_t got = 0;
        long long n = 0;
        // A short read continues at offset got. The size test comes first, so no extra call is
        // made once the buffer is full.
        while (got < size && (n = readSome(fd, bytes.get() + got, size - got)) > 0) {
            got += static_cast<std::size_t>(n);
        }
        closeFile(fd);
        if (got != size) {
            state.SkipWithError("short read");
            break;
        }
        benchmark::DoNotOptimize(bytes.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

// Both write benchmarks start each pass on a fresh file.
void removeOutput(benchmark::State& state, const std::string& path)
{
    // Deleting the old file happens with the clock stopped. The result of remove is ignored
    // because on the first pass there is no file to delete.
    state.PauseTiming();
    std::remove(path.c_str());
    state.ResumeTiming();
}

void BM_WriteCacheFrame(benchmark::State& state)
{
    if (!ready(state))
        return;
    const Fixture& fixture = Fixture::get();
    for (auto _ : state) {
        removeOutput(state, fixture.writePath());
        std::FILE* stream = std::fopen(fixture.writePath().c_str(), "wb");
        const meshcache::CacheStatus status = meshcache::writeCacheFrame(stream, fixture.frame());
        // Closing is timed with the write because it flushes what the stream still buffers. The
        // null test keeps fclose from being called on a stream that did not open.
        const bool closed = stream && std::fclose(stream) == 0;
        if (!status || !closed) {
            state.SkipWithError("write failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fixture.bytes().size()));
}

// One write of the file's bytes, already encoded.
void BM_WriteCacheFrame_Baseline(benchmark::State& state)
{
    if (!ready(state))
        return;
    const Fixture& fixture = Fixture::get();
    const std::vector<unsigned char>& bytes = fixture.bytes();
    for (auto _ : state) {
        removeOutput(state, fixture.writePath());
        const int fd = openForWriting(fixture.writePath().c_str());
        std::size_t sent = 0;
        long long n = 0;
        // A write may take only part of the data, so the next one starts at offset sent. A result
        // of 0 or less ends the loop, and the size check below then reports the failure.
        while (sent < bytes.size() && (n = writeSome(fd, bytes.data() + sent, bytes.size() - sent)) > 0) {
            sent += static_cast<std::size_t>(n);
        }
        const bool closed = fd >= 0 && closeFile(fd) == 0;
        if (sent != bytes.size() || !closed) {
            state.SkipWithError("write failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_BlendPoints(benchmark::State& state)
{
    if (!ready(state))
        return;
    // The fixture's frame is shared and const, so this benchmark works on copies of its points.
    // Both copies are made before the timing starts.
    std::vector<CachePoint> points = Fixture::get().frame().points;
    std::vector<CachePoint> next = points;
    for (CachePoint& p : next) {
        p.y += 1.0;
    }
    for (auto _ : state) {
        meshcache::blendPoints(points.data(), points.size(), next.data(), next.size(), 0.4);
        // The results are not read after the loop. This makes the compiler treat the memory as
        // used, so the stores of a pass cannot be dropped.
        benchmark::ClobberMemory();
    }
    // Only one array's bytes are counted although two are passed in. The baseline counts the same
    // way, which keeps the two rates comparable.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * points.size() * sizeof(CachePoint)));
}

// The same two arrays touched: the second copied over the first.
void BM_BlendPoints_Baseline(benchmark::State& state)
{
    if (!ready(state))
        return;
    std::vector<CachePoint> points = Fixture::get().frame().points;
    const std::vector<CachePoint> next = points;
    for (auto _ : state) {
        // The arrays are separate vectors of equal length, so they cannot overlap, as memcpy
        // requires.
        std::memcpy(points.data(), next.data(), points.size() * sizeof(CachePoint));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * points.size() * sizeof(CachePoint)));
}

// Wall-clock time is used because file calls can spend time waiting, which CPU time would leave
// out. Each case is registered just before its baseline, whose name is the same with _Baseline
// added.
BENCHMARK(BM_ReadCacheFrame)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCacheFrame_Baseline)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteCacheFrame)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteCacheFrame_Baseline)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlendPoints)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlendPoints_Baseline)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
