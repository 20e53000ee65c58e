/*
 * Builds the text lines that explain a derived amplitude: a heading with the date and result, two
 * lines for the input and its formula, and a last one for absorption and weather. Pressure and
 * absorption are worked out again from the record, so it must still hold the weather, frequency
 * and threshold that the amplitude was derived from.
 */
#include "recalc/CallProvenance.h"

#include "calc/SKcalc.h"
#include "platform/CNumeric.h"
#include "recalc/CalcRecord.h"
#include "recalc/Recalculator.h"

#include <ctime>

// The file's comments are plain ASCII ("uPa", "C"): a definition is read on
// machines whose editors assume other code pages.
std::vector<std::string> NewCallProvenance(const CalcRecord& record, const NewCallInput& input,
                                           double amplitude, const std::string& date)
{
    const SKcalc calc;
    // Any nonzero m_UseP counts as typed, -1 included, just as in NewCallAbsorption, so the
    // pressure named here is the one behind the absorption.
    const bool typedPressure = record.m_UseP != 0;
    const double pressure = typedPressure ? record.m_P : calc.PressureFromElevation(record.m_Elev);
    const std::string air =
        typedPressure
            ? FormatC("%g C, %g %% RH, pressure %g atm", record.m_T, record.m_RH, pressure)
            : FormatC("%g C, %g %% RH, elevation %g m (%.4g atm)", record.m_T, record.m_RH,
                      record.m_Elev, pressure);
    std::vector<std::string> lines;
    lines.push_back("Saved by Trelvane on " + date + ": amplitude " + FormatC("%.2f", amplitude) +
                    " dB re 1 uPa at 1 cm, frequency " + FormatC("%g", record.m_F) + " kHz");
    if (input.m_Way == NewCallInput::FROM_LEVEL) {
        lines.push_back(FormatC("from a published level of %g dB SPL (re 20 uPa) at %g m on the "
                                "call's axis,",
                                input.m_Level, input.m_Distance));
        // The 26.02 is 20 log10(20), the step from re 20 uPa to re 1 uPa. At d = 0.1 m the
        // spreading term adds 20 log10(10) = 20 dB.
        lines.push_back("converted as L + 26.02 + 20 log10(d / 0.01 m) + a (d - 0.01 m)");
    } else {
        const std::string detector =
            IsNoneEntry(record.m_NameDetector)
                ? std::string("typed")
                : FormatC("detector %s at setting %g", record.m_NameDetector.c_str(),
                          record.m_SensSetting);
        lines.push_back(FormatC("from a measured Dmax of %g m, detector threshold %g dB re 1 uPa "
                                "(%s),",
                                input.m_Dmax, record.m_Tdet, detector.c_str()));
        lines.push_back("as threshold + 20 log10(Dmax / 0.01 m) + a (Dmax - 0.01 m)");
    }
    lines.push_back(FormatC("with the absorption a = %.4g dB/m at %g kHz in ",
                            NewCallAbsorption(record), record.m_F) +
                    air);
    return lines;
}

std::string TodayText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char text[16];
    // A result of 0 means the text did not fit and the buffer's contents are unspecified, so it
    // must not be returned.
    if (std::strftime(text, sizeof text, "%Y-%m-%d", &local) == 0)
        return "?";
    return text;
}
