/*
 * Writes synthetic OBJ files with fprintf, one function per kind of model, each sending its lines
 * through an ObjFile that remembers the first failure. Vertex lines come before the faces that
 * refer to them, and faces count points from 1, row by row. The random generators have fixed
 * seeds, so repeated runs with the same standard library produce the same content. A writer's
 * result is that of close(), which covers all earlier prints.
 */
#include "obj_bench_files.h"

#include <cmath>
#include <cstdio>
#include <random>

namespace objbench {

namespace {

constexpr int kGrid = 1001;

class ObjFile {
public:
    explicit ObjFile(const std::string& path) : file_(std::fopen(path.c_str(), "wb")) {}
    ~ObjFile()
    {
        if (file_ != nullptr) {
            std::fclose(file_);
        }
    }
    ObjFile(const ObjFile&) = delete;
    ObjFile& operator=(const ObjFile&) = delete;

    // After one failure nothing more is written, so callers need not check each line. A file that
    // could not be opened shows up here and in close().
    template <class... Args>
    void print(const char* format, Args... args)
    {
        ok_ = ok_ && file_ != nullptr && std::fprintf(file_, format, args...) > 0;
    }

    // Buffered data may reach the disk only in fclose, so a full disk can first show here.
    // Clearing the pointer keeps the destructor from closing the file twice.
    bool close()
    {
        const bool closed = file_ != nullptr && std::fclose(file_) == 0;
        file_ = nullptr;
        return closed && ok_;
    }

private:
    std::FILE* file_;
    bool ok_ = true;
};

}  // namespace

bool writeQuadGridObj(const std::string& path)
{
    ObjFile file(path);
    file.print("# %d x %d grid\nmtllib grid.mtl\no grid\n", kGrid, kGrid);
    std::mt19937 random(7u);
    std::uniform_real_distribution<double> bump(-0.05, 0.05);
    for (int j = 0; j < kGrid; ++j) {
        for (int i = 0; i < kGrid; ++i) {
            file.print("v %.6f %.6f %.6f\n", i * 0.01, bump(random), j * 0.01);
        }
    }
    for (int j = 0; j < kGrid; ++j) {
        for (int i = 0; i < kGrid; ++i) {
            file.print("vt %.6f %.6f\n", i / double(kGrid - 1), j / double(kGrid - 1));
        }
    }
    for (int k = 0; k < kGrid * kGrid; ++k) {
        file.print("vn %.4f %.4f %.4f\n", bump(random), 0.9987, bump(random));
    }
    file.print("usemtl grid\ns 1\n");
    for (int j = 0; j + 1 < kGrid; ++j) {
        for (int i = 0; i + 1 < kGrid; ++i) {
            // The corners run round the cell: the first has a = 1, b = 2, c = 1003, d = 1002. The
            // last has a = 1,000,999 and c = 1,002,001, exactly the number of points.
            const int a = j * kGrid + i + 1;
            const int b = a + 1;
            const int c = a + kGrid + 1;
            const int d = a + kGrid;
            file.print("f %d/%d/%d %d/%d/%d %d/%d/%d %d/%d/%d\n", a, a, a, b, b, b, c, c, c, d, d, d);
        }
    }
    return file.close();
}

bool writeCadTrianglesObj(const std::string& path)
{
    ObjFile file(path);
    constexpr int kSide = 1000;
    std::mt19937 random(11u);
    std::uniform_real_distribution<double> height(-250.0, 250.0);
    for (int j = 0; j < kSide; ++j) {
        for (int i = 0; i < kSide; ++i) {
            file.print("v %.6f %.6f %.6f\n", i * 1.25, height(random), j * -1.25);
        }
    }
    for (int j = 0; j + 1 < kSide; ++j) {
        for (int i = 0; i + 1 < kSide + 1; ++i) {
            // 999 x 1001 cells of two triangles: the last column wraps, as a
            // closed surface's would, to make 2,000,000 triangles in all.
            const int a = j * kSide + i % kSide + 1;
            // In the last column the remainder leads back to the start of the row: for j = 0 and i
            // = 999, a is 1000 and b is 1.
            const int b = j * kSide + (i + 1) % kSide + 1;
            file.print("f %d %d %d\nf %d %d %d\n", a, b, b + kSide, a, b + kSide, a + kSide);
        }
    }
    return file.close();
}

bool writeScannedObj(const std::string& path, int count)
{
    ObjFile file(path);
    std::mt19937 random(13u);
    std::normal_distribution<double> spread(0.0, 0.06);
    for (int k = 0; k < count; ++k) {
        file.print("v %g %g %g\n", spread(random), 0.1 + spread(random), spread(random));
    }
    // A strip of triangles along the points, with the jumps back of a scan's
    // rows every so often.
    std::uniform_int_distribution<int> row(150, 400);
    int next = row(random);
    for (int k = 1; k + 2 <= count; ++k) {
        const int a = k;
        const int b = k + 1;
        // Capped at `count`, so that no face names a missing point. With next = 200, k = 1 gives
        // the triangles 1 201 2 and 2 201 200.
        const int c = k + next < count ? k + next : count;
        file.print("f %d %d %d\nf %d %d %d\n", a, c, b, b, c, c > 1 ? c - 1 : c);
        if (k % next == 0) {
            next = row(random);
        }
    }
    return file.close();
}

bool writeWaveFrameObj(const std::string& path, int frame)
{
    constexpr int kSide = 120;
    ObjFile file(path);
    // The frame number only shifts the phase of the wave: x, y, texture coordinates and faces are
    // the same in all frames.
    const double time = frame * 0.05;
    for (int j = 0; j < kSide; ++j) {
        for (int i = 0; i < kSide; ++i) {
            const double x = i / double(kSide - 1);
            const double y = j / double(kSide - 1);
            file.print("v %.6f %.6f %.6f\n", x, y, 0.1 * std::sin(6 * x + time) * std::cos(5 * y + time));
        }
    }
    for (int j = 0; j < kSide; ++j) {
        for (int i = 0; i < kSide; ++i) {
            file.print("vt %.6f %.6f\n", i / double(kSide - 1), j / double(kSide - 1));
        }
    }
    for (int j = 0; j + 1 < kSide; ++j) {
        for (int i = 0; i + 1 < kSide; ++i) {
            const int a = j * kSide + i + 1;
            file.print("f %d/%d %d/%d %d/%d %d/%d\n", a, a, a + 1, a + 1, a + kSide + 1, a + kSide + 1, a + kSide,
                       a + kSide);
        }
    }
    return file.close();
}

}  // namespace objbench
