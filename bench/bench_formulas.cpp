// Cost of the formulas a zone of reception is built from: one zone calls the
// piston response and the detection range 181 times each and the revolved
// triangle 180 times, and a batch run repeats that for every activity record.
#include "calc/SKcalc.h"

#include <benchmark/benchmark.h>

namespace {

// A 40 kHz call at 20 °C, 50 %, 1 atm, heard by a 34 mm microphone.
constexpr double ABSORPTION = 1.32;   // dB/m
constexpr double EXCESS = 94;         // dB
constexpr double DIAMETER = 0.034;    // m
constexpr double WAVELENGTH = 0.0086; // m

// The range is refined with linear convergence, so its cost depends on the
// balance of spreading and absorption: the arguments are (absorption in
// mdB/m, level in dB), from absorption-dominated to a barely-counted
// absorption.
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
void BM_TheoryOutline181(benchmark::State& state)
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
            double range = excess > 0 ? calc.DetectionRange(ABSORPTION, excess) : 0.01;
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
BENCHMARK(BM_TheoryOutline181);

} // namespace

BENCHMARK_MAIN();
