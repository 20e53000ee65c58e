// Writing many results into one folder, each through its temporary file and
// the sweep of stale temporaries before it: the time per file must not grow
// with the number of files in the folder (the folder is listed once per run,
// not once per file). Compare the time per file at 1000 and at 4000.

#include "files/ReplacingFile.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

void BM_WriteSurveysInOneFolder(benchmark::State& state)
{
    const int surveys = static_cast<int>(state.range(0));
    const std::string content(2000, 'x'); // about a small survey's results
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path dir = fs::temp_directory_path() /
                             ("trelvane-bench-replacing-" + std::to_string(std::random_device{}()) +
                              "-" + std::to_string(round++));
        fs::create_directories(dir);
        const std::string folder = dir.string() + "/";
        state.ResumeTiming();
        for (int i = 0; i < surveys; ++i) {
            ReplacingFile file;
            if (!file.Open(folder + "s" + std::to_string(i) + "_actdens.txt") ||
                !file.Write(content) || !file.Commit()) {
                state.SkipWithError("cannot write a result");
                break;
            }
        }
        state.PauseTiming();
        fs::remove_all(dir);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * surveys);
    state.SetComplexityN(surveys);
}

} // namespace

BENCHMARK(BM_WriteSurveysInOneFolder)
    ->Arg(1000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

BENCHMARK_MAIN();
