// The C++ side of bench/python/read_frame.py: the read that
// meshcache.read_frame makes (mcf's checked whole-frame read), timed the
// same way, so the ratio is what the binding and numpy add.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "cli/cache_inspect.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_python_read_baseline FILE.mcf REPETITIONS\n");
        return 2;
    }
    const int repetitions = std::max(1, std::atoi(argv[2]));
    std::vector<double> seconds;
    for (int i = 0; i < repetitions; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const mcf::CacheFileReport report = mcf::inspectCacheFile(argv[1]);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (!report.valid()) {
            std::fprintf(stderr, "%s: %s\n", argv[1], mcf::firstProblem(report).c_str());
            return 1;
        }
        seconds.push_back(took.count());
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf("%.9f\n", seconds[seconds.size() / 2]);
    return 0;
}
