#include "calc/SKcalc.h"

#include "calc/AcousticConstants.h"

#include <cmath>
#include <numbers>

using namespace trelvane;

#ifdef _WIN32
// The Windows C runtime has J1 as _j1; its header hides the declaration from
// strict standard modes, so it is declared here as the runtime exports it.
extern "C" double __cdecl _j1(double);
#endif

namespace {

// Temperatures.
constexpr double ZERO_CELSIUS = 273.15; // K at 0 °C
constexpr double TRIPLE_POINT = 273.16; // K, triple-point isotherm of water (ISO 9613-1)
constexpr double REFERENCE_TEMPERATURE =
    293.15; // K, reference air temperature of ISO 9613-1 (20 °C)

// Accepted argument ranges, inclusive unless a check says otherwise.
constexpr double FREQUENCY_MIN = 1, FREQUENCY_MAX = 1000000; // Hz

// Spherical spreading loses this much per tenfold distance, dB.
constexpr double SPREADING_DB_PER_DECADE = 20;

// Absorption below this is reported as none at all, dB/m.
constexpr double ABSORPTION_FLOOR = 1e-7;

// The detection range is refined until its loss is within this much above
// the level, dB. The tolerance is on the loss, not on the distance.
constexpr double LOSS_TOLERANCE = 1e-4;

// Absorption below level / this distance hardly moves the range, and
// spreading alone gives it, m.
constexpr double NEGLIGIBLE_ABSORPTION_DISTANCE = 10000;

// Where inside the tolerance window the range is placed, dB above the level.
// The program long refined the range by rescaling the path until its loss
// fell under the tolerance, and that stopped on average this far above the
// level; landing here too keeps printed ranges and volumes where they were.
constexpr double RANGE_LANDING = 8e-5;

// Spherical spreading per neper of distance (20 / ln 10), dB.
constexpr double SPREADING_DB_PER_NEPER = SPREADING_DB_PER_DECADE / std::numbers::ln10;

// Standard atmosphere, troposphere: sea-level temperature, lapse rate and the
// exponent g M / (R L).
constexpr double SEA_LEVEL_TEMPERATURE = 288.15; // K
constexpr double LAPSE_RATE = 6.5;               // K per km
constexpr double METRES_PER_KM = 1000;
constexpr double PRESSURE_EXPONENT = 5.25588;

bool WeatherInRange(double pressure, double temperature, double humidity)
{
    return InClosedRange(pressure, PRESSURE_MIN, PRESSURE_MAX) &&
           InClosedRange(temperature, FORMULA_TEMPERATURE_MIN, FORMULA_TEMPERATURE_MAX) &&
           InClosedRange(humidity, FORMULA_HUMIDITY_MIN, FORMULA_HUMIDITY_MAX);
}

// Bessel function of the first kind, order one, from the C library.
double BesselJ1(double x)
{
#ifdef _WIN32
    return ::_j1(x);
#else
    return ::j1(x);
#endif
}

// Wright omega function: the x > 0 with x + ln x = y. A start accurate to a
// few per cent (the series below y = -2, the Taylor series about y = 1, the
// asymptotic expansion above 1), then two steps of the fourth-order iteration
// of Fritsch, Shafer and Crowley, which leave it accurate to a few units in
// the last place for every y the range can give.
double WrightOmega(double y)
{
    double w;
    if (y < -2) {
        const double e = std::exp(y);
        w = e * (1 - e * (1 - e * (1.5 - e * (8.0 / 3))));
        if (w == 0)
            return 0; // below the smallest double: x + ln x = y has x = e^y
    } else if (y <= 1) {
        const double t = y - 1;
        w = 1 + t * (1.0 / 2 +
                     t * (1.0 / 16 + t * (-1.0 / 192 + t * (-1.0 / 3072 + t * (13.0 / 61440)))));
    } else {
        const double l = std::log(y);
        w = y - l + l / y + l * (l - 2) / (2 * y * y);
    }
    for (int step = 0; step < 2; ++step) {
        const double residual = y - w - std::log(w);
        const double w1 = 1 + w;
        const double q = 2 * w1 * (w1 + 2 * residual / 3);
        w *= 1 + residual / w1 * (q - residual) / (q - 2 * residual);
    }
    return w;
}

// The range by rescaling the path beyond 1 cm until the loss is within the
// tolerance: slow (linear convergence, some forty steps for a loud call) but
// plainly never short of the root. The loss is concave in d = r - 0.01 m
// and 0 at d = 0, so shrinking d by level/loss from a start beyond the root
// (where absorption alone would use up the level) keeps the loss at or above
// the level while moving towards the root.
double RangeByScaling(double absorption, double level)
{
    double r = level / absorption + REFERENCE_DISTANCE;
    double d = r - REFERENCE_DISTANCE;
    for (;;) {
        double loss = OneWayLoss(absorption, r);
        if (loss - level <= LOSS_TOLERANCE)
            return r;
        r = r - (1 - level / loss) * d;
        d = r - REFERENCE_DISTANCE;
    }
}

} // namespace

double OneWayLoss(double absorption, double distance)
{
    return SPREADING_DB_PER_DECADE * std::log10(distance / REFERENCE_DISTANCE) +
           absorption * (distance - REFERENCE_DISTANCE);
}

double SKcalc::WaterVapourConcentration(double pressure, double temperature, double humidity) const
{
    if (!WeatherInRange(pressure, temperature, humidity))
        return INVALID_VALUE;
    // Saturation vapour pressure relative to the reference pressure, as a
    // power of ten (ISO 9613-1, Annex B).
    double c = 4.6151 - 6.8346 * std::pow(TRIPLE_POINT / (temperature + ZERO_CELSIUS), 1.261);
    return humidity * std::pow(10.0, c) / pressure;
}

double SKcalc::AtmosphericAbsorption(double pressure, double temperature, double humidity,
                                     double frequency) const
{
    if (!WeatherInRange(pressure, temperature, humidity) ||
        !InClosedRange(frequency, FREQUENCY_MIN, FREQUENCY_MAX))
        return INVALID_VALUE;

    // ISO 9613-1 pure-tone absorption, with the ambient pressure given
    // directly as a ratio to 1 atm.
    double h = WaterVapourConcentration(pressure, temperature, humidity); // %
    double kelvin = temperature + ZERO_CELSIUS;
    double tau = kelvin / REFERENCE_TEMPERATURE;

    // Relaxation frequencies of oxygen and nitrogen, Hz.
    double frO = pressure * (24 + 40400 * h * (0.02 + h) / (0.391 + h));
    double frN = pressure * std::pow(tau, -0.5) *
                 (9 + 280 * h * std::exp(-4.17 * (std::pow(tau, -1.0 / 3.0) - 1)));

    double f2 = frequency * frequency;
    double alpha = 8.686 * f2 *
                   (1.84e-11 * (1 / pressure) * std::pow(tau, 0.5) +
                    std::pow(tau, -2.5) * (0.01275 * std::exp(-2239.1 / kelvin) / (frO + f2 / frO) +
                                           0.1068 * std::exp(-3352 / kelvin) / (frN + f2 / frN)));

    if (alpha < ABSORPTION_FLOOR)
        return 0;
    return alpha;
}

double SKcalc::SpeedOfSound(double pressure, double temperature, double humidity) const
{
    if (!WeatherInRange(pressure, temperature, humidity))
        return INVALID_VALUE;
    double h = WaterVapourConcentration(pressure, temperature, humidity);
    // 343.2 m/s in dry air at the reference temperature; water vapour, being
    // lighter than air, speeds sound up.
    return 343.2 * (1 + 0.0016 * h) *
           std::pow((temperature + ZERO_CELSIUS) / REFERENCE_TEMPERATURE, 0.5);
}

double SKcalc::PressureFromElevation(double elevation) const
{
    double base =
        (SEA_LEVEL_TEMPERATURE - LAPSE_RATE * elevation / METRES_PER_KM) / SEA_LEVEL_TEMPERATURE;
    return std::pow(base, PRESSURE_EXPONENT);
}

double SKcalc::DetectionRange(double absorption, double level) const
{
    return RangeSolver(absorption).Range(level);
}

RangeSolver::RangeSolver(double absorption)
    : m_Absorption(absorption), m_Valid(InClosedRange(absorption, 0, RANGE_ABSORPTION_MAX))
{
    if (m_Valid && absorption > 0)
        m_LogAbsorption = std::log(absorption);
}

double RangeSolver::Range(double level) const
{
    const double absorption = m_Absorption;
    if (!m_Valid || !InClosedRange(level, 0, RANGE_LEVEL_MAX))
        return INVALID_VALUE;
    if (level == 0)
        return REFERENCE_DISTANCE;
    if (absorption < level / NEGLIGIBLE_ABSORPTION_DISTANCE || absorption == 0)
        return REFERENCE_DISTANCE * std::pow(10.0, level / SPREADING_DB_PER_DECADE);

    // The loss equation solved exactly for a loss RANGE_LANDING above the
    // level. With c = 20 / ln 10, a = absorption * 0.01 m / c and
    // x = absorption * r / c it reads x + ln x = y, y = target / c + a + ln a,
    // so x is the Wright omega function of y: one closed step instead of
    // refining the distance.
    const double target = level + RANGE_LANDING; // dB
    const double a = absorption * REFERENCE_DISTANCE / SPREADING_DB_PER_NEPER;
    // ln a as a sum, so that the tiniest absorptions do not underflow to ln 0.
    const double y = target / SPREADING_DB_PER_NEPER + a + m_LogAbsorption +
                     std::log(REFERENCE_DISTANCE / SPREADING_DB_PER_NEPER);
    const double x = WrightOmega(y);
    // Where absorption matters, r = c x / absorption. Where spreading rules
    // (small x) the same root written as the spreading range shortened by the
    // absorption, r = 0.01 m * exp(target / c + a - x), stays exact when x and
    // the absorption are too small to divide.
    const double r = y < -2 ? REFERENCE_DISTANCE * std::exp(target / SPREADING_DB_PER_NEPER + a - x)
                            : SPREADING_DB_PER_NEPER * x / absorption;

    // The promise is on the loss as computed here: should rounding ever put
    // the solution outside the window, the rescaling refinement decides.
    const double excess = OneWayLoss(absorption, r) - level;
    if (excess >= 0 && excess <= LOSS_TOLERANCE)
        return r;
    return RangeByScaling(absorption, level);
}

double SKcalc::PistonDirectivity(double angle, double diameter, double wavelength) const
{
    if (!PositiveUpTo(diameter, PISTON_DIAMETER_MAX) ||
        !PositiveUpTo(wavelength, PISTON_WAVELENGTH_MAX) || !std::isfinite(angle))
        return INVALID_VALUE;

    return PistonResponseAtSine(std::sin(angle * RADIANS_PER_DEGREE), diameter, wavelength);
}

double PistonResponseAtSine(double sine, double diameter, double wavelength)
{
    // k a sin(angle), with k = 2 pi / wavelength and a = diameter / 2.
    double x = sine * std::numbers::pi * diameter / wavelength;
    double response = x == 0 ? 1.0 : 2 * BesselJ1(x) / x;
    // |response| rather than sqrt(response^2): the same value, without the
    // square underflowing to a spurious null far off a large piston's axis.
    return 20 * std::log10(std::fabs(response));
}

double SKcalc::RevolvedTriangleVolume(double angle1, double distance1, double angle2,
                                      double distance2) const
{
    if (!PositiveUpTo(distance1, TRIANGLE_DISTANCE_MAX) ||
        !PositiveUpTo(distance2, TRIANGLE_DISTANCE_MAX))
        return INVALID_VALUE;
    if (!std::isfinite(angle1) || !std::isfinite(angle2))
        return INVALID_VALUE;
    if ((angle1 < 0 && angle2 > 0) || (angle1 > 0 && angle2 < 0))
        return INVALID_VALUE;

    double a1 = angle1 * RADIANS_PER_DEGREE;
    double a2 = angle2 * RADIANS_PER_DEGREE;
    return RevolvedTriangleVolumeOfSines(std::sin(a1), distance1, std::sin(a2), distance2,
                                         std::sin(a1 - a2));
}

double RevolvedTriangleVolumeOfSines(double sine1, double distance1, double sine2, double distance2,
                                     double sineBetween)
{
    // Pappus: 2 pi x (centroid's distance from the axis) x (triangle's area)
    //       = 2 pi (r1 sin a1 + r2 sin a2) / 3 x r1 r2 |sin(a1 - a2)| / 2.
    double v = (distance1 * sine1 + distance2 * sine2) * sineBetween * distance1 * distance2;
    return std::fabs(v) * std::numbers::pi / 3;
}
