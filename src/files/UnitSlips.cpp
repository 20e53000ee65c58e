/*
 * Tests the figures of a bat call, a detector and the weather against plausible ranges and words a
 * warning for those that look like a slip of unit or decimal point. Each check returns an empty
 * string when it has nothing to say, and DefinitionWarnings keeps the other texts together with
 * the file and line they concern. No value is corrected or rejected here, so a doubtful one stays
 * as written. The two weather checks stand apart from DefinitionWarnings.
 */
#include "files/UnitSlips.h"

#include "files/BatCall.h"
#include "files/Detector.h"
#include "platform/CNumeric.h"

#include <cmath>

namespace {

// Plausible ranges, both ends included. Bat calls at 1 cm lie well inside
// 140 to 200 dB re 1 µPa, and detectors' thresholds inside 40 to 130 dB
// re 1 µPa; echolocation between 8 and 250 kHz; microphones between 1 and
// 50 mm across.
constexpr double AMPLITUDE_LOW = 140, AMPLITUDE_HIGH = 200; // dB re 1 µPa at 1 cm
constexpr double THRESHOLD_LOW = 40, THRESHOLD_HIGH = 130;  // dB re 1 µPa
constexpr double FREQUENCY_LOW = 8, FREQUENCY_HIGH = 250;   // kHz
constexpr double DIAMETER_LOW = 1, DIAMETER_HIGH = 50;      // mm

// NaN fails both comparisons, so it counts as implausible and gets a warning.
bool Plausible(double value, double low, double high)
{
    return value >= low && value <= high;
}

// Weather readings that are possible but more likely slips: a humidity typed
// as a fraction (0.68 for 68 %), a temperature in degrees Fahrenheit.
constexpr double HUMIDITY_SLIP = 1;     // %, this or less
constexpr double TEMPERATURE_SLIP = 45; // °C, above this

} // namespace

std::string HumiditySlip(double humidity)
{
    // Negated so that NaN gives no warning, unlike in the range checks below. Exactly 1 does warn,
    // as do 0 and negative values.
    if (!(humidity <= HUMIDITY_SLIP))
        return std::string();
    return FormatC("Humidity %g %% is 1 %% or less (a fraction typed for a percentage?); "
                   "used as written",
                   humidity);
}

std::string TemperatureSlip(double temperature)
{
    if (!(temperature > TEMPERATURE_SLIP))
        return std::string();
    // The 45 is spelled out in the text, so it has to change together with TEMPERATURE_SLIP.
    return FormatC("Temperature %g °C is above 45 °C (degrees Fahrenheit?); used as written",
                   temperature);
}

std::string AmplitudeSlip(double amplitude)
{
    if (Plausible(amplitude, AMPLITUDE_LOW, AMPLITUDE_HIGH))
        return std::string();
    // The 46 dB are 26 for the reference pressure, 20 log10(20), plus 20 for the tenfold distance:
    // 120 dB SPL at 10 cm is 166 dB here.
    return FormatC("Call amplitude %g dB is outside %g to %g dB re 1 µPa at 1 cm (a level in dB "
                   "SPL re 20 µPa at 10 cm is 46 dB lower); used as written",
                   amplitude, AMPLITUDE_LOW, AMPLITUDE_HIGH);
}

std::string ThresholdSlip(double threshold)
{
    if (Plausible(threshold, THRESHOLD_LOW, THRESHOLD_HIGH))
        return std::string();
    return FormatC("Detector threshold %g dB is outside %g to %g dB re 1 µPa (a level in dB SPL "
                   "re 20 µPa is 26 dB lower); used as written",
                   threshold, THRESHOLD_LOW, THRESHOLD_HIGH);
}

std::string FrequencySlip(double frequency)
{
    if (Plausible(frequency, FREQUENCY_LOW, FREQUENCY_HIGH))
        return std::string();
    // The hint follows the side missed: 45000 suggests Hz, 4.5 a misplaced point.
    return FormatC("Call frequency %g kHz is outside %g to %g kHz (%s); used as written", frequency,
                   FREQUENCY_LOW, FREQUENCY_HIGH,
                   frequency > FREQUENCY_HIGH ? "a frequency in Hz is 1000 times the kHz"
                                              : "a decimal point misplaced?");
}

std::string DiameterSlip(double diameter)
{
    if (Plausible(diameter, DIAMETER_LOW, DIAMETER_HIGH))
        return std::string();
    return FormatC("Microphone diameter %g mm is outside %g to %g mm (%s); used as written",
                   diameter, DIAMETER_LOW, DIAMETER_HIGH,
                   diameter < DIAMETER_LOW ? "a diameter in cm is 10 times smaller than in mm"
                                           : "a diameter in µm is 1000 times the mm");
}

std::string MissingDirectionTable(const Detector& detector, double frequency)
{
    // Silent for a detector without any tables, and for one that has directions to work with.
    if (detector.m_TableFrequencies.empty() || detector.m_DirectionCount > 0)
        return std::string();
    // The nearest table below the call's frequency and the nearest above.
    double below = -INFINITY;
    // An infinity left after the loop means that there is no table on that side.
    double above = INFINITY;
    // The tables may be in any order. With 30, 50 and 70 kHz and a call at 45, below ends as 30
    // and above as 50.
    for (const double f : detector.m_TableFrequencies) {
        if (f < frequency)
            below = std::fmax(below, f);
        else
            above = std::fmin(above, f);
    }
    // A call beyond the outermost table has one neighbour only: at 80 kHz just 70 is named.
    const std::string nearest =
        std::isfinite(below) && std::isfinite(above)
            ? FormatC("the nearest are at %g and %g kHz", below, above)
            : FormatC("the nearest is at %g kHz", std::isfinite(below) ? below : above);
    return FormatC("No direction table at the call's %g kHz (%s); the zone comes from the "
                   "piston model",
                   frequency, nearest.c_str());
}

// Either pointer may be null, and its checks are then skipped.
std::vector<SlipWarning> DefinitionWarnings(const BatCall* call, const Detector* detector)
{
    std::vector<SlipWarning> warnings;
    const auto add = [&warnings](const std::string& text, const std::string& file, long long line) {
        if (!text.empty())
            warnings.push_back({text, MessageLocation(file, line)});
    };
    if (call) {
        add(AmplitudeSlip(call->m_Amplitude), call->m_Path, call->m_AmplitudeLine);
        add(FrequencySlip(call->m_Frequency), call->m_Path, call->m_FrequencyLine);
    }
    if (detector) {
        // A reference line of 0 counts as not given, and the warning then points to the
        // sensitivity line.
        add(ThresholdSlip(detector->m_Threshold), detector->m_Path,
            detector->m_ReferenceLine ? detector->m_ReferenceLine : detector->m_SensitivityLine);
        add(DiameterSlip(detector->m_Diameter), detector->m_Path, detector->m_DiameterLine);
        // The message calls this the call's frequency, so m_Frequency must already hold it. A
        // missing table has no line to point to, hence the 0.
        add(MissingDirectionTable(*detector, detector->m_Frequency), detector->m_Path, 0);
    }
    return warnings;
}
