/*
 * Puts two separate 90 % ranges round an activity density. The level band recomputes the detection
 * volume with the call's excess over the threshold shifted by a margin from two sigmas; the
 * Poisson interval comes from the count alone, by way of a numerical inverse of the incomplete
 * gamma function. ComputeDensityFigures works from raw inputs, while AddDensityFigures fills in
 * the periods of a results object, preferring the sigmas recorded in its provenance to the
 * settings passed in. BandSummary words what AddDensityFigures left in the results, so it has to
 * be called after it.
 */
#include "survey/DensityBand.h"

#include "calc/Zone.h"
#include "files/Detector.h"
#include "platform/MessageRecorder.h"
#include "survey/ActDensityCsv.h"
#include "survey/RunProvenance.h"
#include "survey/SurveyPath.h"
#include "survey/SurveyResults.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

using namespace trelvane;

namespace {

const double MICROSECONDS_PER_HOUR = 3600.0 * 1000000.0;
// Finer than the spacing of doubles next to 1, so the continued fraction ends when a step equals 1
// exactly, or else at MAX_TERMS.
const double EPSILON = 1e-16;
const int MAX_TERMS = 100000;

// e^-x x^a / Gamma(a), the factor both forms of the incomplete gamma share.
double GammaFactor(double a, double x)
{
    // Summed as logarithms because x^a and Gamma(a) overflow a double for large a (Gamma already
    // near 172) even where their quotient is moderate. x must be above zero.
    return std::exp(-x + a * std::log(x) - std::lgamma(a));
}

// The regularized lower incomplete gamma function P(a, x): the series where
// it converges fast (x < a + 1), else one minus the continued fraction of
// the upper function (modified Lentz).
double LowerGamma(double a, double x)
{
    // Written as a negation so that NaN also gives 0.
    if (!(x > 0))
        return 0;
    if (x < a + 1) {
        // Each term is the last one times x / (a + n). For a = 1, x = 1 the terms 1 + 1/2 + 1/6 +
        // ... reach 1.718, and the factor e^-1 makes that 0.632.
        double term = 1 / a;
        double sum = term;
        for (int n = 1; n < MAX_TERMS; ++n) {
            term *= x / (a + n);
            sum += term;
            if (std::fabs(term) < std::fabs(sum) * EPSILON)
                break;
        }
        return sum * GammaFactor(a, x);
    }
    // Stands in for a denominator that comes out as zero, so that the next division stays finite.
    const double tiny = 1e-300;
    double b = x + 1 - a;
    double c = 1 / tiny;
    double d = 1 / b;
    double h = d;
    for (int i = 1; i < MAX_TERMS; ++i) {
        const double an = -i * (i - a);
        b += 2;
        d = an * d + b;
        if (std::fabs(d) < tiny)
            d = tiny;
        c = b + an / c;
        if (std::fabs(c) < tiny)
            c = tiny;
        d = 1 / d;
        const double step = d * c;
        h *= step;
        if (std::fabs(step - 1) < EPSILON)
            break;
    }
    // For a = 1, x = 3 the fraction is h = 1/3 and the factor 3 e^-3, giving 1 - e^-3 = 0.950.
    return 1 - GammaFactor(a, x) * h;
}

} // namespace

// The two uncertainties add as independent ones: 3 dB and 4 dB make 5 dB, not 7.
double BandSettings::Sigma() const
{
    return std::sqrt(m_SigmaLevel * m_SigmaLevel + m_SigmaThreshold * m_SigmaThreshold);
}

double BandSettings::Margin() const
{
    return Z90 * Sigma();
}

std::string BandSettings::Text() const
{
    if (!On())
        return "off";
    return "sigma " + PlainNumber(Sigma()) + " dB (source level " +
           ActDensityCsv::Number(m_SigmaLevel) + " dB, threshold " +
           ActDensityCsv::Number(m_SigmaThreshold) + " dB)";
}

namespace {

// RecordBand writes these names and RecordedBand looks them up; renaming one makes the sigmas in
// earlier results unreadable.
const char* const SIGMA_LEVEL_OPTION = "sigma_level";
const char* const SIGMA_THRESHOLD_OPTION = "sigma_threshold";

} // namespace

// Appends without looking for earlier entries. RecordedBand takes the first match, so recording
// twice would leave the first values in force.
void RecordBand(const BandSettings& band, RunProvenance& provenance)
{
    provenance.options.emplace_back(SIGMA_LEVEL_OPTION, ActDensityCsv::Number(band.m_SigmaLevel));
    provenance.options.emplace_back(SIGMA_THRESHOLD_OPTION,
                                    ActDensityCsv::Number(band.m_SigmaThreshold));
}

// Gives true when both sigmas are present and valid. Otherwise band is left untouched, which
// AddDensityFigures relies on to keep its fallback settings.
bool RecordedBand(const RunProvenance& provenance, BandSettings& band)
{
    auto read = [&provenance](const char* name, double& value) {
        for (const auto& [option, text] : provenance.options) {
            if (option != name)
                continue;
            const char* const last = text.data() + text.size();
            const std::from_chars_result result = std::from_chars(text.data(), last, value);
            // The number must fill the whole text, so "2.5 dB" is refused; the range test also
            // turns away NaN, which from_chars can read.
            return result.ec == std::errc() && result.ptr == last && value >= 0 &&
                   value <= MAX_SIGMA;
        }
        return false;
    };
    double level = 0;
    double threshold = 0;
    if (!read(SIGMA_LEVEL_OPTION, level) || !read(SIGMA_THRESHOLD_OPTION, threshold))
        return false;
    band.m_SigmaLevel = level;
    band.m_SigmaThreshold = threshold;
    return true;
}

// Finds the x at which LowerGamma(shape, x) equals p, or NaN for arguments out of range. For shape
// 1 and p 0.95, high doubles from 1 to 4 (P = 0.632, 0.865, 0.982), the search starts at 1 and
// closes on -ln 0.05 = 2.996.
double GammaQuantile(double shape, double p)
{
    if (!(shape > 0) || !(p > 0) || !(p < 1) || !std::isfinite(shape))
        return std::nan("");
    // A bracket [low, high] round the root, then Newton's steps that fall
    // back to halving the bracket whenever a step would leave it.
    double low = 0;
    double high = std::max(1.0, shape);
    while (LowerGamma(shape, high) < p)
        high *= 2;
    double x = std::min(shape, high / 2);
    if (!(x > 0))
        x = high / 2;
    for (int i = 0; i < 200; ++i) {
        const double f = LowerGamma(shape, x) - p;
        if (f == 0)
            return x;
        // P rises with x, so the sign of f tells which end of the bracket x replaces.
        if (f < 0)
            low = x;
        else
            high = x;
        const double slope = GammaFactor(shape, x) / x; // the density at x
        double next = x - f / slope;
        // The negated test also catches an infinite or NaN step, as when the slope underflows to
        // zero far out in the tail.
        if (!(next > low && next < high))
            next = (low + high) / 2;
        if (std::fabs(next - x) <= 1e-15 * x || high - low <= 1e-15 * high)
            return next;
        x = next;
    }
    return x;
}

// The exact interval with 5 % left out on each side, through the link between Poisson sums and the
// gamma distribution. A count of 0 gives 0 to 3.00, a count of 1 gives 0.051 to 4.74. The count
// need not be whole; a negative or non-finite one gives NaN for both ends.
void PoissonInterval90(double count, double& low, double& high)
{
    if (!(count >= 0) || !std::isfinite(count)) {
        low = std::nan("");
        high = std::nan("");
        return;
    }
    low = count > 0 ? GammaQuantile(count, 0.05) : 0.0;
    high = GammaQuantile(count + 1, 0.95);
}

// An empty or reversed period gives NaN, which carries into the hourly rates instead of an
// infinite or negative rate.
double PeriodHours(SKT64 start, SKT64 end)
{
    const double hours = (end.AsDouble() - start.AsDouble()) / MICROSECONDS_PER_HOUR;
    return hours > 0 ? hours : std::nan("");
}

DensityFigures ComputeDensityFigures(const ZoneDirections& directions, double diameter,
                                     double wavelength, double absorption, double excess,
                                     double count, double volume, SKT64 start, SKT64 end,
                                     const BandSettings& settings)
{
    DensityFigures figures;
    const double hours = PeriodHours(start, end);
    const double density = count / volume * DENSITY_VOLUME;
    figures.m_PassesPerHour = count / hours;
    figures.m_DensityPerHour = density / hours;
    double low = 0;
    double high = 0;
    PoissonInterval90(count, low, high);
    // The volume is taken as exact here; its own uncertainty belongs to the level band.
    figures.m_PoissonLow = low / volume * DENSITY_VOLUME;
    figures.m_PoissonHigh = high / volume * DENSITY_VOLUME;
    if (!settings.On())
        return figures;
    const double margin = settings.Margin();
    // A louder call (or a more sensitive detector) samples more air: the
    // raised excess gives the lower density.
    const double raised = directions.Volume(diameter, wavelength, absorption, excess + margin);
    if (raised > 0)
        figures.m_Low = count / raised * DENSITY_VOLUME;
    if (excess - margin <= 0) {
        // At the lowered excess the call is not heard even on the axis at
        // 1 cm: no volume bounds the density from above.
        figures.m_High = count > 0 ? INFINITY : 0.0;
    } else {
        const double lowered = directions.Volume(diameter, wavelength, absorption, excess - margin);
        if (lowered > 0)
            figures.m_High = count / lowered * DENSITY_VOLUME;
    }
    return figures;
}

void AddDensityFigures(SurveyResults& results, const BandSettings& settings,
                       const std::string& pathDefinitions)
{
    results.m_Band = settings;
    // m_Band already holds the caller's settings, and they stay in force when there is no
    // provenance or its sigmas cannot be read.
    results.m_BandRecorded =
        results.m_HasProvenance && RecordedBand(results.m_Provenance, results.m_Band);
    results.m_BandNote.clear();
    const BandSettings used = results.m_Band;
    bool band = used.On();
    // Stays empty when the band is off or the detector's table cannot be loaded; the periods then
    // still get their hourly rates and Poisson interval.
    std::optional<ZoneDirections> directions;
    if (band && results.m_Shape == "detector") {
        // The detector's own messages are not about these results.
        const MessageRecorder quiet;
        Detector detector;
        if (detector.Load(pathDefinitions, results.m_Detector, results.m_Setting,
                          results.m_Frequency / 1000) &&
            detector.m_DirectionCount > 0)
            directions.emplace(detector);
        else
            results.m_BandNote = "level band not shown: the direction table of detector " +
                                 results.m_Detector + " cannot be read from the definitions folder";
    } else if (band) {
        directions.emplace();
    }
    const double excess = results.m_EffectiveSensitivity;
    for (ResultsPeriod& p : results.m_Periods) {
        // Starts afresh so that a repeated call leaves no old figures, in periods without a
        // calculated volume as well.
        p.m_Figures = DensityFigures();
        if (!p.m_Calculated)
            continue;
        const double hours = PeriodHours(p.m_Start, p.m_End);
        p.m_Figures.m_DensityPerHour = p.m_Density / hours;
        p.m_Figures.m_PassesPerHour = p.m_Count / hours;
        double low = 0;
        double high = 0;
        PoissonInterval90(p.m_Count, low, high);
        p.m_Figures.m_PoissonLow = low / p.m_Volume * DENSITY_VOLUME;
        p.m_Figures.m_PoissonHigh = high / p.m_Volume * DENSITY_VOLUME;
        if (!directions)
            continue;
        // The edges as ratios of volumes from the same rounded figures,
        // applied to the density the file shows.
        const double own =
            directions->Volume(results.m_Diameter, p.m_Wavelength, p.m_Absorption, excess);
        // With a count of 1 the edges are DENSITY_VOLUME / raised and DENSITY_VOLUME / lowered, so
        // multiplying by own / DENSITY_VOLUME leaves the pure ratio of volumes. A density of 12
        // with own 1000 and raised 1500 gets the lower edge 8.
        const DensityFigures edges =
            ComputeDensityFigures(*directions, results.m_Diameter, p.m_Wavelength, p.m_Absorption,
                                  excess, 1, own, p.m_Start, p.m_End, used);
        if (!(own > 0))
            continue;
        p.m_Figures.m_Low = p.m_Density * edges.m_Low / DENSITY_VOLUME * own;
        // Because the count passed above is 1, edges.m_High can be infinite even for a period
        // without passes, and zero times infinity would be NaN.
        p.m_Figures.m_High =
            p.m_Density == 0 ? 0.0 : p.m_Density * edges.m_High / DENSITY_VOLUME * own;
    }
}

std::string BandSummary(const SurveyResults& results)
{
    // Where the sigmas came from: the run that wrote the results, or the
    // window's settings for results written before runs recorded them.
    const std::string source =
        results.m_BandRecorded
            ? "The sigmas are those the run recorded with the results. "
            : "The results record no sigmas: these are from Options > Uncertainty Band. ";
    std::string text;
    if (results.m_Band.On())
        text = "Shaded band, Band low and Band high: the 90 % level band for " +
               results.m_Band.Text() +
               ", the densities with the call's level above the threshold lowered and raised "
               "by 1.645 sigma. One calibration serves every period of the survey, so the "
               "band moves them all together: averaging periods does not narrow it. ";
    else
        text = "Level band off (sigma 0 dB). ";
    text += source;
    text += "Poisson low and high: the count's own exact 90 % interval. The weather's "
            "measurement error lies outside both.";
    return text;
}
