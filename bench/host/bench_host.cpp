// Filling a new scene with N transforms by `createNode transform`, whose
// names the host makes up (transform1, transform2, ...), beside the same
// number made by `createNode -n` with names no node has yet, which need no
// search. The ratio stays flat as N grows when finding a name costs the same
// in a full scene as in an empty one; it grows with N when every new name
// is searched for among all the nodes. bench/ratios.py prints it.
#include <benchmark/benchmark.h>

#include <string>

#include "mel/interpreter.h"
#include "openmaya/session.h"

namespace {

std::string unnamedNodes(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "createNode transform;\n";
    }
    return text;
}

std::string namedNodes(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "createNode -n node" + std::to_string(i + 1) + " transform;\n";
    }
    return text;
}

// Runs `text` in a new scene per iteration; the last node must be named
// `lastName`, so what was timed made all of them.
void fillScene(benchmark::State& state, const std::string& text, const std::string& lastName)
{
    mel::Interpreter& interp = host::interpreter();
    for (auto _ : state) {
        state.PauseTiming();
        interp.run("file -new -f;");
        state.ResumeTiming();
        mel::Value last;
        if (!interp.run(text, &last) || last.asString() != lastName) {
            state.SkipWithError("the nodes were not made as expected");
            return;
        }
    }
}

void BM_CreateUnnamedNodes(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    fillScene(state, unnamedNodes(count), "transform" + std::to_string(count));
}

void BM_CreateUnnamedNodes_Baseline(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    fillScene(state, namedNodes(count), "node" + std::to_string(count));
}

BENCHMARK(BM_CreateUnnamedNodes)->Arg(1000)->Arg(8000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateUnnamedNodes_Baseline)->Arg(1000)->Arg(8000)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
