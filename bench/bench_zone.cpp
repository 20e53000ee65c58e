// Timing of the zone of reception: the window recalculates it after every
// edit, and the batch run computes one volume per activity record.

#include "BeforeSolver.h"
#include "calc/SKcalc.h"
#include "calc/Zone.h"
#include "recalc/RecordZone.h"
#include "files/Detector.h"
#include "recalc/CalcRecord.h"

#include <benchmark/benchmark.h>

namespace {

// 40 kHz call, 34 mm microphone, 94 dB above the threshold, at 1 atm,
// 20 °C and 50 %: the piston's side lobes make every sample count.
CalcRecord TheoryInputs()
{
    const SKcalc calc;
    CalcRecord r;
    r.m_F = 40;
    r.m_Vs = calc.SpeedOfSound(1, 20, 50);
    r.m_Diam = 34;
    r.m_AA = calc.AtmosphericAbsorption(1, 20, 50, 40000);
    r.m_Se = 94;
    return r;
}

void BM_ComputeZoneTheory(benchmark::State& state)
{
    CalcRecord r = TheoryInputs();
    const Detector none;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ComputeZone(r, none));
        benchmark::DoNotOptimize(r.m_ZoneVolume);
    }
}
BENCHMARK(BM_ComputeZoneTheory);

void BM_TheoryVolume(benchmark::State& state)
{
    const CalcRecord r = TheoryInputs();
    const double diameter = r.m_Diam / 1000;
    const double wavelength = r.m_Vs / (r.m_F * 1000);
    const double excess = static_cast<double>(state.range(0));
    const ZoneDirections theory;
    for (auto _ : state)
        benchmark::DoNotOptimize(theory.Volume(diameter, wavelength, r.m_AA, excess));
}
BENCHMARK(BM_TheoryVolume)->Arg(60)->Arg(94)->Arg(130);

// The same volumes as the program computed them before the closed-form range.
void BM_TheoryVolumeBefore(benchmark::State& state)
{
    const CalcRecord r = TheoryInputs();
    const double diameter = r.m_Diam / 1000;
    const double wavelength = r.m_Vs / (r.m_F * 1000);
    const double excess = static_cast<double>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(before::TheoryVolume(diameter, wavelength, r.m_AA, excess));
}
BENCHMARK(BM_TheoryVolumeBefore)->Arg(60)->Arg(94)->Arg(130);

} // namespace

BENCHMARK_MAIN();
