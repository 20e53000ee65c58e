#pragma once

#include <limits>

// How the formulas and the zone say that they failed; every declaration of
// calc/ names its own failure value and points here.
// - A formula of SKcalc gives INVALID_VALUE (below) when an argument is out of
//   range or no result can be formed; callers test it by exact equality. A NaN
//   argument is always out of range, so no NaN comes out of a checked formula.
// - PressureFromElevation has no range: where no pressure exists it gives NaN,
//   which the range check of the next formula refuses.
// - A value that is a result, not a failure, is said as such: -infinity from
//   PistonDirectivity at an exact null; the amplitude of NewCallAmplitude that
//   is not finite, which DeriveNewCall refuses.
// - A zone volume (ZoneDirections::Volume) gives -1.0, which no volume can be;
//   the batch run also refuses a volume of 0, on which no density can rest.
// - An operation that fills an outline or a record, or shows its own
//   message, says whether it worked: ComputeZone (recalc/RecordZone.h) as an
//   int, 1 or 0; the others as a bool (ComputeZoneOutline), or as an enum
//   where there are more outcomes (CheckNewCall in recalc/NewCallFlow.h).
//
// Result of every SKcalc formula (except PressureFromElevation) when an
// argument is out of range or the result cannot be formed. Positive infinity
// because it can never be a real absorption, speed, distance, response or
// volume, it survives arithmetic as "not a usable number", and callers test for
// it by exact equality against this one shared constant.
inline constexpr double INVALID_VALUE = std::numeric_limits<double>::infinity();

// Loss of a call on its way from the bat to `distance`, dB: spherical
// spreading from 1 cm plus absorption over the path beyond 1 cm,
//   20 log10(distance / 0.01 m) + absorption * (distance - 0.01 m).
// absorption: dB/m   distance: m, > 0 (closer than 1 cm the loss is negative)
// No range check: the callers bound both arguments.
double OneWayLoss(double absorption, double distance);

// PistonDirectivity at the angle whose sine is `sine`, dB re on-axis, without
// the range checks: for the zone volumes, which sample the same angles period
// after period and check the diameter and wavelength once.
double PistonResponseAtSine(double sine, double diameter, double wavelength);

// RevolvedTriangleVolume from the sines of the corners' angles and the sine of
// angle1 - angle2, m^3, without the range checks: for the zone volumes, whose
// directions do not change from one period to the next.
double RevolvedTriangleVolumeOfSines(double sine1, double distance1, double sine2, double distance2,
                                     double sineBetween);

// SKcalc::DetectionRange for one absorption and many levels: the logarithm
// of the absorption, which every level's range needs, is taken once. Each
// range is exactly the one SKcalc::DetectionRange gives for the same
// arguments, INVALID_VALUE included.
class RangeSolver {
public:
    // absorption: dB/m, 0..1000 (outside, every range is INVALID_VALUE)
    explicit RangeSolver(double absorption);
    // level: dB, 0..1000
    double Range(double level) const;

private:
    double m_Absorption;
    double m_LogAbsorption = 0; // ln of the absorption, when it is positive
    bool m_Valid;
};

// The acoustic formulas every number of the program rests on. Stateless: each
// operation is a pure function of its arguments, allocates nothing and may be
// called in any order; one instance serves the whole program.
//
// Range checks are made on the raw arguments before any conversion; bounds
// written with <= are inclusive, with < exclusive. A NaN argument is always out
// of range, so no NaN comes out of a formula that checks its arguments. Failures
// follow the convention at the top of this file.
class SKcalc {
public:
    // Pure-tone absorption coefficient of air (ISO 9613-1), dB/m; results
    // below 1e-7 dB/m are returned as exactly 0.
    // pressure: atm, 0.1..2   temperature: °C, -50..60
    // humidity: relative, %, 0..100   frequency: Hz, 1..1 000 000
    // INVALID_VALUE when any argument is out of range.
    double AtmosphericAbsorption(double pressure, double temperature, double humidity,
                                 double frequency) const;

    // Molar concentration of water vapour (ISO 9613-1 saturation relation), %.
    // pressure: atm, 0.1..2   temperature: °C, -50..60   humidity: %, 0..100
    // INVALID_VALUE when any argument is out of range.
    double WaterVapourConcentration(double pressure, double temperature, double humidity) const;

    // Speed of sound in humid air, m/s.
    // Ranges as WaterVapourConcentration; INVALID_VALUE outside them.
    double SpeedOfSound(double pressure, double temperature, double humidity) const;

    // Pressure of the standard-atmosphere troposphere at an elevation, atm
    // (1 at sea level, above 1 below it).
    // elevation: m above sea level, unbounded. Above about 44.3 km (and for a
    // NaN elevation) no real pressure exists and the result is NaN, not
    // INVALID_VALUE: callers must bound the pressure with a test that a NaN
    // fails, e.g. !InClosedRange(p, PRESSURE_MIN, PRESSURE_MAX) with the
    // bounds of calc/AcousticConstants.h.
    double PressureFromElevation(double elevation) const;

    // Distance r, m (>= 0.01), at which a call falls by `level`:
    //   OneWayLoss(absorption, r) = level.
    // The returned distance lies at or just beyond the root: its loss is at
    // most 1e-4 dB above `level`.
    // absorption: dB/m, 0..1000   level: dB, 0..1000
    // INVALID_VALUE when either argument is out of range.
    double DetectionRange(double absorption, double level) const;

    // Far-field response of a rigid circular piston (the microphone) at
    // `angle` off its axis, dB re on-axis: 0 on the axis, negative elsewhere,
    // -infinity at an exact null (not INVALID_VALUE; no excess level remains).
    // angle: degrees, any finite value   diameter: 0 < D <= 10
    // wavelength: 0 < w <= 1 000 000, in the same unit as diameter.
    // INVALID_VALUE when diameter or wavelength is out of range or the angle is
    // not finite.
    double PistonDirectivity(double angle, double diameter, double wavelength) const;

    // Volume swept when the triangle (detector, (distance1, angle1),
    // (distance2, angle2)) is revolved once about the detector's axis, m^3
    // (theorem of Pappus).
    // angle1, angle2: degrees off the axis, finite, not of opposite signs
    //   (0 combines with either sign)
    // distance1, distance2: m, 0 < r <= 10 000
    // INVALID_VALUE when a distance is out of range, the angles have opposite
    // signs (the triangle would straddle the axis) or an angle is not finite.
    double RevolvedTriangleVolume(double angle1, double distance1, double angle2,
                                  double distance2) const;
};
