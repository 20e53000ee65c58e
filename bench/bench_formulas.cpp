// Cost of the formulas a zone of reception is built from: one zone calls the
// piston response and the detection range 181 times each and the revolved
// triangle 180 times, and a batch run repeats that for every activity record.
#include "BeforeSolver.h"
#include "calc/SKcalc.h"

#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

namespace {

// A 40 kHz call at 20 °C, 50 %, 1 atm, heard by a 34 mm microphone.
constexpr double ABSORPTION = 1.32;   // dB/m
constexpr double EXCESS = 94;         // dB
constexpr double DIAMETER = 0.034;    // m
constexpr double WAVELENGTH = 0.0086; // m

// The arguments are (absorption in mdB/m, level in dB), from
// absorption-dominated to a barely-counted absorption: the loop the solver
// replaced took longest where spreading dominates.
void BM_DetectionRange(benchmark::State& state)
{
    const SKcalc calc;
    double absorption = static_cast<double>(state.range(0)) / 1000;
    double level = static_cast<double>(state.range(1));
    for (auto _ : state) {
        benchmark::DoNotOptimize(absorption);
        benchmark::DoNotOptimize(level);
        benchmark::DoNotOptimize(calc.DetectionRange(absorption, level));
    }
}
BENCHMARK(BM_DetectionRange)->Args({1320, 94})->Args({100, 1000})->Args({10, 100})->Args({6, 60});

void BM_DetectionRangeBefore(benchmark::State& state)
{
    double absorption = static_cast<double>(state.range(0)) / 1000;
    double level = static_cast<double>(state.range(1));
    for (auto _ : state) {
        benchmark::DoNotOptimize(absorption);
        benchmark::DoNotOptimize(level);
        benchmark::DoNotOptimize(before::DetectionRange(absorption, level));
    }
}
BENCHMARK(BM_DetectionRangeBefore)
    ->Args({1320, 94})
    ->Args({100, 1000})
    ->Args({10, 100})
    ->Args({6, 60});

// The (absorption, level) pairs of real calls: the sample survey's two calls
// (45 kHz at 86.5 dB and 22 kHz at 90 dB above a detector's threshold) heard
// through a 12 mm microphone, every direction of the theoretical outline
// that still has a level, in weather from a cold dry night to a warm humid
// one at 120 m.
std::vector<std::pair<double, double>> RealCalls()
{
    const SKcalc calc;
    std::vector<std::pair<double, double>> calls;
    const std::pair<double, double> batCalls[] = {{45000, 86.5}, {22000, 90}}; // Hz, dB
    for (const auto& [frequency, excess] : batCalls) {
        for (double temperature : {2.0, 10.0, 18.0, 26.0}) {
            for (double humidity : {40.0, 70.0, 95.0}) {
                const double absorption =
                    calc.AtmosphericAbsorption(0.986, temperature, humidity, frequency);
                const double wavelength =
                    calc.SpeedOfSound(0.986, temperature, humidity) / frequency;
                for (int angle = -90; angle <= 90; ++angle) {
                    const double level = excess + calc.PistonDirectivity(angle, 0.012, wavelength);
                    if (level > 0)
                        calls.emplace_back(absorption, level);
                }
            }
        }
    }
    return calls;
}

// One call per item: the mean cost of a range over real calls.
template <double (*Range)(double, double)>
void RangeOverRealCalls(benchmark::State& state)
{
    const std::vector<std::pair<double, double>> calls = RealCalls();
    for (auto _ : state) {
        for (const auto& [absorption, level] : calls)
            benchmark::DoNotOptimize(Range(absorption, level));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(calls.size()));
}

double RangeNow(double absorption, double level)
{
    static const SKcalc calc;
    return calc.DetectionRange(absorption, level);
}

void BM_RealCalls(benchmark::State& state)
{
    RangeOverRealCalls<RangeNow>(state);
}
void BM_RealCallsBefore(benchmark::State& state)
{
    RangeOverRealCalls<before::DetectionRange>(state);
}
BENCHMARK(BM_RealCalls);
BENCHMARK(BM_RealCallsBefore);

void BM_PistonDirectivity(benchmark::State& state)
{
    const SKcalc calc;
    double angle = 30;
    for (auto _ : state) {
        benchmark::DoNotOptimize(angle);
        benchmark::DoNotOptimize(calc.PistonDirectivity(angle, DIAMETER, WAVELENGTH));
    }
}
BENCHMARK(BM_PistonDirectivity);

// The formula work of one theoretical outline: a response and a range at each
// whole degree from -90 to 90, and the volume between neighbouring points.
template <double (*Range)(double, double)>
void TheoryOutline181(benchmark::State& state)
{
    const SKcalc calc;
    for (auto _ : state) {
        double volume = 0;
        double lastAngle = 0;
        double lastRange = 0;
        for (int degree = -90; degree <= 90; ++degree) {
            double angle = degree;
            double gain = calc.PistonDirectivity(angle, DIAMETER, WAVELENGTH);
            double excess = EXCESS + gain;
            double range = excess > 0 ? Range(ABSORPTION, excess) : 0.01;
            // Only triangles on one side of the axis; the other half mirrors it.
            if (degree > 0)
                volume += calc.RevolvedTriangleVolume(lastAngle, lastRange, angle, range);
            lastAngle = angle;
            lastRange = range;
        }
        benchmark::DoNotOptimize(volume);
    }
    state.SetItemsProcessed(state.iterations() * 181);
}
void BM_TheoryOutline181(benchmark::State& state)
{
    TheoryOutline181<RangeNow>(state);
}
void BM_TheoryOutline181Before(benchmark::State& state)
{
    TheoryOutline181<before::DetectionRange>(state);
}
BENCHMARK(BM_TheoryOutline181);
BENCHMARK(BM_TheoryOutline181Before);

} // namespace

BENCHMARK_MAIN();
