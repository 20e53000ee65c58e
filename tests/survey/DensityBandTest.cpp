#include "survey/DensityBand.h"

#include "calc/Zone.h"
#include "survey/SurveyNights.h"
#include "survey/SurveyResults.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

SKT64 At(const char* text)
{
    SKT64 t;
    EXPECT_TRUE(t.TryParse(text)) << text;
    return t;
}

// 40 kHz at 1 atm, 20 °C, 50 %: 344 m/s, 1.32 dB/m; a 34 mm microphone.
const double DIAMETER = 0.034;
const double WAVELENGTH = 343.99 / 40000;
const double ABSORPTION = 1.3204;

} // namespace

TEST(PoissonInterval, ExactGarwoodLimits)
{
    // The limits solved to 15 digits from the Poisson sums themselves.
    const struct {
        double count, low, high;
    } cases[] = {
        {0, 0, 2.99573227355399},
        {1, 0.0512932943875505, 4.74386451839058},
        {2, 0.355361510698662, 6.29579362187199},
        {14, 8.46393752221125, 21.8864859128711},
        {1000, 948.559849383651, 1053.60312213330},
    };
    for (const auto& c : cases) {
        double low = -1;
        double high = -1;
        PoissonInterval90(c.count, low, high);
        EXPECT_NEAR(low, c.low, 1e-12 * (1 + c.low)) << c.count;
        EXPECT_NEAR(high, c.high, 1e-12 * c.high) << c.count;
    }
    double low = 0;
    double high = 0;
    PoissonInterval90(-1, low, high);
    EXPECT_TRUE(std::isnan(low) && std::isnan(high));
    EXPECT_TRUE(std::isnan(GammaQuantile(0, 0.5)));
    EXPECT_TRUE(std::isnan(GammaQuantile(2, 1)));
    // Shape 1 is the exponential distribution: -ln(1 - p).
    EXPECT_NEAR(GammaQuantile(1, 0.5), std::log(2.0), 1e-14);
}

TEST(DensityBand, EdgesAreTheDensitiesAtTheShiftedExcess)
{
    const BandSettings settings; // 3 dB and 2 dB
    EXPECT_NEAR(settings.Sigma(), std::sqrt(13.0), 1e-15);
    EXPECT_EQ(settings.Text(), "sigma 3.61 dB (source level 3 dB, threshold 2 dB)");
    const double excess = 94;
    const double count = 12;
    const SKT64 start = At("2023/06/14 21:45");
    const SKT64 end = At("2023/06/14 22:15");
    const ZoneDirections directions;
    {
        const double volume = directions.Volume(DIAMETER, WAVELENGTH, ABSORPTION, excess);
        const DensityFigures f = ComputeDensityFigures(directions, DIAMETER, WAVELENGTH, ABSORPTION,
                                                       excess, count, volume, start, end, settings);
        const double margin = 1.6448536269514722 * std::sqrt(13.0);
        EXPECT_EQ(f.m_Low,
                  count / directions.Volume(DIAMETER, WAVELENGTH, ABSORPTION, excess + margin) *
                      1e6);
        EXPECT_EQ(f.m_High,
                  count / directions.Volume(DIAMETER, WAVELENGTH, ABSORPTION, excess - margin) *
                      1e6);
        const double density = count / volume * 1e6;
        EXPECT_LT(f.m_Low, density);
        EXPECT_GT(f.m_High, density);
        // Rates: half an hour.
        EXPECT_DOUBLE_EQ(f.m_PassesPerHour, 24);
        EXPECT_DOUBLE_EQ(f.m_DensityPerHour, 2 * density);
        double low = 0;
        double high = 0;
        PoissonInterval90(count, low, high);
        EXPECT_DOUBLE_EQ(f.m_PoissonLow, low / volume * 1e6);
        EXPECT_DOUBLE_EQ(f.m_PoissonHigh, high / volume * 1e6);
    }
}

TEST(DensityBand, OffNoZoneAndCountZero)
{
    const ZoneDirections theory;
    const SKT64 start = At("2023/06/14 23:45");
    const SKT64 end = At("2023/06/15 00:00");
    const double volume = theory.Volume(DIAMETER, WAVELENGTH, ABSORPTION, 60);

    BandSettings off;
    off.m_SigmaLevel = 0;
    off.m_SigmaThreshold = 0;
    EXPECT_EQ(off.Text(), "off");
    DensityFigures f = ComputeDensityFigures(theory, DIAMETER, WAVELENGTH, ABSORPTION, 60, 3,
                                             volume, start, end, off);
    EXPECT_TRUE(std::isnan(f.m_Low) && std::isnan(f.m_High));
    EXPECT_DOUBLE_EQ(f.m_PassesPerHour, 12); // a quarter of an hour across midnight
    EXPECT_GT(f.m_PoissonHigh, f.m_PoissonLow);

    // A margin larger than the excess: the call may not be heard at all.
    BandSettings wide;
    wide.m_SigmaLevel = 30;
    f = ComputeDensityFigures(theory, DIAMETER, WAVELENGTH, ABSORPTION, 40, 3, volume, start, end,
                              wide);
    EXPECT_TRUE(std::isinf(f.m_High));
    EXPECT_GT(f.m_Low, 0);

    // A count of 0: a density of 0 whatever the level, but the count's
    // interval still reaches up.
    f = ComputeDensityFigures(theory, DIAMETER, WAVELENGTH, ABSORPTION, 60, 0, volume, start, end,
                              BandSettings());
    EXPECT_EQ(f.m_Low, 0);
    EXPECT_EQ(f.m_High, 0);
    EXPECT_EQ(f.m_PoissonLow, 0);
    EXPECT_NEAR(f.m_PoissonHigh, 2.99573227355399 / volume * 1e6, 1e-9 * f.m_PoissonHigh);

    EXPECT_TRUE(std::isnan(PeriodHours(end, start)));
}

namespace {

ResultsPeriod MakePeriod(const char* start, const char* end, double density)
{
    ResultsPeriod p;
    p.m_Start = At(start);
    p.m_End = At(end);
    p.m_Absorption = ABSORPTION;
    p.m_Wavelength = WAVELENGTH;
    p.m_Volume = 3000;
    p.m_Density = density;
    p.m_Count = density * 3000 / 1e6;
    return p;
}

} // namespace

// A night's mean is its densities over its hours: periods of 15 and 45
// minutes with densities 100 and 150 (400 and 200 per hour) give 250 per
// hour, not the plain mean of the rates (300) nor of the densities (125).
TEST(DensityBand, TheNightlyMeanWeightsPeriodsByTheirLength)
{
    SurveyResults results;
    results.m_Periods = {MakePeriod("2023/06/14 22:00", "2023/06/14 22:15", 100),
                         MakePeriod("2023/06/14 23:45", "2023/06/15 00:30", 150),
                         MakePeriod("2023/06/15 22:00", "2023/06/15 22:30", 50)};
    const std::vector<SurveyNight> nights = GroupByNight(results);
    ASSERT_EQ(nights.size(), 2u);
    EXPECT_DOUBLE_EQ(nights[0].m_MeanDensityPerHour, 250);
    EXPECT_DOUBLE_EQ(nights[1].m_MeanDensityPerHour, 100);
}

// Read back from a results file, the band is the file's density times the
// ratio of the zone's volumes at the excess and at the shifted excess, so
// it brackets the density shown; the rates need the period's length only.
TEST(DensityBand, ResultsGetTheBandOfTheirZone)
{
    SurveyResults results;
    results.m_Shape = "theory";
    results.m_Diameter = DIAMETER;
    results.m_EffectiveSensitivity = 94;
    results.m_Periods = {MakePeriod("2023/06/14 22:00", "2023/06/14 22:30", 4000),
                         MakePeriod("2023/06/14 22:30", "2023/06/14 23:00", 0)};
    results.m_Periods[1].m_Count = NAN;
    AddDensityFigures(results, BandSettings(), "");
    EXPECT_EQ(results.m_BandNote, "");
    const ZoneDirections theory;
    const double margin = BandSettings().Margin();
    auto volume = [&](double excess) {
        return theory.Volume(DIAMETER, WAVELENGTH, ABSORPTION, excess);
    };
    const DensityFigures& f = results.m_Periods[0].m_Figures;
    EXPECT_DOUBLE_EQ(f.m_Low, 4000 * volume(94) / volume(94 + margin));
    EXPECT_DOUBLE_EQ(f.m_High, 4000 * volume(94) / volume(94 - margin));
    EXPECT_DOUBLE_EQ(f.m_DensityPerHour, 8000);
    EXPECT_DOUBLE_EQ(f.m_PassesPerHour, 24);
    const DensityFigures& zero = results.m_Periods[1].m_Figures;
    EXPECT_EQ(zero.m_Low, 0);
    EXPECT_EQ(zero.m_High, 0);
    EXPECT_TRUE(std::isnan(zero.m_PoissonHigh)); // no count, no interval
    EXPECT_EQ(zero.m_DensityPerHour, 0);

    // A detector's zone needs its direction table.
    results.m_Shape = "detector";
    results.m_Detector = "none";
    AddDensityFigures(results, BandSettings(), "");
    EXPECT_NE(results.m_BandNote, "");
    EXPECT_TRUE(std::isnan(results.m_Periods[0].m_Figures.m_Low));
    EXPECT_DOUBLE_EQ(results.m_Periods[0].m_Figures.m_DensityPerHour, 8000);
}

// Results carry the sigmas of the run that wrote them: those give the band,
// whatever the reader's own settings; a file without them, or with values
// no run writes, falls back to the settings.
TEST(DensityBand, TheRunsRecordedSigmasGiveTheBand)
{
    SurveyResults results;
    results.m_Shape = "theory";
    results.m_Diameter = DIAMETER;
    results.m_EffectiveSensitivity = 94;
    results.m_Periods = {MakePeriod("2023/06/14 22:00", "2023/06/14 22:30", 4000)};
    BandSettings off;
    off.m_SigmaLevel = off.m_SigmaThreshold = 0;

    results.m_HasProvenance = true;
    RecordBand(BandSettings(), results.m_Provenance);
    EXPECT_EQ(results.m_Provenance.OptionsText(), "sigma_level=3 sigma_threshold=2");
    AddDensityFigures(results, off, "");
    EXPECT_TRUE(results.m_BandRecorded);
    EXPECT_EQ(results.m_Band.Sigma(), BandSettings().Sigma());
    EXPECT_LT(results.m_Periods[0].m_Figures.m_Low, 4000);
    EXPECT_NE(BandSummary(results).find("those the run recorded"), std::string::npos);

    const std::vector<std::vector<std::pair<std::string, std::string>>> unread = {
        {},
        {{"sigma_level", "3"}},
        {{"sigma_level", "-1"}, {"sigma_threshold", "2"}},
        {{"sigma_level", "3"}, {"sigma_threshold", "31"}},
        {{"sigma_level", "3dB"}, {"sigma_threshold", "2"}},
        {{"sigma_level", "nan"}, {"sigma_threshold", "2"}},
    };
    for (const auto& options : unread) {
        results.m_Provenance.options = options;
        SCOPED_TRACE(results.m_Provenance.OptionsText());
        AddDensityFigures(results, off, "");
        EXPECT_FALSE(results.m_BandRecorded);
        EXPECT_FALSE(results.m_Band.On());
        EXPECT_TRUE(std::isnan(results.m_Periods[0].m_Figures.m_Low));
        EXPECT_NE(BandSummary(results).find("The results record no sigmas"), std::string::npos);
    }
}
