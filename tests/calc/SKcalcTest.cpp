#include "calc/SKcalc.h"
#include "platform/MessageRecorder.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <tuple>
#include <vector>

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();
const double PI = std::numbers::pi;

// Loss of a call at r metres: spreading from 1 cm plus absorption beyond it.
double Loss(double r, double absorption)
{
    return 20 * std::log10(r / 0.01) + absorption * (r - 0.01);
}

// ISO 9613-1 pure-tone absorption, written out the way the standard states
// it: SI units, pressure in kPa against the 101.325 kPa reference, the
// saturation pressure as a ratio to the reference pressure.
double IsoAbsorption(double pressureAtm, double celsius, double humidity, double frequency)
{
    const double pr = 101.325;          // kPa
    const double pa = pressureAtm * pr; // kPa
    const double T = celsius + 273.15;  // K
    const double T0 = 293.15;           // K
    const double T01 = 273.16;          // K
    const double psatOverPr = std::pow(10.0, -6.8346 * std::pow(T01 / T, 1.261) + 4.6151);
    const double h = humidity * psatOverPr / (pa / pr);
    const double frO = (pa / pr) * (24 + 4.04e4 * h * (0.02 + h) / (0.391 + h));
    const double frN = (pa / pr) * std::pow(T / T0, -0.5) *
                       (9 + 280 * h * std::exp(-4.170 * (std::pow(T / T0, -1.0 / 3.0) - 1)));
    const double f2 = frequency * frequency;
    return 8.686 * f2 *
           (1.84e-11 * std::pow(pa / pr, -1) * std::sqrt(T / T0) +
            std::pow(T / T0, -2.5) *
                (0.01275 * std::exp(-2239.1 / T) * std::pow(frO + f2 / frO, -1) +
                 0.1068 * std::exp(-3352.0 / T) * std::pow(frN + f2 / frN, -1)));
}

struct Case {
    const char* what;
    double got;
    double expected;
    double tolerance; // 0: exact
};

void CheckCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        if (c.tolerance == 0)
            EXPECT_EQ(c.got, c.expected) << c.what;
        else
            EXPECT_NEAR(c.got, c.expected, c.tolerance) << c.what;
    }
}

} // namespace

TEST(SKcalc, KnownValues)
{
    const SKcalc calc;
    CheckCases({
        // Water vapour concentration, %.
        {"h(1 atm, 20 C, 50 %)", calc.WaterVapourConcentration(1, 20, 50), 1.15, 0.005},
        {"h with dry air", calc.WaterVapourConcentration(1, 20, 0), 0, 0},

        // Absorption, dB/m.
        {"alpha at 40 kHz", calc.AtmosphericAbsorption(1, 20, 50, 40000), 1.32, 0.005},
        {"alpha at 20 kHz", calc.AtmosphericAbsorption(1, 20, 50, 20000), 0.524, 0.0005},
        {"alpha at 1 kHz", calc.AtmosphericAbsorption(1, 20, 50, 1000), 0.00466, 0.000005},
        {"alpha below the floor", calc.AtmosphericAbsorption(1, 20, 50, 1), 0, 0},

        // Speed of sound, m/s.
        {"c in dry air at 20 C", calc.SpeedOfSound(1, 20, 0), 343.2, 0},
        {"c at 50 %", calc.SpeedOfSound(1, 20, 50), 343.83, 0.005},

        // Pressure, atm.
        {"p at sea level", calc.PressureFromElevation(0), 1, 0},
        {"p at 1000 m", calc.PressureFromElevation(1000), 0.887, 0.0005},
        {"p below sea level", calc.PressureFromElevation(-400), 1.0483, 0.00005},

        // Detection range, m.
        {"range at level 0, no absorption", calc.DetectionRange(0, 0), 0.01, 0},
        {"range at level 0", calc.DetectionRange(3, 0), 0.01, 0},
        {"range at level 0, most absorption", calc.DetectionRange(1000, 0), 0.01, 0},
        {"range, spreading only", calc.DetectionRange(0, 40), 1.0, 1e-12},
        {"range, absorption just negligible", calc.DetectionRange(0.005, 60), 10.0, 1e-12},
        {"range, absorption just counted", calc.DetectionRange(0.006, 60), 9.93, 0.005},
        {"range of a loud call", calc.DetectionRange(1.3, 100), 24.7, 0.05},
        {"range at the top level", calc.DetectionRange(0, 1000), 1e48, 1e36},

        // Piston response, dB.
        {"on axis", calc.PistonDirectivity(0, 0.01, 0.0086), 0, 0},
        {"on axis, large piston", calc.PistonDirectivity(0, 10, 1e-6), 0, 0},
        {"30 degrees", calc.PistonDirectivity(30, 0.01, 0.0086), -3.92, 0.005},
        {"-30 degrees", calc.PistonDirectivity(-30, 0.01, 0.0086), -3.92, 0.005},
        {"90 degrees", calc.PistonDirectivity(90, 0.01, 0.0086), -27.9, 0.05},

        // Revolved triangle, m^3.
        {"sliver at the axis", calc.RevolvedTriangleVolume(0, 1, 1, 1), 3.19e-4, 5e-7},
        {"triangle off the axis", calc.RevolvedTriangleVolume(10, 2, 20, 3), 1.50, 0.005},
        {"corners swapped", calc.RevolvedTriangleVolume(20, 3, 10, 2), 1.50, 0.005},
        {"mirrored below the axis", calc.RevolvedTriangleVolume(-10, 2, -20, 3), 1.50, 0.005},
        {"flat on the axis", calc.RevolvedTriangleVolume(0, 5, 0, 5), 0, 0},
        // Right circular cone of height 3 m and radius 4 m: pi R^2 h / 3.
        {"cone", calc.RevolvedTriangleVolume(0, 3, std::atan2(4.0, 3.0) * 180 / PI, 5), 16 * PI,
         1e-9},
    });
}

// Every checked argument at its bound, just beyond it, and not a number at
// all. Out of range must give exactly the sentinel, never NaN, and nothing is
// reported to the user by a formula.
TEST(SKcalc, SentinelAtEveryBound)
{
    using Args = std::array<double, 4>;
    struct Bound {
        int arg;
        double low;
        bool lowOpen;
        double high;
        bool highOpen;
    };
    struct Formula {
        const char* name;
        Args valid;
        std::function<double(const Args&)> call;
        std::vector<Bound> bounds;
        std::vector<int> mustBeFinite; // arguments with no range but a need for a number
    };

    const SKcalc calc;
    const std::vector<Formula> formulas = {
        {"AtmosphericAbsorption",
         {1, 20, 50, 40000},
         [&](const Args& a) { return calc.AtmosphericAbsorption(a[0], a[1], a[2], a[3]); },
         {{0, 0.1, false, 2, false},
          {1, -50, false, 60, false},
          {2, 0, false, 100, false},
          {3, 1, false, 1000000, false}},
         {}},
        {"WaterVapourConcentration",
         {1, 20, 50, 0},
         [&](const Args& a) { return calc.WaterVapourConcentration(a[0], a[1], a[2]); },
         {{0, 0.1, false, 2, false}, {1, -50, false, 60, false}, {2, 0, false, 100, false}},
         {}},
        {"SpeedOfSound",
         {1, 20, 50, 0},
         [&](const Args& a) { return calc.SpeedOfSound(a[0], a[1], a[2]); },
         {{0, 0.1, false, 2, false}, {1, -50, false, 60, false}, {2, 0, false, 100, false}},
         {}},
        {"DetectionRange",
         {1.3, 100, 0, 0},
         [&](const Args& a) { return calc.DetectionRange(a[0], a[1]); },
         {{0, 0, false, 1000, false}, {1, 0, false, 1000, false}},
         {}},
        {"PistonDirectivity",
         {30, 0.01, 0.0086, 0},
         [&](const Args& a) { return calc.PistonDirectivity(a[0], a[1], a[2]); },
         {{1, 0, true, 10, false}, {2, 0, true, 1000000, false}},
         {0}},
        {"RevolvedTriangleVolume",
         {10, 2, 20, 3},
         [&](const Args& a) { return calc.RevolvedTriangleVolume(a[0], a[1], a[2], a[3]); },
         {{1, 0, true, 10000, false}, {3, 0, true, 10000, false}},
         {0, 2}},
    };

    MessageRecorder recorder;
    for (const Formula& f : formulas) {
        auto resultWith = [&](int arg, double value) {
            Args a = f.valid;
            a[arg] = value;
            return f.call(a);
        };
        auto expectAccepted = [&](int arg, double value) {
            double r = resultWith(arg, value);
            EXPECT_NE(r, INVALID_VALUE) << f.name << " argument " << arg << " = " << value;
            EXPECT_FALSE(std::isnan(r)) << f.name << " argument " << arg << " = " << value;
        };
        auto expectSentinel = [&](int arg, double value) {
            EXPECT_EQ(resultWith(arg, value), INVALID_VALUE)
                << f.name << " argument " << arg << " = " << value;
        };

        expectAccepted(0, f.valid[0]);
        for (const Bound& b : f.bounds) {
            for (auto [bound, open, outward] :
                 {std::tuple{b.low, b.lowOpen, -Inf}, std::tuple{b.high, b.highOpen, Inf}}) {
                if (open) {
                    expectSentinel(b.arg, bound);
                    expectAccepted(b.arg, std::nextafter(bound, -outward));
                } else {
                    expectAccepted(b.arg, bound);
                }
                expectSentinel(b.arg, std::nextafter(bound, outward));
            }
            for (double bad : {NaN, Inf, -Inf})
                expectSentinel(b.arg, bad);
        }
        for (int arg : f.mustBeFinite) {
            for (double bad : {NaN, Inf, -Inf})
                expectSentinel(arg, bad);
            expectAccepted(arg, 1e300);
        }
    }
    EXPECT_TRUE(recorder.m_Shown.empty());
}

// The triangle may touch the axis from either side but not cross it.
TEST(SKcalc, RevolvedTriangleAngleSigns)
{
    const SKcalc calc;
    struct SignCase {
        double angle1, angle2;
        bool accepted;
    };
    for (const SignCase& c : std::vector<SignCase>{{-1, 1, false},
                                                   {1, -1, false},
                                                   {-90, 90, false},
                                                   {0, 1, true},
                                                   {0, -1, true},
                                                   {1, 0, true},
                                                   {-1, 0, true},
                                                   {-0.0, 1, true},
                                                   {1, -0.0, true},
                                                   {-5, -10, true}}) {
        double v = calc.RevolvedTriangleVolume(c.angle1, 1, c.angle2, 1);
        EXPECT_EQ(v != INVALID_VALUE, c.accepted) << c.angle1 << ", " << c.angle2;
    }
}

// Above about 44.3 km the standard atmosphere has no real pressure. The result
// is NaN, which a caller's range test must refuse: it fails every comparison.
TEST(SKcalc, PressureAboveTheTroposphereIsRefusedByARangeTest)
{
    const SKcalc calc;
    for (double elevation : {44400.0, 50000.0, 1e9, NaN}) {
        double p = calc.PressureFromElevation(elevation);
        EXPECT_TRUE(std::isnan(p)) << elevation;
        EXPECT_FALSE(p >= 0.1 && p <= 2) << elevation;
    }
    EXPECT_GT(calc.PressureFromElevation(-1000), calc.PressureFromElevation(0));
}

TEST(SKcalc, OneWayLossCountsFromOneCentimetre)
{
    struct Case {
        double absorption, distance, loss; // dB/m, m, dB
    };
    const Case cases[] = {
        {0, 0.01, 0}, {1.3, 0.01, 0}, {0, 1, 40}, {0.5, 1, 40.495}, {0, 0.001, -20}};
    for (const Case& c : cases)
        EXPECT_NEAR(OneWayLoss(c.absorption, c.distance), c.loss, 1e-12)
            << c.absorption << " " << c.distance;
}

// Wherever the range is refined, the distance returned lies at or just beyond
// the root: its loss is never below the level and at most 1e-4 dB above it.
TEST(SKcalc, DetectionRangeLossIsWithinToleranceAboveTheLevel)
{
    const SKcalc calc;
    const double absorptions[] = {1e-6, 1e-4, 0.006, 0.01, 0.1, 0.5, 1.3, 3.5, 10, 100, 1000};
    const double levels[] = {1e-3, 0.5, 1, 10, 40, 60, 94, 100, 140, 500, 1000};
    int refined = 0;
    for (double a : absorptions) {
        for (double level : levels) {
            if (a < level / 10000)
                continue; // spreading alone gives that range
            ++refined;
            double r = calc.DetectionRange(a, level);
            double loss = Loss(r, a);
            EXPECT_GE(loss, level) << "absorption " << a << " level " << level;
            EXPECT_LE(loss - level, 1e-4) << "absorption " << a << " level " << level;
            EXPECT_DOUBLE_EQ(OneWayLoss(a, r), loss);
        }
    }
    EXPECT_GT(refined, 80);
}

// The root of the loss equation bracketed by plain bisection on the distance:
// `below` is the farthest distance found whose loss is still short of the
// level. The range must lie beyond it, and its loss within the tolerance.
double FarthestShortOfRoot(double absorption, double level)
{
    double below = 0.01;                                  // loss 0 < level
    double above = 0.01 * std::pow(10.0, level / 20) + 1; // spreading alone reaches the level
    for (int i = 0; i < 2000 && std::nextafter(below, above) < above; ++i) {
        const double middle = below + (above - below) / 2;
        (Loss(middle, absorption) < level ? below : above) = middle;
    }
    return below;
}

void ExpectRangeKeepsItsPromise(double absorption, double level)
{
    const SKcalc calc;
    const double r = calc.DetectionRange(absorption, level);
    const double loss = OneWayLoss(absorption, r);
    EXPECT_GT(r, FarthestShortOfRoot(absorption, level))
        << "absorption " << absorption << " level " << level;
    EXPECT_GE(loss, level) << "absorption " << absorption << " level " << level;
    EXPECT_LE(loss - level, 1e-4) << "absorption " << absorption << " level " << level;
}

// Against the bisection, over a dense grid of both arguments (decades of
// absorption from the tiniest the range still counts to the largest accepted)
// and over random arguments spread over every decade, with the bounds, the
// edge of negligible absorption and the smallest doubles among them.
TEST(SKcalc, DetectionRangeIsNeverShortOfTheRootAndWithinTolerance)
{
    int refined = 0;
    for (double logLevel = -6; logLevel <= 3; logLevel += 0.05) {
        const double level = std::fmin(std::pow(10.0, logLevel), 1000);
        // From the first absorption counted (level / 10 000) up to 1000 dB/m.
        for (double decades = 0; decades <= 7 - logLevel; decades += 0.05) {
            ExpectRangeKeepsItsPromise(std::fmin(level / 10000 * std::pow(10.0, decades), 1000),
                                       level);
            ++refined;
        }
    }
    for (double level : {5e-324, 1e-310, 1e-200, 1e-20, 1000.0}) {
        for (double absorption : {level / 10000, level, 1e-300, 1e-3, 1.0, 1000.0}) {
            if (absorption >= level / 10000 && absorption > 0)
                ExpectRangeKeepsItsPromise(absorption, level);
        }
    }
    std::mt19937_64 random(20260615);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 20000; ++i) {
        // Real calls: 0.05 to 5 dB/m, 0 to 140 dB; then anything accepted.
        ExpectRangeKeepsItsPromise(0.05 + 5 * unit(random), 140 * unit(random) + 1e-9);
        const double level = std::pow(10.0, -300 + 303 * unit(random));
        const double decades = (7 - std::log10(level)) * unit(random);
        ExpectRangeKeepsItsPromise(std::fmin(level / 10000 * std::pow(10.0, decades), 1000),
                                   std::fmin(level, 1000));
        ++refined;
    }
    EXPECT_GT(refined, 30000);
}

// Absorption against the ISO 9613-1 relation computed independently, over
// the weather the program accepts and frequencies from audible to far above
// any bat (10-200 kHz included).
TEST(SKcalc, AbsorptionFollowsTheIsoRelationOverTheAcceptedRange)
{
    const SKcalc calc;
    const double pressures[] = {0.1, 0.7, 1, 1.3, 2};
    const double temperatures[] = {-50, -20, 0, 15, 20, 35, 60};
    const double humidities[] = {0, 5, 10, 50, 80, 100};
    const double frequencies[] = {1, 50, 1000, 10000, 20000, 40000, 80000, 120000, 200000, 1000000};
    for (double p : pressures)
        for (double t : temperatures)
            for (double rh : humidities)
                for (double f : frequencies) {
                    double expected = IsoAbsorption(p, t, rh, f);
                    double got = calc.AtmosphericAbsorption(p, t, rh, f);
                    if (expected < 1e-7)
                        EXPECT_EQ(got, 0)
                            << p << " atm " << t << " C " << rh << " % " << f << " Hz";
                    else
                        EXPECT_NEAR(got, expected, expected * 1e-12)
                            << p << " atm " << t << " C " << rh << " % " << f << " Hz";
                }
}

// The same relation as tabulated for 1 atm at the exact octave midband
// frequencies 1000 x 10^(3n/10) Hz (ISO 9613-2, Table 2), dB/km. Tolerance:
// one unit of the last printed digit; the entries are rounded, and one of them
// (15 C, 80 %, 1 kHz: 4.1 against 4.151) rounds the other way.
TEST(SKcalc, AbsorptionMatchesPublishedOctaveTable)
{
    struct Row {
        double celsius, humidity;
        double dbPerKm[8]; // 63 Hz .. 8 kHz
    };
    const Row table[] = {
        {10, 70, {0.1, 0.4, 1.0, 1.9, 3.7, 9.7, 32.8, 117}},
        {20, 70, {0.1, 0.3, 1.1, 2.8, 5.0, 9.0, 22.9, 76.6}},
        {30, 70, {0.1, 0.3, 1.0, 3.1, 7.4, 12.7, 23.1, 59.3}},
        {15, 20, {0.3, 0.6, 1.2, 2.7, 8.2, 28.2, 88.8, 202}},
        {15, 50, {0.1, 0.5, 1.2, 2.2, 4.2, 10.8, 36.2, 129}},
        {15, 80, {0.1, 0.3, 1.1, 2.4, 4.1, 8.3, 23.7, 82.8}},
    };
    const SKcalc calc;
    for (const Row& row : table) {
        for (int band = 0; band < 8; ++band) {
            double frequency = 1000 * std::pow(10.0, 0.3 * (band - 4));
            double printed = row.dbPerKm[band];
            double lastDigit = printed >= 100 ? 1 : 0.1;
            EXPECT_NEAR(1000 * calc.AtmosphericAbsorption(1, row.celsius, row.humidity, frequency),
                        printed, lastDigit)
                << row.celsius << " C " << row.humidity << " % " << frequency << " Hz";
        }
    }
}

// With the piston seen side-on (90 degrees) and a wavelength of 1, x = pi D,
// so the response is 2 J1(x) / x for a chosen x. J1 from Abramowitz and
// Stegun, Table 9.1, ten significant figures.
TEST(SKcalc, PistonResponseFollowsTabulatedBesselJ1)
{
    struct J1Value {
        double x, j1;
    };
    const J1Value table[] = {
        {0.5, 0.2422684577}, {1, 0.4400505857},  {2, 0.5767248078},
        {3, 0.3390589585},   {5, -0.3275791376}, {10, 0.0434727462},
    };
    const SKcalc calc;
    for (const J1Value& v : table) {
        double expected = 20 * std::log10(std::fabs(2 * v.j1 / v.x));
        EXPECT_NEAR(calc.PistonDirectivity(90, v.x / PI, 1), expected, 1e-7) << "x = " << v.x;
    }
    // First zero of J1, x = 3.8317059702: a deep null, but a number rather than
    // the sentinel.
    double null = calc.PistonDirectivity(90, 3.8317059702 / PI, 1);
    EXPECT_LT(null, -100);
    EXPECT_NE(null, INVALID_VALUE);
}
