// A year of a monitoring scheme: one site's survey of 52,560 10-minute
// periods with hourly weather (bench/make-year-survey writes it), run through
// the batch run for both shapes of the zone, reported as periods per second
// with the peak memory and the allocations per period; the same run as the
// program did it before the closed-form range solver, side by side; and four
// such surveys run by trelvane-cli on one core and on two.

#include "BeforeSolver.h"
#include "PeakMemory.h"
#include "calc/AcousticConstants.h"
#include "calc/SKcalc.h"
#include "files/BatCall.h"
#include "files/Detector.h"
#include "platform/Messages.h"
#include "platform/Progress.h"
#include "survey/ActDensity.h"
#include "survey/Activity.h"
#include "survey/BatchRun.h"
#include "survey/PeriodText.h"
#include "survey/Weather.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <random>
#include <sstream>
#include <string>

using namespace trelvane;

// Every allocation of the process is counted, so that a benchmark can say
// how many a period costs. The replacements pair malloc with free, which GCC
// cannot see through where it inlines them.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
namespace {
std::atomic<long long> g_allocations{0};
}

void* operator new(std::size_t size)
{
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

const int YEAR_PERIODS = 365 * 144;

class Quiet final : public MessageHandler {
public:
    void Show(const std::string& text) override
    {
        std::fprintf(stderr, "bench: %s\n", text.c_str());
    }
    bool AskYesNo(const std::string&) override { return false; }
};

// The run's host: answers the question with `m_Yes`, shows nothing.
class Host final : public RunHost {
public:
    bool UseDetectorTable(const std::string&) override { return m_Yes; }
    bool m_Yes = false;
};

// A folder with four copies of the year-long survey (year1 ... year4) and its
// definitions, written once per program.
const std::string& YearFolder()
{
    static const std::string folder = [] {
        namespace fs = std::filesystem;
        const fs::path dir = fs::temp_directory_path() /
                             ("trelvane-bench-year-" + std::to_string(std::random_device{}()));
        const std::string command = std::string("'") + TRELVANE_BENCH + "make-year-survey' '" +
                                    dir.string() + "' year1 year2 year3 year4";
        if (std::system(command.c_str()) != 0)
            std::fprintf(stderr, "bench: cannot write the year-long survey\n");
        return dir.string() + "/";
    }();
    // The surveys take some megabytes; they go when the program ends.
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

void Report(benchmark::State& state, long long allocations)
{
    state.SetItemsProcessed(state.iterations() * YEAR_PERIODS);
    state.counters["periods_per_s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * YEAR_PERIODS, benchmark::Counter::kIsRate);
    state.counters["peak_kb"] = static_cast<double>(PeakMemoryKb());
    state.counters["allocs_per_period"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations() * YEAR_PERIODS);
}

// Where the batch run's output of each shape is kept, to compare the run
// before with; on disk, so that the peak memory stays the runs' own.
std::string KeptOutput(const std::string& folder, int64_t shape)
{
    return folder + "kept" + std::to_string(shape) + "_actdens.txt";
}

// Lines of two output files that differ, and the printed values (items
// between tabs and spaces) that do.
void CountDifferences(const std::string& pathA, const std::string& pathB, long& lines, long& values)
{
    std::ifstream a(pathA, std::ios::binary);
    std::ifstream b(pathB, std::ios::binary);
    std::string lineA;
    std::string lineB;
    lines = 0;
    values = 0;
    while (std::getline(a, lineA) && std::getline(b, lineB)) {
        if (lineA == lineB)
            continue;
        ++lines;
        std::istringstream ia(lineA);
        std::istringstream ib(lineB);
        std::string itemA;
        std::string itemB;
        while (ia >> itemA && ib >> itemB)
            values += itemA != itemB;
    }
}

// The batch run as the window and trelvane-cli run it. Argument: 0 theory,
// 1 the detector's 181-row direction table.
void BM_YearRun(benchmark::State& state)
{
    const std::string& folder = YearFolder();
    Quiet quiet;
    MessageHandler* previousMessages = SetMessageHandler(&quiet);
    RunRequest request;
    request.activityFile = folder + "year1_activity.txt";
    request.definitions = folder;
    Host host;
    host.m_Yes = state.range(0) == 1;
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = g_allocations;
        RunSurvey(request, host);
        allocations += g_allocations - before;
    }
    Report(state, allocations);
    std::filesystem::copy_file(folder + "year1_actdens.txt", KeptOutput(folder, state.range(0)),
                               std::filesystem::copy_options::overwrite_existing);
    SetMessageHandler(previousMessages);
}
BENCHMARK(BM_YearRun)
    ->ArgName("detector")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

// The same run, period by period, as the program did it before: the range
// by rescaling, the volume formula by formula, the period's location formed
// for every period.
void RunBefore(const std::string& folder, bool useDetector)
{
    Activity activity;
    Weather weather;
    ActDensity output;
    if (!activity.Open(folder, "year1"))
        return;
    BatCall call;
    Detector detector;
    if (!call.Load(folder, activity.m_BatCallName) ||
        !detector.Load(folder, activity.m_DetectorName, activity.m_DetectorSetting,
                       call.m_Frequency))
        return;
    const SKcalc calc;
    const double frequency = call.m_Frequency * HZ_PER_KHZ;
    const double diameter = detector.m_Diameter / MM_PER_M;
    const double excess = call.m_Amplitude - detector.m_Threshold;
    const double pressure = calc.PressureFromElevation(activity.m_Elevation);
    if (!output.Open(folder, "year1") ||
        !output.WriteHeader(activity.m_DetectorName, activity.m_DetectorSetting, diameter,
                            detector.m_Threshold, activity.m_BatCallName, frequency,
                            call.m_Amplitude, activity.m_Elevation, pressure, excess,
                            useDetector) ||
        !weather.Open(folder, "year1") || !output.WriteDate(activity.m_Date))
        return;
    Progress progress;
    for (;;) {
        MessageLocation period = activity.LineLocation();
        period.m_Period = PeriodText(activity.m_Start, activity.m_End);
        double temperature = 0;
        double humidity = 0;
        if (!weather.GetPeriodMeans(activity.m_Start, activity.m_End, temperature, humidity))
            return;
        const double speed = calc.SpeedOfSound(pressure, temperature, humidity);
        const double absorption =
            calc.AtmosphericAbsorption(pressure, temperature, humidity, frequency);
        const double wavelength = speed / frequency;
        const double dmax = before::DetectionRange(absorption, excess);
        const double volume = useDetector
                                  ? before::DetectorVolume(detector, absorption, excess)
                                  : before::TheoryVolume(diameter, wavelength, absorption, excess);
        if (dmax == INVALID_VALUE || !(volume > 0))
            return;
        if (!output.WriteData(activity.m_Start, activity.m_End, absorption, speed, wavelength, dmax,
                              volume, activity.m_Count / volume * 1000000))
            return;
        if (!progress.Report(activity.ShareRead()))
            return;
        const int record = activity.Next();
        if (record == RECORD_END)
            break;
        if (record == RECORD_DATE &&
            (!output.WriteDate(activity.m_Date) || activity.Next() != RECORD_DATA))
            return;
    }
    output.Close();
}

void BM_YearRunBefore(benchmark::State& state)
{
    const std::string& folder = YearFolder();
    Quiet quiet;
    MessageHandler* previousMessages = SetMessageHandler(&quiet);
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = g_allocations;
        RunBefore(folder, state.range(0) == 1);
        allocations += g_allocations - before;
    }
    Report(state, allocations);
    // How many printed values the closed-form range moved.
    if (std::filesystem::exists(KeptOutput(folder, state.range(0)))) {
        long lines = 0;
        long values = 0;
        CountDifferences(KeptOutput(folder, state.range(0)), folder + "year1_actdens.txt", lines,
                         values);
        state.counters["lines_differing"] = static_cast<double>(lines);
        state.counters["values_differing"] = static_cast<double>(values);
    }
    SetMessageHandler(previousMessages);
}
BENCHMARK(BM_YearRunBefore)
    ->ArgName("detector")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Four year-long surveys in one folder, run by trelvane-cli with --jobs N:
// wall-clock time, the speed-up being the ratio of jobs 1 to jobs 2.
void BM_FourSurveys(benchmark::State& state)
{
    const std::string& folder = YearFolder();
    const std::string command = std::string("'") + TRELVANE_CLI + "' run '" + folder +
                                "' --definitions '" + folder + "' --jobs " +
                                std::to_string(state.range(0));
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("trelvane-cli run failed");
    }
    state.SetItemsProcessed(state.iterations() * 4 * YEAR_PERIODS);
}
BENCHMARK(BM_FourSurveys)
    ->ArgName("jobs")
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
