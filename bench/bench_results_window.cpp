// Opening a survey's results in the results window, offscreen: a year-long
// survey (52,560 periods) and a ten-year one (526,032), each run first by
// trelvane-cli as a user would (the zone from the detector's direction
// table, the level band on), then opened as File > Open Results opens it,
// and apart from that painted once. Reported: the time, and the peak memory
// of the whole program (which includes Qt's own start, given as start_kb).
// The year is opened first, so its peak is its own.

#include "PeakMemory.h"
#include "survey/DensityBand.h"
#include "ui/ResultsWindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableView>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace {

long g_StartKb = 0;

// A folder with the year-long survey "year" and the ten-year one "decade",
// their results and their definitions, written once per program.
const std::string& SurveyFolder()
{
    static const std::string folder = [] {
        namespace fs = std::filesystem;
        const fs::path dir = fs::temp_directory_path() /
                             ("trelvane-bench-results-" + std::to_string(std::random_device{}()));
        const std::string script = std::string("'") + TRELVANE_BENCH + "make-year-survey' ";
        const std::string cli = std::string("'") + TRELVANE_CLI + "' run --quiet --definitions '" +
                                dir.string() + "/' '" + dir.string() + "/";
        for (const std::string& command :
             {script + "'" + dir.string() + "' year",
              script + "--years 10 '" + dir.string() + "' decade", cli + "year_activity.txt'",
              cli + "decade_activity.txt'"})
            if (std::system(command.c_str()) != 0)
                std::fprintf(stderr, "bench: cannot write the surveys (%s)\n", command.c_str());
        return dir.string() + "/";
    }();
    static const struct RemoveAtExit {
        std::string path;
        ~RemoveAtExit()
        {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    } removeAtExit{folder};
    return folder;
}

std::string ResultsPath(const benchmark::State& state)
{
    return SurveyFolder() + (state.range(0) == 1 ? "year" : "decade") + "_actdens.txt";
}

void Report(benchmark::State& state, long long rows)
{
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["peak_kb"] = static_cast<double>(PeakMemoryKb());
    state.counters["start_kb"] = static_cast<double>(g_StartKb);
}

// File > Open Results up to the window on the screen: the file read, the
// survey's counts and weather matched, the band's volumes, the table, the
// summary and the chart's lines. Argument: years of the survey, 1 or 10.
void BM_OpenResults(benchmark::State& state)
{
    const std::string path = ResultsPath(state);
    long long rows = 0;
    for (auto _ : state) {
        ResultsWindow* window = ResultsWindow::Open(path, nullptr, BandSettings(), SurveyFolder());
        if (!window) {
            state.SkipWithError("cannot open the results");
            return;
        }
        rows = window->Table()->model()->rowCount();
        state.PauseTiming();
        delete window;
        QApplication::processEvents();
        state.ResumeTiming();
    }
    Report(state, rows);
}
BENCHMARK(BM_OpenResults)->ArgName("years")->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenResults)->ArgName("years")->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);

// The first painting of the window opened, which the chart's lines of every
// period take most of.
void BM_PaintResults(benchmark::State& state)
{
    const std::string path = ResultsPath(state);
    long long rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ResultsWindow* window = ResultsWindow::Open(path, nullptr, BandSettings(), SurveyFolder());
        if (!window) {
            state.SkipWithError("cannot open the results");
            return;
        }
        rows = window->Table()->model()->rowCount();
        state.ResumeTiming();
        QApplication::processEvents();
        state.PauseTiming();
        delete window;
        QApplication::processEvents();
        state.ResumeTiming();
    }
    Report(state, rows);
}
BENCHMARK(BM_PaintResults)->ArgName("years")->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SurveyFolder();
    g_StartKb = PeakMemoryKb();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
