// Generated OBJ files read by readObj and by baselines from the same file:
//   BM_ReadObjVsTinyobj, BM_ReadObjVsLiteral   the quad grid against
//       tinyobjloader and against the fgets + sscanf reader the conversion
//       started from, each side filling the same destination again and
//       again (parsing alone), and BM_ReadObjFresh... the same pairs with a
//       new destination for every read, as one conversion has;
//   BM_ReadObjQuads, BM_ReadObjCadTriangles, BM_ReadObjScanned   one thread
//       against the reader of the baseline commit (baseline_reader.h), a new
//       destination for every read;
//   BM_ReadObjSequence   240 frames of 1.35 MB one after the other, each
//       into a new frame, against the same baseline, with the page faults
//       per frame of each; ...KeptFrame the same into one frame kept from
//       file to file, as `mcf from-obj` converts a sequence;
//   BM_ReadObjParallelQuads/N   N threads against one, on the quad grid;
//   BM_FromObjProcess   a whole `mcf from-obj` process on a 3.7 MB model
//       against readObj alone on it (start-up and the write are the rest).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <tiny_obj_loader.h>

#include "baseline_reader.h"
#include "literal_obj_reader.h"
#include "obj_bench_files.h"
#include "objreader/obj_reader.h"

// POSIX leaves this declaration to the program. It is what posix_spawn gets as the environment, so
// a spawned child sees the same variables as this process.
extern "C" char** environ;

namespace {

// The face count of the grid file: 1001 points a side leave 1000 x 1000 cells. readLiterally and
// readWithTinyobj compare their result with it, so it has to change together with kGrid in
// obj_bench_files.cpp.
constexpr std::size_t kQuads = 1000u * 1000u;

// A generated file and its size on disk. `make` in main fills both fields, and the size is what
// the throughput figures are computed from.
struct BenchFile {
    std::string path;
    std::int64_t bytes = 0;
};

// Filled in main before the benchmarks run and only read by them. In a sequence-loop child they
// stay empty, because main returns before generating anything; the child gets its paths as
// arguments.
BenchFile gQuads;
BenchFile gCadTriangles;
BenchFile gScanned;
BenchFile gSmallModel;
// Distinct frames of a sequence, read in turn until kSequenceFrames are.
constexpr int kSequenceFiles = 24;
// Ten rounds over the 24 distinct files. A loop counts as one benchmark iteration, so the
// per-frame figures divide by this number.
constexpr int kSequenceFrames = 240;
BenchFile gSequence[kSequenceFiles];

// To be called after the timing loop, when iterations() holds the final count. Benchmarks that
// stop on an error return before it and report no throughput.
void countBytes(benchmark::State& state, const BenchFile& file = gQuads)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * file.bytes);
}

// Opens the file, hands it to `read` and closes it again, all inside the caller's timed iteration.
// `read` returns the reason of a failure, or an empty string. On false the error is already
// recorded in `state`, and the caller has to leave its loop.
template <class Read>
bool readFile(const BenchFile& bench, meshcache::CacheFrame& frame, benchmark::State& state, Read read)
{
    std::FILE* file = std::fopen(bench.path.c_str(), "rb");
    if (file == nullptr) {
        state.SkipWithError("cannot open the OBJ file");
        return false;
    }
    const std::string error = read(file, frame);
    std::fclose(file);
    // A read that reports success but yields no faces fails too, so a reader that skipped the work
    // cannot pass for a fast one.
    if (!error.empty() || frame.polygonCounts.empty()) {
        state.SkipWithError(("readObj: " + error).c_str());
        return false;
    }
    // Makes the result count as used, so that the compiler cannot drop work whose outcome nobody
    // looks at.
    benchmark::DoNotOptimize(frame.points.data());
    return true;
}

// The thread count is always set explicitly and is 1 unless the caller passes another, which keeps
// the comparisons with single-threaded readers on equal terms.
bool readWithReadObj(meshcache::CacheFrame& frame, benchmark::State& state, const BenchFile& bench = gQuads,
                     unsigned threads = 1)
{
    return readFile(bench, frame, state, [threads](std::FILE* file, meshcache::CacheFrame& into) {
        objreader::ObjReadOptions options;
        options.threads = threads;
        const objreader::ObjResult result = objreader::readObj(file, into, options);
        return result.ok() ? std::string() : result.reason;
    });
}

bool readWithBaseline(meshcache::CacheFrame& frame, benchmark::State& state, const BenchFile& bench)
{
    return readFile(bench, frame, state, [](std::FILE* file, meshcache::CacheFrame& into) {
        return objbench::readObjAtBaseline(file, into);
    });
}

// readObjLiterally returns nothing, so the face count is the only sign of whether the read worked;
// it has to match the grid exactly.
bool readLiterally(meshcache::CacheFrame& frame, benchmark::State& state)
{
    std::FILE* file = std::fopen(gQuads.path.c_str(), "r");
    if (file == nullptr) {
        state.SkipWithError("cannot open the OBJ file");
        return false;
    }
    objbench::readObjLiterally(file, frame);
    std::fclose(file);
    if (frame.polygonCounts.size() != kQuads) {
        state.SkipWithError("literal reader: wrong face count");
        return false;
    }
    benchmark::DoNotOptimize(frame.points.data());
    return true;
}

// Everything LoadObj fills, held in one object so that a benchmark chooses between reused and new
// destinations just by where it declares it.
struct TinyobjResult {
    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::string warn;
    std::string err;
};

bool readWithTinyobj(TinyobjResult& out, benchmark::State& state)
{
    // LoadObj opens the path itself, so opening the file is timed here as it is in readFile. With
    // triangulation on, each quad would become two faces and the count below would be 2,000,000
    // instead of kQuads.
    const bool ok = tinyobj::LoadObj(&out.attrib, &out.shapes, &out.materials, &out.warn, &out.err, gQuads.path.c_str(),
                                     nullptr, /*triangulate=*/false);
    // The grid file names a single object, so its faces are all expected in the first shape. The
    // test for an empty list has to come before the index.
    if (!ok || out.shapes.empty() || out.shapes[0].mesh.num_face_vertices.size() != kQuads) {
        state.SkipWithError(("tinyobjloader: " + out.err).c_str());
        return false;
    }
    benchmark::DoNotOptimize(out.attrib.vertices.data());
    return true;
}

// The frame lives outside the loop, so only the first iteration reads into a newly made one.
void readObjReusingFrame(benchmark::State& state)
{
    meshcache::CacheFrame frame;
    for (auto _ : state) {
        // The read has called SkipWithError by the time it returns false, and the benchmark
        // library requires a range-for loop to be left at once after that.
        if (!readWithReadObj(frame, state)) {
            return;
        }
    }
    countBytes(state);
}

// Building and destroying the frame inside the loop puts its allocations and their release into
// the measured time.
void readObjFreshFrame(benchmark::State& state)
{
    for (auto _ : state) {
        meshcache::CacheFrame frame;
        if (!readWithReadObj(frame, state)) {
            return;
        }
    }
    countBytes(state);
}

void BM_ReadObjVsTinyobj(benchmark::State& state)
{
    readObjReusingFrame(state);
}

// The counterpart of the benchmark of the same name without the suffix. The result is kept across
// iterations, as readObjReusingFrame keeps its frame.
void BM_ReadObjVsTinyobj_Baseline(benchmark::State& state)
{
    TinyobjResult result;
    for (auto _ : state) {
        if (!readWithTinyobj(result, state)) {
            return;
        }
    }
    countBytes(state);
}

void BM_ReadObjVsLiteral(benchmark::State& state)
{
    readObjReusingFrame(state);
}

void BM_ReadObjVsLiteral_Baseline(benchmark::State& state)
{
    meshcache::CacheFrame frame;
    for (auto _ : state) {
        if (!readLiterally(frame, state)) {
            return;
        }
    }
    countBytes(state);
}

void BM_ReadObjFreshVsTinyobj(benchmark::State& state)
{
    readObjFreshFrame(state);
}

// The result is made anew and destroyed in each iteration, matching readObjFreshFrame on the other
// side of the pair.
void BM_ReadObjFreshVsTinyobj_Baseline(benchmark::State& state)
{
    for (auto _ : state) {
        TinyobjResult result;
        if (!readWithTinyobj(result, state)) {
            return;
        }
    }
    countBytes(state);
}

void BM_ReadObjFreshVsLiteral(benchmark::State& state)
{
    readObjFreshFrame(state);
}

void BM_ReadObjFreshVsLiteral_Baseline(benchmark::State& state)
{
    for (auto _ : state) {
        meshcache::CacheFrame frame;
        if (!readLiterally(frame, state)) {
            return;
        }
    }
    countBytes(state);
}

// One thread against the frozen baseline, a new destination for every read.
void readFreshly(benchmark::State& state, const BenchFile& bench, bool baseline)
{
    for (auto _ : state) {
        meshcache::CacheFrame frame;
        // Only the reader differs between the two branches: file, checks and frame lifetime are
        // the same, and readWithReadObj falls back to its default of one thread.
        if (!(baseline ? readWithBaseline(frame, state, bench) : readWithReadObj(frame, state, bench))) {
            return;
        }
    }
    countBytes(state, bench);
}

void BM_ReadObjQuads(benchmark::State& state)
{
    readFreshly(state, gQuads, false);
}
void BM_ReadObjQuads_Baseline(benchmark::State& state)
{
    readFreshly(state, gQuads, true);
}
void BM_ReadObjCadTriangles(benchmark::State& state)
{
    readFreshly(state, gCadTriangles, false);
}
void BM_ReadObjCadTriangles_Baseline(benchmark::State& state)
{
    readFreshly(state, gCadTriangles, true);
}
void BM_ReadObjScanned(benchmark::State& state)
{
    readFreshly(state, gScanned, false);
}
void BM_ReadObjScanned_Baseline(benchmark::State& state)
{
    readFreshly(state, gScanned, true);
}

// Page faults served without disk access, counted for the whole process since it started. A single
// value says little; runSequenceLoop takes the difference of two.
long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The frames of a sequence one after the other, each into a new frame, or
// all into one kept from file to file (as `mcf from-obj` keeps one per
// worker). Each loop runs in a process of its own, started for it as a
// conversion is: what one reader leaves with the C library (blocks it keeps,
// the sizes from which it hands out fresh pages) would otherwise change what
// the next one pays.
constexpr const char* kSequenceLoopFlag = "--sequence-loop";

// The words that runSequenceLoop takes apart again in the child. A change of spelling has to be
// made in both places, or the child measures another mode than the one asked for.
const char* sequenceMode(bool baseline, bool keptFrame)
{
    return baseline ? (keptFrame ? "baseline-kept" : "baseline") : (keptFrame ? "kept" : "fresh");
}

// In the child: the loop over `files`, printing "<nanoseconds> <minor page faults>".
int runSequenceLoop(const std::string& mode, int fileCount, char** files)
{
    // rfind from position 0 is a prefix test: "baseline" and "baseline-kept" pass, "fresh" and
    // "kept" do not.
    const bool baseline = mode.rfind("baseline", 0) == 0;
    const bool keptFrame = mode == "kept" || mode == "baseline-kept";
    // The count is the divisor of `i % fileCount` below, so zero has to be turned away first.
    // Status 2 marks wrong arguments, 1 a failed read; the parent treats both as failure.
    if (fileCount <= 0) {
        return 2;
    }
    meshcache::CacheFrame kept;
    // The fault counter is read before the clock starts and again after it stops, so the getrusage
    // calls stay out of the measured time.
    const long faultsBefore = minorFaults();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kSequenceFrames; ++i) {
        std::FILE* file = std::fopen(files[i % fileCount], "rb");
        if (file == nullptr) {
            std::fprintf(stderr, "bench_obj: cannot open %s\n", files[i % fileCount]);
            return 1;
        }
        // Made in each round, even when `kept` is the one in use and this one stays empty. Its
        // destruction at the end of the round is inside the measured time, as part of the price of
        // a new frame.
        meshcache::CacheFrame fresh;
        meshcache::CacheFrame& frame = keptFrame ? kept : fresh;
        std::string error;
        if (baseline) {
            error = objbench::readObjAtBaseline(file, frame);
        } else {
            const objreader::ObjResult result = objreader::readObj(file, frame);
            error = result.ok() ? std::string() : result.reason;
        }
        std::fclose(file);
        if (!error.empty() || frame.polygonCounts.empty()) {
            std::fprintf(stderr, "bench_obj: %s: %s\n", files[i % fileCount], error.c_str());
            return 1;
        }
        benchmark::DoNotOptimize(frame.points.data());
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    const long faults = minorFaults() - faultsBefore;
    // The only output on stdout, which the parent reads through a pipe. Error messages go to
    // stderr so that they cannot mix with the two numbers.
    std::printf("%lld %ld\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()), faults);
    return 0;
}

// What one child reported: the time of its whole loop over kSequenceFrames files, and the minor
// page faults during it.
struct SequenceRun {
    double seconds = 0.0;
    long faults = 0;
};

// Runs the loop in a new process of this program and reads what it printed.
bool runSequenceChild(const char* mode, SequenceRun& run)
{
    // Linux's link to the running executable. It is looked up while the child still runs this
    // image, so the same binary starts whatever argv[0] or the working directory is.
    std::string program = "/proc/self/exe";
    std::string flag = kSequenceLoopFlag;
    std::string modeArgument = mode;
    // The argument list takes pointers to writable characters, hence the local strings, which must
    // outlive the spawn. The child sees the flag as argv[1], the mode as argv[2] and the 24 paths
    // from argv[3] on, so its argc is 27 and its file count 27 - 3 = 24.
    std::vector<char*> argv = {program.data(), flag.data(), modeArgument.data()};
    for (BenchFile& file : gSequence) {
        argv.push_back(file.path.data());
    }
    argv.push_back(nullptr);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child the pipe's write end becomes stdout, and the read end, which only the parent
    // uses, is closed.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    pid_t child = 0;
    const bool started = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    // Has to happen before the reading below: while the parent holds a write end itself, read
    // never reports the end of the data, even after the child has exited.
    close(pipeEnds[1]);
    char printed[64] = {};
    std::size_t held = 0;
    ssize_t got = 0;
    // A pipe may deliver the line in pieces, so reading goes on until the child closes its end or
    // 63 bytes are held. The last byte of the zeroed buffer is never written and ends the string
    // for sscanf.
    while (started && held < sizeof printed - 1 &&
           (got = read(pipeEnds[0], printed + held, sizeof printed - 1 - held)) > 0) {
        held += static_cast<std::size_t>(got);
    }
    close(pipeEnds[0]);
    int status = 0;
    // The test of `started` comes first because `child` is still 0 after a failed spawn, and
    // waitpid(0, ...) would wait for any child of the process group.
    if (!started || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return false;
    }
    long long nanoseconds = 0;
    if (std::sscanf(printed, "%lld %ld", &nanoseconds, &run.faults) != 2) {
        return false;
    }
    // For example, 2,400,000,000 nanoseconds become 2.4 seconds, the unit SetIterationTime
    // expects.
    run.seconds = static_cast<double>(nanoseconds) * 1e-9;
    return true;
}

// Each iteration starts one child and reports the time the child measured itself, so spawning,
// program start and pipe traffic do not count. This relies on the benchmarks being registered with
// UseManualTime.
void readSequence(benchmark::State& state, bool baseline, bool keptFrame)
{
    long faults = 0;
    std::int64_t bytes = 0;
    for (auto _ : state) {
        SequenceRun run;
        if (!runSequenceChild(sequenceMode(baseline, keptFrame), run)) {
            state.SkipWithError("the sequence loop failed in its process");
            return;
        }
        state.SetIterationTime(run.seconds);
        faults += run.faults;
        // Walks the files in the same order as the child, whose file count is kSequenceFiles, and
        // so adds up the bytes it really read: each file's size ten times.
        for (int i = 0; i < kSequenceFrames; ++i) {
            bytes += gSequence[i % kSequenceFiles].bytes;
        }
    }
    state.SetBytesProcessed(bytes);
    // With 3 iterations and 72,000 faults in total, 72,000 / (3 * 240) gives 100 faults per frame.
    state.counters["faults_per_frame"] =
        static_cast<double>(faults) / static_cast<double>(state.iterations() * kSequenceFrames);
}
void BM_ReadObjSequence(benchmark::State& state)
{
    readSequence(state, false, false);
}
void BM_ReadObjSequence_Baseline(benchmark::State& state)
{
    readSequence(state, true, false);
}
void BM_ReadObjSequenceKeptFrame(benchmark::State& state)
{
    readSequence(state, false, true);
}
void BM_ReadObjSequenceKeptFrame_Baseline(benchmark::State& state)
{
    readSequence(state, true, true);
}

// The argument given at registration is the thread count. The baseline below is registered with
// the same argument so that the names match, but it reads with one thread regardless.
void BM_ReadObjParallelQuads(benchmark::State& state)
{
    for (auto _ : state) {
        meshcache::CacheFrame frame;
        if (!readWithReadObj(frame, state, gQuads, static_cast<unsigned>(state.range(0)))) {
            return;
        }
    }
    countBytes(state);
}
void BM_ReadObjParallelQuads_Baseline(benchmark::State& state)
{
    for (auto _ : state) {
        meshcache::CacheFrame frame;
        if (!readWithReadObj(frame, state, gQuads, 1)) {
            return;
        }
    }
    countBytes(state);
}

#ifdef MCF_EXECUTABLE
void BM_FromObjProcess(benchmark::State& state)
{
    std::string program = MCF_EXECUTABLE;
    std::string subcommand = "from-obj";
    std::string input = gSmallModel.path;
    std::string output = gSmallModel.path + ".mcf";
    // posix_spawn takes writable strings, so the arguments are local copies that live as long as
    // the loop. The output lies beside the model in the temporary folder, and the last one
    // disappears with it.
    char* const argv[] = {program.data(), subcommand.data(), input.data(), output.data(), nullptr};
    for (auto _ : state) {
        // A new output each time, as a conversion mostly writes: replacing
        // one costs the file system the old one's blocks.
        state.PauseTiming();
        std::remove(output.c_str());
        state.ResumeTiming();
        // Spawned directly, not through a shell, which would add its own start-up.
        pid_t child = 0;
        int status = 0;
        // The wait is part of the timed work, so an iteration lasts until the process has exited.
        // A failed spawn short-circuits the rest, and a death by signal or a non-zero status ends
        // the benchmark.
        if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0 ||
            waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("mcf from-obj failed");
            return;
        }
    }
    countBytes(state, gSmallModel);
}
void BM_FromObjProcess_Baseline(benchmark::State& state)
{
    for (auto _ : state) {
        meshcache::CacheFrame frame;
        if (!readWithReadObj(frame, state, gSmallModel)) {
            return;
        }
    }
    countBytes(state, gSmallModel);
}
#endif

BENCHMARK(BM_ReadObjVsTinyobj)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadObjVsTinyobj_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadObjVsLiteral)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadObjVsLiteral_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadObjFreshVsTinyobj)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadObjFreshVsTinyobj_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadObjFreshVsLiteral)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadObjFreshVsLiteral_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadObjQuads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadObjQuads_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadObjCadTriangles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadObjCadTriangles_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadObjScanned)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadObjScanned_Baseline)->Unit(benchmark::kMillisecond);
// The sequence benchmarks need manual time because readSequence supplies the duration measured in
// the child.
BENCHMARK(BM_ReadObjSequence)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ReadObjSequence_Baseline)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ReadObjSequenceKeptFrame)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ReadObjSequenceKeptFrame_Baseline)->Unit(benchmark::kMillisecond)->UseManualTime();
// Wall-clock time, since CPU time is by default taken from the benchmark's own thread and would
// miss what the other reading threads do.
BENCHMARK(BM_ReadObjParallelQuads)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadObjParallelQuads_Baseline)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
#ifdef MCF_EXECUTABLE
// Here the work happens in another process, whose CPU time this one is not charged for, so the
// pair is compared by wall clock.
BENCHMARK(BM_FromObjProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FromObjProcess_Baseline)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace

int main(int argc, char** argv)
{
    // Comes before everything else, so that a child neither parses benchmark flags nor generates
    // files of its own. The test of argc guarantees that argv[2] exists.
    if (argc >= 3 && std::string(argv[1]) == kSequenceLoopFlag) {
        return runSequenceLoop(argv[2], argc - 3, argv + 3);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    std::error_code error;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path(error) / ("bench_obj_" + std::to_string(std::random_device{}()));
    // create_directory also returns false for a folder that already exists. An existing folder is
    // therefore never used, nor deleted by the remove_all at the end.
    if (error || !std::filesystem::create_directory(folder, error)) {
        std::fprintf(stderr, "bench_obj: cannot create a temporary folder: %s\n", error.message().c_str());
        return 1;
    }
    // Sets the path, lets `write` produce the file and records its size. It returns false if
    // either the writing or the size query fails.
    const auto make = [&folder, &error](const char* name, BenchFile& file, auto write) {
        file.path = (folder / name).string();
        if (!write(file.path)) {
            return false;
        }
        file.bytes = static_cast<std::int64_t>(std::filesystem::file_size(file.path, error));
        return !error;
    };
    bool written = true;
    for (int i = 0; i < kSequenceFiles && written; ++i) {
        const std::string name = "wave." + std::to_string(i + 1) + ".obj";
        written = make(name.c_str(), gSequence[i],
                       [i](const std::string& path) { return objbench::writeWaveFrameObj(path, i + 1); });
    }
    // The chain stops at the first file that cannot be written. Of the two scanned files the first
    // has 600,000 points and the second 56,000, which is the small model for the whole-process
    // benchmark.
    written =
        written && make("grid.obj", gQuads, objbench::writeQuadGridObj) &&
        make("cad.obj", gCadTriangles, objbench::writeCadTrianglesObj) &&
        make("scanned.obj", gScanned,
             [](const std::string& path) { return objbench::writeScannedObj(path, 600000); }) &&
        make("model.obj", gSmallModel, [](const std::string& path) { return objbench::writeScannedObj(path, 56000); });
    if (written) {
        benchmark::RunSpecifiedBenchmarks();
    } else {
        std::fprintf(stderr, "bench_obj: cannot write the OBJ files into %s\n", folder.string().c_str());
    }
    benchmark::Shutdown();
    // Reached after a failed generation as well, so a partly filled folder is removed too.
    std::filesystem::remove_all(folder, error);
    return written ? 0 : 1;
}
