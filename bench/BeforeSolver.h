#pragma once

// The detection range as the program computed it before the closed-form
// solver, kept here so that every benchmark can measure the solver side by
// side with the loop it replaced: the path beyond 1 cm rescaled until the
// loss is within 1e-4 dB above the level (linear convergence), and the zone
// volumes built on it, formula by formula, as they were.

#include "calc/SKcalc.h"
#include "files/Detector.h"

#include <cmath>

namespace before {

inline double DetectionRange(double absorption, double level)
{
    if (!(absorption >= 0 && absorption <= 1000) || !(level >= 0 && level <= 1000))
        return INVALID_VALUE;
    if (level == 0)
        return 0.01;
    if (absorption < level / 10000 || absorption == 0)
        return 0.01 * std::pow(10.0, level / 20);
    double r = level / absorption + 0.01;
    double d = r - 0.01;
    for (;;) {
        const double loss = OneWayLoss(absorption, r);
        if (loss - level <= 1e-4)
            return r;
        r = r - (1 - level / loss) * d;
        d = r - 0.01;
    }
}

inline double RangeFor(double absorption, double excess)
{
    if (!(absorption >= 0 && absorption <= 1000))
        return INVALID_VALUE;
    return excess <= 0 ? 0.01 : DetectionRange(absorption, excess);
}

inline double TheoryVolume(double diameter, double wavelength, double absorption, double excess)
{
    const SKcalc calc;
    double sum = 0;
    double previous = 0;
    for (int angle = -90; angle <= 90; ++angle) {
        const double response = calc.PistonDirectivity(angle, diameter, wavelength);
        if (response == INVALID_VALUE)
            return -1.0;
        const double distance = RangeFor(absorption, response + excess);
        if (distance == INVALID_VALUE)
            return -1.0;
        if (angle > -90) {
            const double slice = calc.RevolvedTriangleVolume(angle - 1, previous, angle, distance);
            if (slice == INVALID_VALUE)
                return -1.0;
            sum += slice;
        }
        previous = distance;
    }
    return sum * 0.5;
}

inline double DetectorVolume(const Detector& detector, double absorption, double excess)
{
    const SKcalc calc;
    double sum = 0;
    double previousAngle = 0;
    double previousDistance = 0;
    for (int i = 0; i < detector.m_DirectionCount; ++i) {
        double angle = 0;
        double loss = 0;
        detector.GetDirection(i, angle, loss);
        const double distance = RangeFor(absorption, excess - loss);
        if (distance == INVALID_VALUE)
            return -1.0;
        if (i > 0) {
            const double slice =
                calc.RevolvedTriangleVolume(previousAngle, previousDistance, angle, distance);
            if (slice == INVALID_VALUE)
                return -1.0;
            sum += slice;
        }
        previousAngle = angle;
        previousDistance = distance;
    }
    return sum * 0.5;
}

} // namespace before
