#pragma once

#include <numbers>

namespace trelvane {

// Constants shared by the formulas, the zone of reception, the recalculation
// and the new-call derivation, each defined once.

inline constexpr double RADIANS_PER_DEGREE = std::numbers::pi / 180;

// Source levels are given at 1 cm from the bat: spreading losses are counted
// from there, and a direction whose excess is used up already at the source
// keeps this distance, m.
inline constexpr double REFERENCE_DISTANCE = 0.01;

inline constexpr double HZ_PER_KHZ = 1000;
inline constexpr double MM_PER_M = 1000;

// Air pressure the formulas accept, atm. The recalculation refuses weather
// outside it before it computes anything.
inline constexpr double PRESSURE_MIN = 0.1;
inline constexpr double PRESSURE_MAX = 2;

// Weather the formulas accept (ISO 9613-1 is stated for these), both ends
// included. Outside them there is no absorption, speed of sound or zone.
inline constexpr double FORMULA_TEMPERATURE_MIN = -50; // °C
inline constexpr double FORMULA_TEMPERATURE_MAX = 60;  // °C
inline constexpr double FORMULA_HUMIDITY_MIN = 0;      // %
inline constexpr double FORMULA_HUMIDITY_MAX = 100;    // %

// What the piston response and the detection range accept; the zone of
// reception refuses its inputs by the same bounds before it starts.
inline constexpr double PISTON_DIAMETER_MAX = 10;        // above 0, same unit as the wavelength
inline constexpr double PISTON_WAVELENGTH_MAX = 1000000; // above 0, same unit as the diameter
inline constexpr double RANGE_ABSORPTION_MAX = 1000;     // dB/m, from 0
inline constexpr double RANGE_LEVEL_MAX = 1000;          // dB, from 0
inline constexpr double TRIANGLE_DISTANCE_MAX =
    10000; // m, above 0: corners a slice of a zone may have

// Range tests written as "inside", so that a NaN is always outside.
inline bool InClosedRange(double value, double low, double high)
{
    return value >= low && value <= high;
}
inline bool PositiveUpTo(double value, double high)
{
    return value > 0 && value <= high;
}

} // namespace trelvane
