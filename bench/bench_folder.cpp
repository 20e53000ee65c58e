// Many surveys in one folder: `trelvane-cli run FOLDER` over 800 and over
// 3,200 small surveys, on a first run (no results file there yet) and on a
// second (every results file there). The time per survey must not grow with
// the number of surveys in the folder: each file the run looks for in any
// letter case, and each file still to be made, is found in one listing of
// the folder per run, not in a listing per file.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

// A folder of `surveys` surveys of one night each, with the sample
// definitions in a folder of their own.
std::string MakeFolder(int surveys)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() /
                         ("trelvane-bench-folder-" + std::to_string(std::random_device{}()) + "-" +
                          std::to_string(surveys));
    fs::create_directories(dir / "surveys");
    fs::copy(fs::path(TRELVANE_SAMPLES) / "definitions", dir / "definitions");
    for (int i = 0; i < surveys; ++i) {
        char base[32];
        std::snprintf(base, sizeof base, "Site%05d", i);
        const fs::path survey = dir / "surveys" / base;
        std::ofstream(survey.string() + "_activity.txt", std::ios::binary)
            << "elevation = 120\r\ndetector = alder12 8\r\nbatcall = pip45\r\n"
               "date = 2023/06/14\r\n21:45 22:15 14\r\n22:15 22:45 9\r\n";
        std::ofstream(survey.string() + "_weather.txt", std::ios::binary)
            << "date time temperature humidity\r\n"
               "2023/06/14 21:30 15.5 80\r\n2023/06/14 23:00 14.5 85\r\n";
    }
    return dir.string() + "/";
}

void RemoveResults(const std::string& folder)
{
    namespace fs = std::filesystem;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder + "surveys")) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 12 && name.compare(name.size() - 12, 12, "_actdens.txt") == 0)
            fs::remove(entry.path());
    }
}

// range(0): the number of surveys; range(1): 0 for a first run, 1 for a
// second. Real time, one run per measurement: the program is a child.
void BM_FolderOfSurveys(benchmark::State& state)
{
    const int surveys = static_cast<int>(state.range(0));
    const bool second = state.range(1) != 0;
    const std::string folder = MakeFolder(surveys);
    const std::string command = std::string("'") + TRELVANE_CLI + "' run '" + folder +
                                "surveys' --definitions '" + folder +
                                "definitions' --jobs 1 --quiet";
    for (auto _ : state) {
        state.PauseTiming();
        RemoveResults(folder);
        if (second && std::system(command.c_str()) != 0)
            state.SkipWithError("trelvane-cli run failed");
        state.ResumeTiming();
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("trelvane-cli run failed");
    }
    state.counters["surveys_per_s"] =
        benchmark::Counter(surveys, benchmark::Counter::kIsIterationInvariantRate);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_FolderOfSurveys)
    ->ArgNames({"surveys", "second"})
    ->Args({800, 0})
    ->Args({3200, 0})
    ->Args({800, 1})
    ->Args({3200, 1})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
