#pragma once

#include "time/SKT64.h"

#include <limits>
#include <string>

class ZoneDirections;
struct SurveyResults;

// How far a period's activity density can be trusted, beside the density
// itself:
// - the level band: the call's source level and the detector's threshold are
//   each known only to a few decibels (sigmaLevel, sigmaThreshold), so the
//   excess level (amplitude - threshold) has the standard uncertainty
//   sigma = sqrt(sigmaLevel² + sigmaThreshold²). The density falls
//   monotonically as the excess grows, so the densities computed with the
//   excess lowered and raised by 1.645 sigma bound a 90 % band exactly (a
//   lower excess gives the higher density). The same calibration serves
//   every period of a survey: the band moves all of them together, and
//   averaging periods does not narrow it.
// - the count's own sampling interval: the exact (Garwood) 90 % interval of
//   a Poisson count, turned into density with the period's own volume.
// The weather's measurement error lies outside both.

// The two standard uncertainties, dB. Both 0: no band.
struct BandSettings {
    static constexpr double DEFAULT_SIGMA_LEVEL = 3;     // dB, a species' mean source level
    static constexpr double DEFAULT_SIGMA_THRESHOLD = 2; // dB, a detector's calibration
    double m_SigmaLevel = DEFAULT_SIGMA_LEVEL;
    double m_SigmaThreshold = DEFAULT_SIGMA_THRESHOLD;

    // sqrt(sigmaLevel² + sigmaThreshold²), dB.
    double Sigma() const;
    // False when both are 0: the band is not computed.
    bool On() const { return Sigma() > 0; }
    // Half the band's width in excess level: 1.645 sigma, dB.
    double Margin() const;
    // "sigma 3.61 dB (source level 3 dB, threshold 2 dB)", or "off".
    std::string Text() const;
};

struct RunProvenance;

// The band's uncertainties as options of the run's provenance
// ("sigma_level=3 sigma_threshold=2"), so that whoever opens the results
// later sees the band the run's table holds.
void RecordBand(const BandSettings& band, RunProvenance& provenance);

// The uncertainties a provenance records; false (band untouched) when it
// records none, or values outside 0 to MAX_SIGMA.
bool RecordedBand(const RunProvenance& provenance, BandSettings& band);

namespace trelvane {

// The standard normal quantile of 0.95: a two-sided 90 % band.
inline constexpr double Z90 = 1.6448536269514722;

// The accepted range of each sigma, dB.
inline constexpr double MAX_SIGMA = 30;

} // namespace trelvane

// The quantile x of the gamma distribution of the given shape (scale 1):
// P(shape, x) = p, with P the regularized lower incomplete gamma function.
// shape > 0, 0 < p < 1; NaN outside.
double GammaQuantile(double shape, double p);

// The exact (Garwood) two-sided 90 % interval of the mean of a Poisson count:
// low = GammaQuantile(count, 0.05) (0 for a count of 0),
// high = GammaQuantile(count + 1, 0.95). NaN for a negative or NaN count.
void PoissonInterval90(double count, double& low, double& high);

// What a period's density adds: its bands and rates. NaN where not known.
struct DensityFigures {
    static constexpr double UNKNOWN = std::numeric_limits<double>::quiet_NaN();
    double m_Low = UNKNOWN;            // level band, per million m³
    double m_High = UNKNOWN;           // level band; infinite when the lowered excess is <= 0
    double m_PoissonLow = UNKNOWN;     // count's interval, per million m³
    double m_PoissonHigh = UNKNOWN;    // count's interval, per million m³
    double m_PassesPerHour = UNKNOWN;  // count per hour of the period
    double m_DensityPerHour = UNKNOWN; // per million m³ per hour
};

// The period's length in hours; NaN when it does not end after it starts.
double PeriodHours(SKT64 start, SKT64 end);

// The figures of one period whose density is count / volume × 1 000 000:
// the level band from two more volumes of the same zone with the excess
// lowered and raised by settings.Margin() (left NaN when the band is off),
// the Poisson interval and the rates per hour. A zone that cannot be
// calculated at an edge leaves that edge NaN.
DensityFigures ComputeDensityFigures(const ZoneDirections& directions, double diameter,
                                     double wavelength, double absorption, double excess,
                                     double count, double volume, SKT64 start, SKT64 end,
                                     const BandSettings& settings);

// What the band and the interval of results are, for the line under a
// survey's summary: sigma, that the band is shared by every period, that
// the weather's measurement error lies outside both.
std::string BandSummary(const SurveyResults& results);
