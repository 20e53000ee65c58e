// Loading a detector definition whose direction table has N rows: the time
// must grow in proportion to N (the reported complexity is O(N)), however
// long a hand-edited table gets.

#include "files/Detector.h"
#include "platform/Messages.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

class Quiet final : public MessageHandler {
public:
    void Show(const std::string&) override {}
    bool AskYesNo(const std::string&) override { return false; }
};

void LoadDirectionTable(benchmark::State& state)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "trelvane-bench-detector";
    fs::create_directories(dir);
    const std::string folder = dir.string() + static_cast<char>(fs::path::preferred_separator);
    {
        std::ofstream out(folder + "long_batdet.txt", std::ios::binary);
        out << "reference = 24\r\ndiameter = 12\r\nfrequency = 45\r\ndirection\r\n";
        for (int64_t i = 0; i < state.range(0); ++i)
            out << (i % 181 - 90) << ' ' << (i % 30) << "\r\n";
    }
    Quiet quiet;
    MessageHandler* previous = SetMessageHandler(&quiet);
    for (auto _ : state) {
        Detector detector; // a fresh object, so every load reads the file
        benchmark::DoNotOptimize(detector.Load(folder, "long", 8, 45));
    }
    SetMessageHandler(previous);
    state.SetComplexityN(state.range(0));
    fs::remove_all(dir);
}

} // namespace

BENCHMARK(LoadDirectionTable)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 1 << 20)
    ->Complexity(benchmark::oN);

BENCHMARK_MAIN();
