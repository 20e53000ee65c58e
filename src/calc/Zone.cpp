#include "calc/Zone.h"

#include "calc/AcousticConstants.h"
#include "calc/PlotScale.h"
#include "calc/SKcalc.h"
#include "files/Detector.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

using namespace trelvane;

namespace {

// The theoretical outline is sampled at every whole degree across the front
// half-plane: the piston model says nothing of the back.
constexpr int THEORY_FIRST_ANGLE = -90; // degrees
constexpr int THEORY_LAST_ANGLE = 90;   // degrees

const SKcalc CALC;

// Detection distance for one direction whose excess over the threshold at
// 1 cm is `level` dB; INVALID_VALUE when it cannot be formed. An absorption
// the range formula refuses (the sentinel of weather outside the formulas'
// ranges) fails every direction, also one whose excess is used up at 1 cm:
// otherwise such a direction would yield a volume for weather that has none.
double RangeFor(const RangeSolver& solver, bool absorptionValid, double level)
{
    if (!absorptionValid)
        return INVALID_VALUE;
    if (level <= 0)
        return REFERENCE_DISTANCE;
    return solver.Range(level);
}

// How many volumes a zone keeps, by a hash of their arguments.
constexpr std::size_t KEPT_VOLUMES = 1024;

std::uint64_t HashOf(const std::uint64_t (&key)[4])
{
    std::uint64_t h = 0x9e3779b97f4a7c15u;
    for (std::uint64_t k : key) {
        h = (h ^ k) * 0xff51afd7ed558ccdu;
        h ^= h >> 33;
    }
    return h;
}

// The zone's volume from the sum of its revolved slices, m^3. Each side of
// the outline, revolved about the axis, sweeps the whole zone, so the slices
// add up to the zone twice.
double VolumeOfSlices(double sum)
{
    return sum * 0.5;
}

bool OppositeSides(double sine1, double sine2)
{
    return (sine1 < 0 && sine2 > 0) || (sine1 > 0 && sine2 < 0);
}

// The slices of two neighbouring points on opposite sides of the axis: the
// straight line between them meets the axis at `crossing` (m along it), and
// each point's part of the triangle revolves on its own side. Each part is
// a triangle with a corner on the axis: 2 pi x (lateral / 3) x (lateral x
// crossing / 2).
double SplitSlices(double lateral1, double forward1, double lateral2, double forward2)
{
    const double t = lateral1 / (lateral1 - lateral2);
    const double crossing = forward1 + t * (forward2 - forward1);
    return (lateral1 * lateral1 + lateral2 * lateral2) * std::fabs(crossing) * std::numbers::pi / 3;
}

} // namespace

void ZoneOutline::Clear()
{
    m_Angle.clear();
    m_Distance.clear();
    m_Lateral.clear();
    m_Forward.clear();
    m_Dmax = 0;
    m_Volume = 0;
    m_Across = 0;
    m_Ahead = 0;
    m_Behind = 0;
}

ZoneDirections::ZoneDirections() : m_FromDetector(false)
{
    m_Directions.reserve(THEORY_LAST_ANGLE - THEORY_FIRST_ANGLE + 1);
    for (int angle = THEORY_FIRST_ANGLE; angle <= THEORY_LAST_ANGLE; ++angle) {
        // As RevolvedTriangleVolume(angle - 1, ..., angle, ...) forms them.
        const double radians = angle * RADIANS_PER_DEGREE;
        const double previous = (angle - 1) * RADIANS_PER_DEGREE;
        const double sine = std::sin(radians);
        m_Directions.push_back({static_cast<double>(angle), 0, sine, std::cos(radians),
                                std::sin(previous - radians), LevelOf(std::fabs(sine))});
    }
    m_AxisLevel = LevelOf(0.0);
    m_Ranges.resize(m_Levels.size());
}

ZoneDirections::ZoneDirections(const Detector& detector) : m_FromDetector(true)
{
    m_Directions.reserve(detector.m_DirectionCount > 0 ? detector.m_DirectionCount : 0);
    double previousAngle = 0; // degrees
    for (int i = 0; i < detector.m_DirectionCount; ++i) {
        double angle = 0;
        double loss = 0;
        detector.GetDirection(i, angle, loss);
        if (!std::isfinite(angle) || !std::isfinite(loss))
            m_Finite = false;
        const double radians = angle * RADIANS_PER_DEGREE;
        const double previous = previousAngle * RADIANS_PER_DEGREE;
        m_Directions.push_back({angle, loss, std::sin(radians), std::cos(radians),
                                std::sin(previous - radians), LevelOf(loss)});
        previousAngle = angle;
    }
    // A loss of 0 (or -0) leaves the excess itself: the range on the axis.
    m_AxisLevel = m_Levels.size();
    for (std::size_t k = 0; k < m_Levels.size() && m_AxisLevel == m_Levels.size(); ++k)
        if (m_Levels[k] == 0)
            m_AxisLevel = k;
    m_Ranges.resize(m_Levels.size());
}

std::size_t ZoneDirections::LevelOf(double key)
{
    // By the bits: keys that compare equal but differ (0 and -0) are kept
    // apart, so that a level is always formed from exactly its own key.
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(key);
    for (std::size_t k = 0; k < m_Levels.size(); ++k)
        if (std::bit_cast<std::uint64_t>(m_Levels[k]) == bits)
            return k;
    m_Levels.push_back(key);
    return m_Levels.size() - 1;
}

double ZoneDirections::Volume(double diameter, double wavelength, double absorption, double excess,
                              double* axisRange) const
{
    const std::uint64_t key[4] = {
        std::bit_cast<std::uint64_t>(diameter), std::bit_cast<std::uint64_t>(wavelength),
        std::bit_cast<std::uint64_t>(absorption), std::bit_cast<std::uint64_t>(excess)};
    if (m_Kept.empty())
        m_Kept.resize(KEPT_VOLUMES);
    KeptVolume& kept = m_Kept[HashOf(key) % KEPT_VOLUMES];
    if (kept.used && std::equal(key, key + 4, kept.key)) {
        if (axisRange) {
            if (!kept.hasAxisRange) {
                kept.axisRange = CALC.DetectionRange(absorption, excess);
                kept.hasAxisRange = true;
            }
            *axisRange = kept.axisRange;
        }
        return kept.volume;
    }
    const double volume = Sweep(diameter, wavelength, absorption, excess, nullptr, axisRange);
    std::copy(key, key + 4, kept.key);
    kept.volume = volume;
    kept.used = true;
    kept.hasAxisRange = axisRange != nullptr;
    if (axisRange)
        kept.axisRange = *axisRange;
    return volume;
}

bool ZoneDirections::Outline(double diameter, double wavelength, double absorption, double excess,
                             ZoneOutline& outline) const
{
    outline.Clear();
    const double volume = Sweep(diameter, wavelength, absorption, excess, &outline, nullptr);
    if (volume < 0) {
        outline.m_Dmax = 0;
        return false;
    }
    outline.m_Volume = volume;
    return true;
}

double ZoneDirections::Sweep(double diameter, double wavelength, double absorption, double excess,
                             ZoneOutline* outline, double* axisRange) const
{
    if ((!m_FromDetector && (!PositiveUpTo(diameter, PISTON_DIAMETER_MAX) ||
                             !PositiveUpTo(wavelength, PISTON_WAVELENGTH_MAX))) ||
        !m_Finite) {
        if (axisRange)
            *axisRange = CALC.DetectionRange(absorption, excess);
        return -1.0;
    }
    const RangeSolver solver(absorption);
    const bool absorptionValid = InClosedRange(absorption, 0, RANGE_ABSORPTION_MAX);
    for (std::size_t k = 0; k < m_Levels.size(); ++k) {
        const double level = m_FromDetector
                                 ? excess - m_Levels[k]
                                 : PistonResponseAtSine(m_Levels[k], diameter, wavelength) + excess;
        m_Ranges[k] = RangeFor(solver, absorptionValid, level);
    }
    // The axis's level is the excess itself; a range of a positive excess
    // is the formula's own (an excess of 0 or less is the 1 cm floor here,
    // but not for the formula).
    if (axisRange)
        *axisRange = excess > 0 && m_AxisLevel < m_Levels.size() ? m_Ranges[m_AxisLevel]
                                                                 : solver.Range(excess);
    double sum = 0;
    double previousSine = 0;
    double previousDistance = 0; // m
    double previousLateral = 0;  // m
    double previousForward = 0;  // m
    for (std::size_t i = 0; i < m_Directions.size(); ++i) {
        const Direction& direction = m_Directions[i];
        const double distance = m_Ranges[direction.level]; // m
        if (distance == INVALID_VALUE)
            return -1.0;
        const double lateral = direction.sine * distance;   // m
        const double forward = direction.cosine * distance; // m
        if (i > 0) {
            sum +=
                OppositeSides(previousSine, direction.sine)
                    ? SplitSlices(previousLateral, previousForward, lateral, forward)
                    : RevolvedTriangleVolumeOfSines(previousSine, previousDistance, direction.sine,
                                                    distance, direction.sineToPrevious);
        }
        if (outline) {
            outline->m_Angle.push_back(direction.angle);
            outline->m_Distance.push_back(distance);
            outline->m_Lateral.push_back(lateral);
            outline->m_Forward.push_back(forward);
            outline->m_Dmax = std::fmax(outline->m_Dmax, distance);
            outline->m_Across = std::fmax(outline->m_Across, std::fabs(lateral));
            outline->m_Ahead = std::fmax(outline->m_Ahead, forward);
            outline->m_Behind = std::fmax(outline->m_Behind, -forward);
        }
        previousSine = direction.sine;
        previousDistance = distance;
        previousLateral = lateral;
        previousForward = forward;
    }
    return VolumeOfSlices(sum);
}

bool ComputeZoneOutline(const ZoneDirections& directions, double frequency, double speedOfSound,
                        double diameter, double absorption, double excess, ZoneOutline& outline)
{
    const double wavelength = speedOfSound / (frequency * HZ_PER_KHZ); // m
    const double diameterM = diameter / MM_PER_M;                      // m
    if (!PositiveUpTo(diameterM, PISTON_DIAMETER_MAX) ||
        !PositiveUpTo(wavelength, PISTON_WAVELENGTH_MAX) ||
        !InClosedRange(absorption, 0, RANGE_ABSORPTION_MAX) ||
        !InClosedRange(excess, 0, RANGE_LEVEL_MAX)) {
        outline.m_Dmax = 0;
        outline.m_Volume = 0;
        return false;
    }
    return directions.Outline(diameterM, wavelength, absorption, excess, outline);
}

double PlotScaleFor(int scale, const ZoneOutline& outline)
{
    if (scale != FITTED_SCALE_CHOICE)
        return FixedScaleChoice(scale).unitsPerMetre;
    // The square's height holds what lies ahead of the detector and behind
    // it; its half-width what lies to one side.
    const double length = outline.m_Ahead + outline.m_Behind; // m
    const double across = outline.m_Across;                   // m
    // Without a single point there is nothing to fit.
    if (!(length > 0) && !(across > 0))
        return OTHER_SCALE_CHOICE.unitsPerMetre;
    if (length > 2 * across)
        return PLOT_SIZE / length;
    return PLOT_HALF_WIDTH / across;
}
