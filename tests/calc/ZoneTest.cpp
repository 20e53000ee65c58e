#include "calc/AcousticConstants.h"
#include "calc/SKcalc.h"
#include "calc/Zone.h"
#include "recalc/RecordZone.h"
#include "calc/ZoneTestFiles.h"
#include "files/Detector.h"
#include "platform/MessageRecorder.h"
#include "recalc/CalcRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

using namespace trelvane;

namespace {

const SKcalc CALC;
constexpr double PI = std::numbers::pi;

// The reference cases' weather: 1 atm, 20 °C, 50 %.
double SpeedOfSound()
{
    return CALC.SpeedOfSound(1, 20, 50);
}
double Absorption(double kHz)
{
    return CALC.AtmosphericAbsorption(1, 20, 50, kHz * 1000);
}

CalcRecord ZoneInputs(double kHz, double diameterMm, double excess)
{
    CalcRecord r;
    r.m_F = kHz;
    r.m_Vs = SpeedOfSound();
    r.m_Diam = diameterMm;
    r.m_AA = Absorption(kHz);
    r.m_Se = excess;
    return r;
}

// Volume swept by one side of the outline (side +1: points at or right of
// the axis, -1: at or left of it) revolved about the axis, by a different
// route than the revolved triangles: in spherical coordinates the solid within
// the outline's radial function rho(phi) has V = (2 pi / 3) * integral of
// rho^3 sin(phi) d(phi). rho along each straight edge of the outline comes
// from intersecting the ray with the edge; Simpson's rule on each edge.
double IntegratedSideVolume(const CalcRecord& r, int side)
{
    auto cross = [](double ax, double az, double bx, double bz) { return ax * bz - az * bx; };
    const int steps = 64; // per edge, even
    double integral = 0;
    for (int i = 1; i < r.m_ZoneCount; ++i) {
        const double x0 = side * r.m_ZoneLateral[i - 1], z0 = r.m_ZoneForward[i - 1];
        const double x1 = side * r.m_ZoneLateral[i], z1 = r.m_ZoneForward[i];
        if (x0 < 0 || x1 < 0)
            continue;
        const double from = std::atan2(x0, z0), to = std::atan2(x1, z1);
        const double h = (to - from) / steps;
        double sum = 0;
        for (int k = 0; k <= steps; ++k) {
            const double phi = from + k * h;
            const double rho =
                cross(x0, z0, x1, z1) / cross(std::sin(phi), std::cos(phi), x1 - x0, z1 - z0);
            const double f = rho * rho * rho * std::sin(phi);
            sum += (k == 0 || k == steps) ? f : (k % 2 ? 4 * f : 2 * f);
        }
        integral += std::fabs(sum * h / 3);
    }
    return 2 * PI / 3 * integral;
}

// Holds a detector loaded with one direction table, measured at 40 kHz.
struct TableDetector {
    explicit TableDetector(const std::vector<std::pair<double, double>>& rows)
    {
        m_Folder.WriteDetector("table", 34, 40, rows);
        m_Loaded = m_Detector.Load(m_Folder.Folder(), "table", 0, 40);
    }
    DefinitionFolder m_Folder;
    Detector m_Detector;
    bool m_Loaded = false;
};

// The reference case at 40 kHz and 94 dB, asked to use the detector's table.
CalcRecord DetectorInputs()
{
    CalcRecord r = ZoneInputs(40, 34, 94);
    r.m_UseDet = 1;
    r.m_UsePolar = 1;
    return r;
}

void ExpectArraysHoldCount(const CalcRecord& r)
{
    const size_t n = static_cast<size_t>(r.m_ZoneCount);
    EXPECT_EQ(r.m_ZoneAngle.size(), n);
    EXPECT_EQ(r.m_ZoneDistance.size(), n);
    EXPECT_EQ(r.m_ZoneLateral.size(), n);
    EXPECT_EQ(r.m_ZoneForward.size(), n);
}

} // namespace

struct TheoryCase {
    const char* name;
    double kHz, diameterMm, excess;
    double dmax, volume; // m, m^3, to the three digits the reference cases give
    double plotSide;     // m, 0: not checked
};

class TheoryZone : public testing::TestWithParam<TheoryCase> {};

TEST_P(TheoryZone, MatchesTheReferenceCase)
{
    const TheoryCase& c = GetParam();
    CalcRecord r = ZoneInputs(c.kHz, c.diameterMm, c.excess);
    Detector none;
    ASSERT_EQ(ComputeZone(r, none), 1);

    EXPECT_EQ(r.m_ZoneFromDetector, 0);
    ASSERT_EQ(r.m_ZoneCount, 181);
    ExpectArraysHoldCount(r);
    EXPECT_EQ(r.m_ZoneAngle.front(), -90);
    EXPECT_EQ(r.m_ZoneAngle[90], 0);
    EXPECT_EQ(r.m_ZoneAngle.back(), 90);
    EXPECT_NEAR(r.m_ZoneDmax, c.dmax, c.dmax * 0.003);
    EXPECT_EQ(r.m_ZoneDmax, r.m_ZoneDistance[90]) << "the piston hears best on its axis";
    EXPECT_NEAR(r.m_ZoneVolume, c.volume, c.volume * 0.005);
    if (c.plotSide > 0) {
        EXPECT_NEAR(200 / r.m_PlotScale, c.plotSide, c.plotSide * 0.005);
    }

    // Each point's offsets are its distance resolved along and across the
    // axis; the negative-angle side lies on the negative side.
    for (int i = 0; i < r.m_ZoneCount; ++i) {
        const double a = r.m_ZoneAngle[i] * PI / 180;
        EXPECT_NEAR(r.m_ZoneLateral[i], std::sin(a) * r.m_ZoneDistance[i],
                    1e-12 * r.m_ZoneDistance[i]);
        EXPECT_NEAR(r.m_ZoneForward[i], std::cos(a) * r.m_ZoneDistance[i],
                    1e-12 * r.m_ZoneDistance[i]);
    }
    EXPECT_LT(r.m_ZoneLateral.front(), 0);
    EXPECT_GT(r.m_ZoneLateral.back(), 0);

    // The batch run's volume is the same sum of slices.
    const double wavelength = r.m_Vs / (c.kHz * 1000);
    EXPECT_EQ(ZoneDirections().Volume(c.diameterMm / 1000, wavelength, r.m_AA, c.excess),
              r.m_ZoneVolume);

    // Integrating the revolved outline another way gives the same volume:
    // the mean of what its two sides sweep.
    const double integrated = 0.5 * (IntegratedSideVolume(r, 1) + IntegratedSideVolume(r, -1));
    EXPECT_NEAR(r.m_ZoneVolume, integrated, integrated * 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Zone, TheoryZone,
                         testing::Values(
                             // Forward reach 20.9 m is more than twice the lateral 6.57 m: the
                             // square is as high as Dmax.
                             TheoryCase{"kHz40_mm34_dB94", 40, 34, 94, 20.9, 1.10e3, 20.9},
                             TheoryCase{"kHz40_mm34_dB60", 40, 34, 60, 4.82, 2.89, 0},
                             // A small microphone at a low frequency hears widely: the lateral
                             // 19.6 m fills the half-width and the square's side is 39.1 m.
                             TheoryCase{"kHz20_mm10_dB80", 20, 10, 80, 23.8, 1.96e4, 39.1},
                             // Spreading alone at 1 kHz: nearly the 501 m hemisphere.
                             TheoryCase{"kHz1_mm34_dB94", 1, 34, 94, 501, 2.57e8, 0}),
                         [](const testing::TestParamInfo<TheoryCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(Zone, PlotScaleFollowsTheScaleChoice)
{
    struct Case {
        int scale;
        double unitsPerMetre;
    };
    CalcRecord r = ZoneInputs(40, 34, 94);
    Detector none;
    ASSERT_EQ(ComputeZone(r, none), 1);
    const double dmax = r.m_ZoneDmax;
    const Case cases[] = {{0, 200 / dmax},
                          {1, 200},
                          {2, 66.66666666666667},
                          {3, 20},
                          {4, 6.666666666666667},
                          {5, 2},
                          {6, 0.6666666666666666},
                          {7, 0.2},
                          {8, 2},
                          {-1, 2}};
    for (const Case& c : cases) {
        r.m_Scale = c.scale;
        ASSERT_EQ(ComputeZone(r, none), 1);
        EXPECT_DOUBLE_EQ(r.m_PlotScale, c.unitsPerMetre) << "scale " << c.scale;
    }
}

TEST(Zone, BadInputsFailWithoutTouchingThePlotScale)
{
    struct Case {
        const char* what;
        void (*spoil)(CalcRecord&);
    };
    const Case cases[] = {
        {"no diameter", [](CalcRecord& r) { r.m_Diam = 0; }},
        {"diameter above 10 m", [](CalcRecord& r) { r.m_Diam = 10001; }},
        {"no speed of sound", [](CalcRecord& r) { r.m_Vs = 0; }},
        {"invalid speed of sound", [](CalcRecord& r) { r.m_Vs = INVALID_VALUE; }},
        {"absorption above 1000", [](CalcRecord& r) { r.m_AA = 1001; }},
        {"negative absorption", [](CalcRecord& r) { r.m_AA = -0.1; }},
        {"negative excess", [](CalcRecord& r) { r.m_Se = -1; }},
        {"excess above 1000", [](CalcRecord& r) { r.m_Se = 1000.5; }},
        {"excess not a number", [](CalcRecord& r) { r.m_Se = std::nan(""); }},
    };
    TableDetector table({{-90, 30}, {0, 0}, {90, 30}});
    ASSERT_TRUE(table.m_Loaded);
    for (const Case& c : cases) {
        for (int useTable : {0, 1}) {
            CalcRecord r = DetectorInputs();
            r.m_UsePolar = useTable;
            r.m_ZoneDmax = 5;
            r.m_ZoneVolume = 5;
            r.m_PlotScale = 123;
            c.spoil(r);
            EXPECT_EQ(ComputeZone(r, table.m_Detector), 0) << c.what;
            EXPECT_EQ(r.m_ZoneDmax, 0) << c.what;
            EXPECT_EQ(r.m_ZoneVolume, 0) << c.what;
            EXPECT_EQ(r.m_PlotScale, 123) << c.what;
            ExpectArraysHoldCount(r);
        }
    }
}

TEST(Zone, DirectionTableOfThreeEntriesRevolvesIntoACone)
{
    TableDetector table({{-90, 30}, {0, 0}, {90, 30}});
    ASSERT_TRUE(table.m_Loaded);
    CalcRecord r = DetectorInputs();
    ASSERT_EQ(ComputeZone(r, table.m_Detector), 1);

    EXPECT_EQ(r.m_ZoneFromDetector, 1);
    ASSERT_EQ(r.m_ZoneCount, 3);
    ExpectArraysHoldCount(r);
    const double a = CALC.DetectionRange(r.m_AA, 64); // radius of the base, m
    const double b = CALC.DetectionRange(r.m_AA, 94); // height, on the axis, m
    EXPECT_NEAR(a, 6.20, 0.01);
    EXPECT_NEAR(b, 20.9, 0.05);
    EXPECT_EQ(r.m_ZoneDmax, b);
    EXPECT_NEAR(r.m_ZoneVolume, PI * a * a * b / 3, 1e-9 * r.m_ZoneVolume);
    EXPECT_NEAR(r.m_ZoneVolume, 842, 1);
    // A whole table within +-90 degrees gives the batch run the same volume.
    EXPECT_EQ(ZoneDirections(table.m_Detector).Volume(0.034, 0, r.m_AA, 94), r.m_ZoneVolume);
}

// Every measured direction counts, in the window's zone as in the run's
// volume: a pair across the axis is split where its line crosses the axis,
// entries beyond +-90 degrees reach behind the detector, and slices beyond
// 10 km count.
TEST(Zone, EveryMeasuredDirectionCountsOnce)
{
    const double aa = Absorption(40);
    const double near = CALC.DetectionRange(aa, 94); // 0 dB loss, m
    const double far = CALC.DetectionRange(aa, 91);  // 3 dB loss, m
    const double rad = PI / 180;
    // The slice of neighbours on opposite sides: two cones' worth meeting
    // the axis where the straight line between the points crosses it.
    const double x = std::sin(10 * rad) * near;
    const double crossing = std::cos(10 * rad) * near;
    const double split = 2 * x * x * crossing * PI / 3;
    const double outer = CALC.RevolvedTriangleVolume(10, near, 20, far);
    const double rear = CALC.RevolvedTriangleVolume(90, CALC.DetectionRange(aa, 64), 120,
                                                    CALC.DetectionRange(aa, 54));
    TableDetector cone({{-90, 30}, {0, 0}, {90, 30}});
    ASSERT_TRUE(cone.m_Loaded);
    CalcRecord front = DetectorInputs();
    ASSERT_EQ(ComputeZone(front, cone.m_Detector), 1);

    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> rows;
        double volume; // m^3
        double behind; // m, how far the outline reaches behind the detector
    };
    const Case cases[] = {
        {"across the axis",
         {{-20, 3}, {-10, 0}, {10, 0}, {20, 3}},
         (outer + split + outer) * 0.5,
         0},
        {"beyond 90 degrees",
         {{-120, 40}, {-90, 30}, {0, 0}, {90, 30}, {120, 40}},
         front.m_ZoneVolume + (rear + rear) * 0.5,
         CALC.DetectionRange(aa, 54) * 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TableDetector table(c.rows);
        ASSERT_TRUE(table.m_Loaded);
        CalcRecord r = DetectorInputs();
        ASSERT_EQ(ComputeZone(r, table.m_Detector), 1);
        EXPECT_EQ(r.m_ZoneCount, static_cast<int>(c.rows.size())) << "every entry is drawn";
        EXPECT_NEAR(r.m_ZoneVolume, c.volume, 1e-9 * c.volume);
        EXPECT_EQ(ZoneDirections(table.m_Detector).Volume(0.034, 0, r.m_AA, 94), r.m_ZoneVolume);
        const double rearmost = -*std::min_element(r.m_ZoneForward.begin(), r.m_ZoneForward.end());
        EXPECT_NEAR(std::fmax(rearmost, 0), c.behind, 1e-9);
        // The fitted square holds what lies behind the detector as well.
        const double ahead = *std::max_element(r.m_ZoneForward.begin(), r.m_ZoneForward.end());
        EXPECT_NEAR(200 / r.m_PlotScale, ahead + c.behind, 1e-9);
    }
}

TEST(Zone, SliceBeyondTenKilometresCounts)
{
    // Without absorption 130 dB carry 31.6 km on the axis.
    CalcRecord r = ZoneInputs(40, 34, 130);
    r.m_AA = 0;
    Detector none;
    ASSERT_EQ(ComputeZone(r, none), 1);
    EXPECT_NEAR(r.m_ZoneDmax, 31623, 1);
    EXPECT_EQ(ZoneDirections().Volume(0.034, r.m_Vs / 40000, 0, 130), r.m_ZoneVolume);
    // Nearly the hemisphere of the axis' reach, as at 1 kHz.
    const double integrated = 0.5 * (IntegratedSideVolume(r, 1) + IntegratedSideVolume(r, -1));
    EXPECT_NEAR(r.m_ZoneVolume, integrated, integrated * 1e-6);
}

TEST(Zone, ExcessUsedUpByTheLossKeepsTheReferenceDistance)
{
    TableDetector table({{0, 0}, {45, 94}, {60, 120}});
    ASSERT_TRUE(table.m_Loaded);
    CalcRecord r = DetectorInputs();
    ASSERT_EQ(ComputeZone(r, table.m_Detector), 1);
    ASSERT_EQ(r.m_ZoneCount, 3);
    EXPECT_EQ(r.m_ZoneDistance[1], 0.01);
    EXPECT_EQ(r.m_ZoneDistance[2], 0.01);
    EXPECT_EQ(ZoneDirections(table.m_Detector).Volume(0, 0, r.m_AA, 94), r.m_ZoneVolume);

    // A negative excess is not refused by the batch volume: the zone shrinks
    // to the reference distance all round.
    const double tiny = ZoneDirections().Volume(0.034, r.m_Vs / 40000, r.m_AA, -5);
    EXPECT_NEAR(tiny, 2 * PI / 3 * 1e-6, 1e-9);
}

TEST(Zone, TheoryIsUsedUnlessADetectorWithATableIsChosenWithShape)
{
    TableDetector table({{-90, 30}, {0, 0}, {90, 30}});
    TableDetector empty({});
    ASSERT_TRUE(table.m_Loaded);
    ASSERT_TRUE(empty.m_Loaded);
    EXPECT_EQ(empty.m_Detector.m_DirectionCount, 0);
    struct Case {
        const char* what;
        int useDet, usePolar;
        const Detector& detector;
        int fromDetector, count;
    };
    const Case cases[] = {
        {"detector, shape, table", 1, 1, table.m_Detector, 1, 3},
        {"detector, shape, no table", 1, 1, empty.m_Detector, 0, 181},
        {"detector, no shape", 1, 0, table.m_Detector, 0, 181},
        {"no detector, shape", 0, 1, table.m_Detector, 0, 181},
    };
    for (const Case& c : cases) {
        CalcRecord r = DetectorInputs();
        r.m_UseDet = c.useDet;
        r.m_UsePolar = c.usePolar;
        ASSERT_EQ(ComputeZone(r, c.detector), 1) << c.what;
        EXPECT_EQ(r.m_ZoneFromDetector, c.fromDetector) << c.what;
        EXPECT_EQ(r.m_ZoneCount, c.count) << c.what;
    }
}

TEST(Zone, TableWithNoEntryInFrontReachesOnlyBehind)
{
    TableDetector table({{100, 0}, {135, 10}, {180, 20}});
    ASSERT_TRUE(table.m_Loaded);
    CalcRecord r = DetectorInputs();
    ASSERT_EQ(ComputeZone(r, table.m_Detector), 1);
    EXPECT_EQ(r.m_ZoneFromDetector, 1);
    EXPECT_EQ(r.m_ZoneCount, 3);
    ExpectArraysHoldCount(r);
    EXPECT_GT(r.m_ZoneVolume, 0);
    EXPECT_EQ(ZoneDirections(table.m_Detector).Volume(0, 0, r.m_AA, 94), r.m_ZoneVolume);
    for (double forward : r.m_ZoneForward)
        EXPECT_LT(forward, 0) << "behind the detector";
}

TEST(Zone, TableWithoutEntriesShowsTheHundredMetreSquare)
{
    ZoneOutline outline;
    EXPECT_EQ(PlotScaleFor(0, outline), 2) << "auto scale with nothing to fit";
}

TEST(Zone, FailureHalfwayKeepsThePointsBuiltSoFar)
{
    // The second entry's negative loss lifts the level beyond 1000 dB.
    TableDetector table({{0, 0}, {10, -5}, {20, 0}});
    ASSERT_TRUE(table.m_Loaded);
    CalcRecord r = DetectorInputs();
    r.m_Se = 1000;
    r.m_PlotScale = 123;
    EXPECT_EQ(ComputeZone(r, table.m_Detector), 0);
    EXPECT_EQ(r.m_ZoneCount, 1);
    ExpectArraysHoldCount(r);
    EXPECT_EQ(r.m_ZoneDmax, 0);
    EXPECT_EQ(r.m_PlotScale, 123);
    EXPECT_EQ(ZoneDirections(table.m_Detector).Volume(0, 0, r.m_AA, 1000), -1.0);
}

TEST(Zone, BatchVolumesRefuseWhatTheFormulasRefuse)
{
    const double wavelength = SpeedOfSound() / 40000;
    EXPECT_EQ(ZoneDirections().Volume(0, wavelength, 1.3, 94), -1.0);
    EXPECT_EQ(ZoneDirections().Volume(0.034, 0, 1.3, 94), -1.0);
    EXPECT_EQ(ZoneDirections().Volume(0.034, wavelength, 1001, 94), -1.0);
    EXPECT_EQ(ZoneDirections().Volume(0.034, wavelength, 1.3, 1001), -1.0);

    MessageRecorder messages;
    Detector empty;
    EXPECT_EQ(ZoneDirections(empty).Volume(0.034, 0, 1.3, 94), 0);
    EXPECT_TRUE(messages.m_Shown.empty());
}

// Weather outside the formulas' ranges gives the sentinel absorption. A call
// below the threshold everywhere needs no range, yet the period still has no
// volume: it must not get the 1 cm sphere.
TEST(Zone, BatchVolumesRefuseAnAbsorptionTheRangeFormulaRefuses)
{
    TableDetector table({{-90, 30}, {0, 0}, {90, 30}});
    ASSERT_TRUE(table.m_Loaded);
    const double wavelength = SpeedOfSound() / 40000;
    for (double absorption : {INVALID_VALUE, std::nan(""), -0.1, 1001.0}) {
        for (double excess : {-5.0, 94.0}) {
            EXPECT_EQ(ZoneDirections().Volume(0.034, wavelength, absorption, excess), -1.0)
                << absorption << " " << excess;
            EXPECT_EQ(ZoneDirections(table.m_Detector).Volume(0.034, 0, absorption, excess), -1.0)
                << absorption << " " << excess;
        }
    }
    EXPECT_GT(ZoneDirections(table.m_Detector).Volume(0.034, 0, 0, -5), 0)
        << "no absorption is a valid absorption";
}

namespace {

// The zone solved direction by direction, as the program long did it: each
// direction's own response and range, none shared. `rows` holds the angles
// and losses (all losses 0 for the theory).
double ZoneSolvedByDirection(const std::vector<std::pair<double, double>>& rows, bool theory,
                             double diameter, double wavelength, double absorption, double excess)
{
    if (theory && (!(diameter > 0 && diameter <= 10) || !(wavelength > 0 && wavelength <= 1e6)))
        return -1.0;
    double sum = 0;
    double previousAngle = 0;
    double previousSine = 0, previousDistance = 0, previousLateral = 0, previousForward = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto [angle, loss] = rows[i];
        const double radians = angle * RADIANS_PER_DEGREE;
        const double sine = std::sin(radians);
        const double level =
            theory ? PistonResponseAtSine(sine, diameter, wavelength) + excess : excess - loss;
        double distance = CALC.DetectionRange(absorption, level);
        if (!(absorption >= 0 && absorption <= 1000))
            return -1.0;
        if (level <= 0)
            distance = 0.01;
        if (distance == INVALID_VALUE)
            return -1.0;
        const double lateral = sine * distance, forward = std::cos(radians) * distance;
        if (i > 0) {
            if ((previousSine < 0 && sine > 0) || (previousSine > 0 && sine < 0)) {
                const double t = previousLateral / (previousLateral - lateral);
                const double crossing = previousForward + t * (forward - previousForward);
                sum += (previousLateral * previousLateral + lateral * lateral) *
                       std::fabs(crossing) * PI / 3;
            } else {
                sum += RevolvedTriangleVolumeOfSines(
                    previousSine, previousDistance, sine, distance,
                    std::sin(previousAngle * RADIANS_PER_DEGREE - radians));
            }
        }
        previousAngle = angle;
        previousSine = sine;
        previousDistance = distance;
        previousLateral = lateral;
        previousForward = forward;
    }
    return sum * 0.5;
}

bool SameBits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

} // namespace

// Each level is solved once (an angle and its mirror image, the axis for
// Dmax, a table's rows of one loss) and the recent volumes are kept: every
// volume and Dmax is still, bit for bit, what solving each direction on its
// own gives, over calls, microphones, tables and weathers, kept or not.
TEST(Zone, SharedLevelsGiveTheZoneSolvedByDirection)
{
    std::vector<std::pair<double, double>> theory;
    for (int angle = -90; angle <= 90; ++angle)
        theory.emplace_back(angle, 0);
    const std::vector<std::vector<std::pair<double, double>>> tables = {
        {{-90, 30}, {-45, 10}, {0, 0}, {45, 10}, {90, 30}},
        {{-90, 24.5}, {-30, 3.5}, {-10, 0.5}, {0, -0.0}, {10, 0.5}, {30, 3.5}, {90, 24}},
        {{-180, 40}, {-135, 35}, {-90, 20}, {0, 2}, {90, 20}, {135, 35}, {180, 40}},
        {{10, 5}, {20, 5}, {-20, 5}, {-10, 5}},
    };
    std::vector<std::unique_ptr<TableDetector>> detectors;
    for (const auto& rows : tables) {
        detectors.push_back(std::make_unique<TableDetector>(rows));
        ASSERT_TRUE(detectors.back()->m_Loaded);
        ASSERT_EQ(detectors.back()->m_Detector.m_DirectionCount, static_cast<int>(rows.size()));
    }
    struct Call {
        double kHz, excess;
    };
    const Call calls[] = {{20, 60},   {45, 80},  {45, 94},   {110, 100}, {25, 0.5},
                          {40, 1e-9}, {40, 0.0}, {40, -3.0}, {40, 999},  {40, 1000.5}};
    struct Air {
        double temperature, humidity;
    };
    const Air airs[] = {{-10, 20}, {10, 80}, {30, 50}, {20, 100}};
    const double diameters[] = {0.004, 0.012, 0.034, 0.2};
    std::vector<ZoneDirections> zones(1);
    for (const auto& detector : detectors)
        zones.emplace_back(detector->m_Detector);
    int compared = 0;
    // Twice round: the second time every volume is a kept one.
    for (int round = 0; round < 2; ++round) {
        for (const Call& call : calls) {
            for (const Air& air : airs) {
                const double frequency = call.kHz * 1000;
                const double wavelength =
                    CALC.SpeedOfSound(1, air.temperature, air.humidity) / frequency;
                std::vector<double> absorptions = {
                    CALC.AtmosphericAbsorption(1, air.temperature, air.humidity, frequency)};
                if (&air == airs)
                    absorptions.insert(absorptions.end(), {0.0, 1e-9, 1000.0, 1000.5});
                for (double absorption : absorptions) {
                    const double dmax = CALC.DetectionRange(absorption, call.excess);
                    for (std::size_t z = 0; z < zones.size(); ++z) {
                        for (double diameter : diameters) {
                            if (z > 0 && diameter != diameters[0])
                                continue; // a table uses neither
                            const double expected = ZoneSolvedByDirection(
                                z == 0 ? theory : tables[z - 1], z == 0, diameter, wavelength,
                                absorption, call.excess);
                            double axis = 0;
                            const double volume = zones[z].Volume(diameter, wavelength, absorption,
                                                                  call.excess, &axis);
                            EXPECT_TRUE(SameBits(volume, expected))
                                << "zone " << z << ", " << call.kHz << " kHz, " << call.excess
                                << " dB, " << absorption << " dB/m, " << diameter
                                << " m: " << volume << " against " << expected;
                            EXPECT_TRUE(SameBits(axis, dmax)) << axis << " against " << dmax;
                            EXPECT_TRUE(SameBits(
                                zones[z].Volume(diameter, wavelength, absorption, call.excess),
                                expected));
                            ZoneOutline outline;
                            zones[z].Outline(diameter, wavelength, absorption, call.excess,
                                             outline);
                            if (expected >= 0) {
                                EXPECT_TRUE(SameBits(outline.m_Volume, expected));
                            }
                            ++compared;
                        }
                    }
                }
            }
        }
    }
    EXPECT_EQ(compared, 2 * 10 * (4 + 4) * (4 + 4));
}
