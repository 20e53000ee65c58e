#include "calc/Zone.h"

#include "calc/AcousticConstants.h"
#include "calc/PlotScale.h"
#include "calc/SKcalc.h"
#include "files/Detector.h"
#include "recalc/CalcRecord.h"

#include <cmath>
#include <cstdlib>

namespace {

// The theoretical outline is sampled at every whole degree across the front
// half-plane; the detector's table is used only within the same span.
constexpr int THEORY_FIRST_ANGLE = -90; // degrees
constexpr int THEORY_LAST_ANGLE = 90;   // degrees

// Extents start here so that any real point replaces them, m.
constexpr double EXTENT_START = -1000000;

const SKcalc CALC;

// Detection distance for one direction whose excess over the threshold at
// 1 cm is `excess` dB; INVALID_VALUE when it cannot be formed. An absorption
// the range formula refuses (the sentinel of weather outside the formulas'
// ranges) fails every direction, also one whose excess is used up at 1 cm:
// otherwise such a direction would yield a volume for weather that has none.
double RangeFor(double absorption, double excess)
{
    if (!InClosedRange(absorption, 0, RANGE_ABSORPTION_MAX))
        return INVALID_VALUE;
    if (excess <= 0)
        return REFERENCE_DISTANCE;
    return CALC.DetectionRange(absorption, excess);
}

// The zone's volume from the sum of its revolved slices, m^3. Each side of
// the outline, revolved about the axis, sweeps the whole zone, so the slices
// add up to the zone twice.
double VolumeOfSlices(double sum)
{
    return sum * 0.5;
}

double PlotScaleFor(int scale, int count, double largestLateral, double largestForward)
{
    if (scale == FITTED_SCALE_CHOICE) {
        // Without a single point there is nothing to fit; the negative extents
        // the search started from would give a negative plot side.
        if (count == 0)
            return OTHER_SCALE_CHOICE.unitsPerMetre;
        if (largestForward > 2 * largestLateral)
            return PLOT_SIZE / largestForward;
        return PLOT_HALF_WIDTH / largestLateral;
    }
    return FixedScaleChoice(scale).unitsPerMetre;
}

} // namespace

int ComputeZone(CalcRecord& record, const Detector& detector)
{
    record.m_ZoneDmax = 0;
    record.m_ZoneVolume = 0;
    record.m_ZoneFromDetector = 0;

    const double wavelength = record.m_Vs / (record.m_F * HZ_PER_KHZ); // m
    const double diameter = record.m_Diam / MM_PER_M;                  // m
    if (!PositiveUpTo(diameter, PISTON_DIAMETER_MAX) ||
        !PositiveUpTo(wavelength, PISTON_WAVELENGTH_MAX) ||
        !InClosedRange(record.m_AA, 0, RANGE_ABSORPTION_MAX) ||
        !InClosedRange(record.m_Se, 0, RANGE_LEVEL_MAX))
        return 0;

    record.m_ZoneAngle.clear();
    record.m_ZoneDistance.clear();
    record.m_ZoneLateral.clear();
    record.m_ZoneForward.clear();
    record.m_ZoneCount = 0;

    double largestLateral = EXTENT_START;
    double largestForward = EXTENT_START;
    auto addPoint = [&](double angle, double distance) {
        const double lateral = std::sin(angle * RADIANS_PER_DEGREE) * distance;
        const double forward = std::cos(angle * RADIANS_PER_DEGREE) * distance;
        record.m_ZoneAngle.push_back(angle);
        record.m_ZoneDistance.push_back(distance);
        record.m_ZoneLateral.push_back(lateral);
        record.m_ZoneForward.push_back(forward);
        ++record.m_ZoneCount;
        largestLateral = std::fmax(largestLateral, std::fabs(lateral));
        largestForward = std::fmax(largestForward, forward);
    };

    if (record.m_UseDet && detector.m_DirectionCount >= 1 && record.m_UsePolar) {
        record.m_ZoneFromDetector = 1;
        for (int i = 0; i < detector.m_DirectionCount; ++i) {
            double angle = 0;
            double loss = 0; // dB below the on-axis response
            detector.GetDirection(i, angle, loss);
            if (angle < THEORY_FIRST_ANGLE || angle > THEORY_LAST_ANGLE)
                continue;
            const double distance = RangeFor(record.m_AA, record.m_Se - loss);
            if (distance == INVALID_VALUE)
                return 0;
            addPoint(angle, distance);
        }
    } else {
        for (int angle = THEORY_FIRST_ANGLE; angle <= THEORY_LAST_ANGLE; ++angle) {
            const double response = CALC.PistonDirectivity(angle, diameter, wavelength); // dB
            if (response == INVALID_VALUE)
                return 0;
            const double distance = RangeFor(record.m_AA, record.m_Se + response);
            if (distance == INVALID_VALUE)
                return 0;
            addPoint(angle, distance);
        }
    }

    record.m_PlotScale =
        PlotScaleFor(record.m_Scale, record.m_ZoneCount, largestLateral, largestForward);

    // A slice that cannot be revolved (its corners straddle the axis, or lie
    // beyond 10 km) is left out rather than losing the whole picture.
    double dmax = 0;
    double sum = 0;
    for (int i = 0; i < record.m_ZoneCount; ++i) {
        dmax = std::fmax(dmax, record.m_ZoneDistance[i]);
        if (i == 0)
            continue;
        const double slice =
            CALC.RevolvedTriangleVolume(record.m_ZoneAngle[i - 1], record.m_ZoneDistance[i - 1],
                                        record.m_ZoneAngle[i], record.m_ZoneDistance[i]);
        if (slice != INVALID_VALUE)
            sum += slice;
    }
    record.m_ZoneDmax = dmax;
    record.m_ZoneVolume = VolumeOfSlices(sum);
    return 1;
}

ZoneDirections::ZoneDirections() : m_FromDetector(false)
{
    m_Directions.reserve(THEORY_LAST_ANGLE - THEORY_FIRST_ANGLE + 1);
    for (int angle = THEORY_FIRST_ANGLE; angle <= THEORY_LAST_ANGLE; ++angle) {
        // As RevolvedTriangleVolume(angle - 1, ..., angle, ...) forms them.
        const double radians = angle * RADIANS_PER_DEGREE;
        const double previous = (angle - 1) * RADIANS_PER_DEGREE;
        m_Directions.push_back({0, std::sin(radians), std::sin(previous - radians)});
    }
}

ZoneDirections::ZoneDirections(const Detector& detector) : m_FromDetector(true)
{
    m_Directions.reserve(detector.m_DirectionCount > 0 ? detector.m_DirectionCount : 0);
    double previousAngle = 0; // degrees
    for (int i = 0; i < detector.m_DirectionCount; ++i) {
        double angle = 0;
        double loss = 0;
        detector.GetDirection(i, angle, loss);
        const double radians = angle * RADIANS_PER_DEGREE;
        const double previous = previousAngle * RADIANS_PER_DEGREE;
        m_Directions.push_back({loss, std::sin(radians), std::sin(previous - radians)});
        // What RevolvedTriangleVolume refuses in a pair of angles fails every
        // volume of this table.
        if (i > 0 && (!std::isfinite(previousAngle) || !std::isfinite(angle) ||
                      (previousAngle < 0 && angle > 0) || (previousAngle > 0 && angle < 0)))
            m_Revolvable = false;
        previousAngle = angle;
    }
}

double ZoneDirections::Volume(double diameter, double wavelength, double absorption,
                              double excess) const
{
    if (!m_FromDetector && (!PositiveUpTo(diameter, PISTON_DIAMETER_MAX) ||
                            !PositiveUpTo(wavelength, PISTON_WAVELENGTH_MAX)))
        return -1.0;
    if (!m_Revolvable)
        return -1.0;
    double sum = 0;
    double previousSine = 0;
    double previousDistance = 0; // m
    for (std::size_t i = 0; i < m_Directions.size(); ++i) {
        const Direction& direction = m_Directions[i];
        const double level =
            m_FromDetector ? excess - direction.loss
                           : PistonResponseAtSine(direction.sine, diameter, wavelength) + excess;
        const double distance = RangeFor(absorption, level);
        if (distance == INVALID_VALUE)
            return -1.0;
        if (i > 0) {
            if (!PositiveUpTo(previousDistance, TRIANGLE_DISTANCE_MAX) ||
                !PositiveUpTo(distance, TRIANGLE_DISTANCE_MAX))
                return -1.0;
            sum += RevolvedTriangleVolumeOfSines(previousSine, previousDistance, direction.sine,
                                                 distance, direction.sineToPrevious);
        }
        previousSine = direction.sine;
        previousDistance = distance;
    }
    return VolumeOfSlices(sum);
}
