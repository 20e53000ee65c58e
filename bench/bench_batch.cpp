// Cost of the batch run per recording period, and how much of it is the
// survey files (reading, weather means, writing) rather than the zone
// volumes. The run streams: the peak memory reported must not grow with the
// number of periods.

#include "PeakMemory.h"
#include "calc/SKcalc.h"
#include "calc/Zone.h"
#include "platform/Messages.h"
#include "survey/ActDensity.h"
#include "survey/Activity.h"
#include "survey/BatchRun.h"
#include "survey/Weather.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

const int PERIODS_PER_NIGHT = 12; // 21:00 to 23:00 in 10-minute periods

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

// A survey of `periods` periods over as many nights as they need, with a
// weather reading every 15 minutes of each night.
std::string MakeSurvey(int periods)
{
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("trelvane-bench-" + std::to_string(std::random_device{}()) +
                                     "-" + std::to_string(periods));
    fs::create_directories(dir);
    const std::string folder = dir.string() + "/";
    // Binary, as the activity and weather files below: the lines carry their
    // own CR LF, which a text stream on Windows would double.
    std::ofstream(folder + "bench_batcall.txt", std::ios::binary)
        << "frequency = 45\r\namplitude = 118\r\n";
    std::ofstream(folder + "bench_batdet.txt", std::ios::binary)
        << "reference = 30\r\ndiameter = 12\r\n";
    std::ofstream activity(folder + "bench_activity.txt", std::ios::binary);
    std::ofstream weather(folder + "bench_weather.txt", std::ios::binary);
    activity << "elevation = 120\r\ndetector = bench 8\r\nbatcall = bench\r\n";
    SKT64 day;
    day.SetDate(2000, 1, 1);
    SKT64 oneDay;
    oneDay.SetSpan(SKT64::SPAN_DAYS, 1);
    for (int written = 0; written < periods; day.Add(oneDay)) {
        const std::string date = day.Format("YYYY/MM/DD");
        activity << "date = " << date << "\r\n";
        for (int i = 0; i < PERIODS_PER_NIGHT && written < periods; ++i, ++written) {
            const int start = 21 * 60 + 10 * i;
            const int end = start + 10;
            char line[64];
            std::snprintf(line, sizeof line, "%02d:%02d %02d:%02d %d\r\n", start / 60, start % 60,
                          end / 60, end % 60, (written * 7) % 23);
            activity << line;
        }
        for (int minute = 20 * 60 + 45; minute <= 23 * 60 + 15; minute += 15) {
            char line[64];
            std::snprintf(line, sizeof line, "%s %02d:%02d %.1f %d\r\n", date.c_str(), minute / 60,
                          minute % 60, 18.0 - (minute - 1245) / 60.0, 60 + (minute - 1245) / 10);
            weather << line;
        }
    }
    return folder;
}

void BM_BatchRun(benchmark::State& state)
{
    const int periods = static_cast<int>(state.range(0));
    const std::string folder = MakeSurvey(periods);
    Quiet quiet;
    MessageHandler* previousMessages = SetMessageHandler(&quiet);
    RunRequest request;
    request.activityFile = folder + "bench_activity.txt";
    request.definitions = folder;
    Host host;
    for (auto _ : state)
        RunSurvey(request, host);
    state.SetItemsProcessed(state.iterations() * periods);
    state.counters["peak_kb"] = static_cast<double>(PeakMemoryKb());
    SetMessageHandler(previousMessages);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_BatchRun)->Arg(120)->Arg(1200)->Arg(12000)->Unit(benchmark::kMillisecond);

// The same survey with the files only: the activity read period by period,
// the weather means and the output written, the acoustic values fixed.
void BM_SurveyFilesOnly(benchmark::State& state)
{
    const int periods = static_cast<int>(state.range(0));
    const std::string folder = MakeSurvey(periods);
    Quiet quiet;
    MessageHandler* previousMessages = SetMessageHandler(&quiet);
    Activity activity;
    Weather weather;
    ActDensity output;
    for (auto _ : state) {
        activity.Open(folder, "bench");
        output.Open(folder, "bench");
        weather.Open(folder, "bench");
        output.WriteHeader("bench", 8, 0.012, 30, "bench", 45000, 118, 120, 0.986, 88, false);
        output.WriteDate(activity.m_Date);
        for (int record = RECORD_DATA; record != RECORD_END; record = activity.Next()) {
            if (record == RECORD_DATE) {
                output.WriteDate(activity.m_Date);
                continue;
            }
            double t = 0;
            double rh = 0;
            weather.GetPeriodMeans(activity.m_Start, activity.m_End, t, rh);
            output.WriteData(activity.m_Start, activity.m_End, 1.4, 341, 0.0076, 15.8, 1520,
                             activity.m_Count / 1520 * 1e6);
        }
        output.Close();
        weather.Close();
    }
    state.SetItemsProcessed(state.iterations() * periods);
    SetMessageHandler(previousMessages);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SurveyFilesOnly)->Arg(1200)->Unit(benchmark::kMillisecond);

// One zone volume, as the run computes it for every period.
void BM_TheoryVolume(benchmark::State& state)
{
    const SKcalc calc;
    const double absorption = calc.AtmosphericAbsorption(0.986, 15.5, 74, 45000);
    const double wavelength = calc.SpeedOfSound(0.986, 15.5, 74) / 45000;
    const ZoneDirections theory;
    for (auto _ : state)
        benchmark::DoNotOptimize(theory.Volume(0.012, wavelength, absorption, 86.5));
}
BENCHMARK(BM_TheoryVolume);

} // namespace

BENCHMARK_MAIN();
