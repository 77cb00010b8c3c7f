// One generated OBJ file (a 1001 x 1001 grid: 1,002,001 points, texture
// coordinates and normals, 1,000,000 quads of v/vt/vn corners), read by
// readObj and by each baseline from the same file:
//   BM_ReadObjVsTinyobj       against tinyobjloader,
//   BM_ReadObjVsLiteral       against the fgets + sscanf reader the
//                             conversion started from,
// each side filling the same destination again and again (parsing alone),
// and BM_ReadObjFresh... the same pairs with a new destination for every
// read, as one conversion has (parsing plus first-touch memory).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include <tiny_obj_loader.h>

#include "literal_obj_reader.h"
#include "objreader/obj_reader.h"

namespace {

constexpr int kGrid = 1001;  // points per side
constexpr std::size_t kQuads = std::size_t(kGrid - 1) * (kGrid - 1);

std::string gObjPath;
std::uintmax_t gObjBytes = 0;

bool writeGridObj(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    bool ok = std::fprintf(file, "# %d x %d grid\nmtllib grid.mtl\no grid\n", kGrid, kGrid) > 0;
    std::mt19937 random(7u);
    std::uniform_real_distribution<double> bump(-0.05, 0.05);
    for (int j = 0; j < kGrid && ok; ++j) {
        for (int i = 0; i < kGrid && ok; ++i) {
            ok = std::fprintf(file, "v %.6f %.6f %.6f\n", i * 0.01, bump(random), j * 0.01) > 0;
        }
    }
    for (int j = 0; j < kGrid && ok; ++j) {
        for (int i = 0; i < kGrid && ok; ++i) {
            ok = std::fprintf(file, "vt %.6f %.6f\n", i / double(kGrid - 1), j / double(kGrid - 1)) > 0;
        }
    }
    for (int k = 0; k < kGrid * kGrid && ok; ++k) {
        ok = std::fprintf(file, "vn %.4f %.4f %.4f\n", bump(random), 0.9987, bump(random)) > 0;
    }
    ok = ok && std::fprintf(file, "usemtl grid\ns 1\n") > 0;
    for (int j = 0; j + 1 < kGrid && ok; ++j) {
        for (int i = 0; i + 1 < kGrid && ok; ++i) {
            const int a = j * kGrid + i + 1;
            const int b = a + 1;
            const int c = a + kGrid + 1;
            const int d = a + kGrid;
            ok = std::fprintf(file, "f %d/%d/%d %d/%d/%d %d/%d/%d %d/%d/%d\n", a, a, a, b, b, b, c, c, c, d, d, d) > 0;
        }
    }
    return std::fclose(file) == 0 && ok;
}

void countBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(gObjBytes));
}

bool readWithReadObj(meshcache::CacheFrame& frame, benchmark::State& state) {
    std::FILE* file = std::fopen(gObjPath.c_str(), "r");
    if (file == nullptr) {
        state.SkipWithError("cannot open the OBJ file");
        return false;
    }
    const objreader::ObjResult result = objreader::readObj(file, frame);
    std::fclose(file);
    if (!result.ok() || frame.polygonCounts.size() != kQuads) {
        state.SkipWithError(("readObj: " + result.reason).c_str());
        return false;
    }
    benchmark::DoNotOptimize(frame.points.data());
    return true;
}

bool readLiterally(meshcache::CacheFrame& frame, benchmark::State& state) {
    std::FILE* file = std::fopen(gObjPath.c_str(), "r");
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

struct TinyobjResult {
    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::string warn;
    std::string err;
};

bool readWithTinyobj(TinyobjResult& out, benchmark::State& state) {
    const bool ok = tinyobj::LoadObj(&out.attrib, &out.shapes, &out.materials, &out.warn, &out.err, gObjPath.c_str(),
                                     nullptr, /*triangulate=*/false);
    if (!ok || out.shapes.empty() || out.shapes[0].mesh.num_face_vertices.size() != kQuads) {
        state.SkipWithError(("tinyobjloader: " + out.err).c_str());
        return false;
    }
    benchmark::DoNotOptimize(out.attrib.vertices.data());
    return true;
}

void readObjReusingFrame(benchmark::State& state) {
    meshcache::CacheFrame frame;
    for (auto _ : state) {
        if (!readWithReadObj(frame, state)) {
            return;
        }
    }
    countBytes(state);
}

void readObjFreshFrame(benchmark::State& state) {
    for (auto _ : state) {
        meshcache::CacheFrame frame;
        if (!readWithReadObj(frame, state)) {
            return;
        }
    }
    countBytes(state);
}

void BM_ReadObjVsTinyobj(benchmark::State& state) {
    readObjReusingFrame(state);
}

void BM_ReadObjVsTinyobj_Baseline(benchmark::State& state) {
    TinyobjResult result;
    for (auto _ : state) {
        if (!readWithTinyobj(result, state)) {
            return;
        }
    }
    countBytes(state);
}

void BM_ReadObjVsLiteral(benchmark::State& state) {
    readObjReusingFrame(state);
}

void BM_ReadObjVsLiteral_Baseline(benchmark::State& state) {
    meshcache::CacheFrame frame;
    for (auto _ : state) {
        if (!readLiterally(frame, state)) {
            return;
        }
    }
    countBytes(state);
}

void BM_ReadObjFreshVsTinyobj(benchmark::State& state) {
    readObjFreshFrame(state);
}

void BM_ReadObjFreshVsTinyobj_Baseline(benchmark::State& state) {
    for (auto _ : state) {
        TinyobjResult result;
        if (!readWithTinyobj(result, state)) {
            return;
        }
    }
    countBytes(state);
}

void BM_ReadObjFreshVsLiteral(benchmark::State& state) {
    readObjFreshFrame(state);
}

void BM_ReadObjFreshVsLiteral_Baseline(benchmark::State& state) {
    for (auto _ : state) {
        meshcache::CacheFrame frame;
        if (!readLiterally(frame, state)) {
            return;
        }
    }
    countBytes(state);
}

BENCHMARK(BM_ReadObjVsTinyobj)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadObjVsTinyobj_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadObjVsLiteral)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadObjVsLiteral_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadObjFreshVsTinyobj)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadObjFreshVsTinyobj_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadObjFreshVsLiteral)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadObjFreshVsLiteral_Baseline)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    std::error_code error;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path(error) / ("bench_obj_" + std::to_string(std::random_device{}()));
    if (error || !std::filesystem::create_directory(folder, error)) {
        std::fprintf(stderr, "bench_obj: cannot create a temporary folder: %s\n", error.message().c_str());
        return 1;
    }
    gObjPath = (folder / "grid.obj").string();
    const bool written = writeGridObj(gObjPath);
    gObjBytes = written ? std::filesystem::file_size(gObjPath, error) : 0;
    if (written && !error) {
        benchmark::RunSpecifiedBenchmarks();
    } else {
        std::fprintf(stderr, "bench_obj: cannot write %s\n", gObjPath.c_str());
    }
    benchmark::Shutdown();
    std::filesystem::remove_all(folder, error);
    return written && !error ? 0 : 1;
}
