/*
 * Puts a calculation record into words for a saved picture and labels the plot's grid. ZoneCaption
 * only formats what the record holds, including the ready-made Dmax and volume texts, so the
 * record must have been recalculated first. GridSquareText works from the scale choice alone and
 * passes a tenth of the plot's side to Length.
 */
#include "recalc/ZoneCaption.h"

#include "calc/PlotScale.h"
#include "platform/CNumeric.h"
#include "recalc/CalcRecord.h"

#include <cmath>

using namespace trelvane;

namespace {

// The plot's grid has this many squares along each side.
constexpr int GRID_SQUARES = 10;

// A length with two significant figures at least, in m (or km from 1 km).
std::string Length(double metres)
{
    if (metres >= 1000)
        return FormatC("%g km", metres / 1000);
    // Needs a length above zero, which GridSquareText ensures. 0.34 has exponent -1 and gets two
    // decimals, 2.13 has exponent 0 and gives "2.1 m", and 21.3 has exponent 1 and gives "21 m".
    const int exponent = static_cast<int>(std::floor(std::log10(metres)));
    const int decimals = exponent >= 1 ? 0 : 1 - exponent;
    return FormatC("%.*f m", decimals, metres);
}

} // namespace

std::vector<std::string> ZoneCaption(const CalcRecord& r)
{
    std::vector<std::string> lines;
    const std::string call = r.m_UseCall ? r.m_NameCall : std::string("own values");
    lines.push_back(
        FormatC("Call: %s, %g kHz, %g dB re 1 \xC2\xB5Pa at 1 cm", call.c_str(), r.m_F, r.m_Abat));
    if (r.m_UseDet) {
        // Follows the source the zone was really computed from, not the user's shape choice.
        const char* shape = r.m_ZoneFromDetector ? "shape from the detector" : "shape from theory";
        lines.push_back(FormatC("Detector: %s, setting %g, threshold %g dB re 1 \xC2\xB5Pa, %s",
                                r.m_NameDetector.c_str(), r.m_SensSetting, r.m_Tdet, shape));
    } else {
        lines.push_back(FormatC("Detector: own values, threshold %g dB re 1 \xC2\xB5Pa, "
                                "diameter %g mm, shape from theory",
                                r.m_Tdet, r.m_Diam));
    }
    // The literal is split after the degree sign because C would otherwise read the C as another
    // hex digit of the escape.
    std::string weather = FormatC("Weather: %g \xC2\xB0"
                                  "C, %g %% RH, %.3g atm",
                                  r.m_T, r.m_RH, r.m_P);
    if (r.m_UseP == 0)
        weather += FormatC(" (elevation %g m)", r.m_Elev);
    lines.push_back(weather);
    lines.push_back(r.m_DmaxText + ", " + r.m_VolText);
    return lines;
}

std::string GridSquareText(int scale, double plotScale)
{
    double side = 0;
    if (scale == FITTED_SCALE_CHOICE)
        side = plotScale > 0 ? PLOT_SIZE / plotScale : 0;
    else if (scale >= 1 && scale <= LAST_SCALE_CHOICE)
        side = PLOT_SIZE / FixedScaleChoice(scale).unitsPerMetre;
    // Written as a negation so that NaN is refused too; an unknown scale choice leaves side at 0
    // and ends here.
    if (!(side > 0) || !std::isfinite(side))
        return std::string();
    return "square " + Length(side / GRID_SQUARES);
}
