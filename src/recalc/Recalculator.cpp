#include "recalc/Recalculator.h"

#include "calc/AcousticConstants.h"
#include "calc/PlotScale.h"
#include "recalc/RecordZone.h"
#include "calc/ZoneFailure.h"
#include "files/LowerCase.h"
#include "files/UnitSlips.h"
#include "platform/CNumeric.h"
#include "platform/Messages.h"
#include "platform/PassingHandler.h"

#include <cmath>
#include <utility>

using namespace trelvane;

namespace {

const char* const INVALID_SENSITIVITY_SETTING = "Invalid Sensitivity Setting";
const char* const ZONE_FROM_DETECTOR = "Zone of Reception from detector";
const char* const ZONE_FROM_THEORY = "Zone of Reception from theory";
const char* const ZONE_UNKNOWN = "Unable to calculate Zone of Reception";
const char* const DMAX_UNKNOWN = "Dmax unknown";
const char* const VOL_UNKNOWN = "Vol unknown";
// Why the zone was not calculated when a definition did not load; the
// loader has already said what was wrong with it.
const char* const NO_BAT_CALL = "the bat call definition could not be loaded";
const char* const NO_DETECTOR = "the detector definition could not be loaded";

// What the window accepts, all bounds inclusive unless marked. The weather
// is bounded as the formulas bound it, so that the window, `trelvane-cli
// zone` and a survey run calculate a zone for the same weather and say the
// same range when they cannot.
constexpr double TEMPERATURE_MIN = FORMULA_TEMPERATURE_MIN; // °C
constexpr double TEMPERATURE_MAX = FORMULA_TEMPERATURE_MAX; // °C
constexpr double HUMIDITY_MIN = FORMULA_HUMIDITY_MIN;       // %
constexpr double HUMIDITY_MAX = FORMULA_HUMIDITY_MAX;       // %
constexpr double FREQUENCY_MIN = 1, FREQUENCY_MAX = 1000;   // kHz
constexpr double AMPLITUDE_MIN = 10, AMPLITUDE_MAX = 500;   // dB re 1 µPa at 1 cm
constexpr double SETTING_MIN = -10, SETTING_BELOW = 20; // sensitivity setting, upper bound excluded
constexpr double THRESHOLD_MIN = 0, THRESHOLD_MAX = 400; // dB re 1 µPa
constexpr double DIAMETER_MAX = 10000;                   // mm, above 0

// A detector's settings for the "Invalid Sensitivity Setting" detail: its
// own table's span where it can be read, within what the window accepts.
std::string SettingRange(const std::string& folder, const std::string& name)
{
    double low = 0;
    double high = 0;
    if (!Detector::SettingSpan(folder, name, low, high))
        return FormatC("a detector accepts settings from %g to below %g", SETTING_MIN,
                       SETTING_BELOW);
    low = std::fmax(low, SETTING_MIN);
    if (high >= SETTING_BELOW)
        return FormatC("%s accepts settings from %g to below %g", name.c_str(), low, SETTING_BELOW);
    return FormatC("%s accepts settings from %g to %g", name.c_str(), low, high);
}

// Notes the reason given with the messages shown while it lives (passing
// them on), so that a failure can be said again on the status line.
class RecordReason final : public PassingHandler {
public:
    void ShowAt(const std::string& text, const MessageLocation& location) override
    {
        if (m_Reason.empty())
            m_Reason = location.m_Reason;
        PassingHandler::ShowAt(text, location);
    }

    std::string m_Reason;
};

} // namespace

bool IsNoneEntry(const std::string& name)
{
    // A first start remembers empty names while the lists show "None"; taking
    // the empty name for a definition would load nothing and zero the call.
    return name.empty() || LowerCase(name) == "none";
}

void SetFirstStartValues(CalcRecord& record)
{
    record.m_T = 20;
    record.m_RH = 50;
    record.m_Elev = 0;
    record.m_UseP = 0;
    record.m_F1 = 1;
    record.m_P1 = 1;
    record.m_Sig1 = 100;
    record.m_Sens1 = 6;
    record.m_Diam1 = 34;
    record.m_SensSetting = 100;
}

std::string DmaxText(double dmax)
{
    if (dmax < 10)
        return FormatC("Dmax = %.2lf (m)", dmax);
    if (dmax < 100)
        return FormatC("Dmax = %.1lf (m)", dmax);
    return FormatC("Dmax = %.0lf (m)", dmax);
}

std::string VolumeText(double volume)
{
    return FormatC("Vol = %.3g (m^3)", volume);
}

std::string HeightText(int scale, double plotScale)
{
    if (scale == FITTED_SCALE_CHOICE) {
        // One decimal, or as many as give two significant figures: a
        // small zone's "0.15 m" is not "0.1 m".
        const double side = PLOT_SIZE / plotScale;
        const int decimals =
            side > 0 && side < 1 ? 1 - static_cast<int>(std::floor(std::log10(side))) : 1;
        return FormatC("%.*f m", decimals, side);
    }
    return FixedScaleChoice(scale).heightText;
}

Recalculator::Recalculator(RecalcView& view) : m_View(view) {}

void Recalculator::TakeOwnValues()
{
    m_Record.m_P = m_Record.m_P1;
    m_Record.m_Tdet = m_Record.m_Sens1;
    m_Record.m_Diam = m_Record.m_Diam1;
    m_Record.m_Abat = m_Record.m_Sig1;
    m_Record.m_F = m_Record.m_F1;
}

void Recalculator::Enable(bool RecalcEnabled::*which, bool enable)
{
    m_Enabled.*which = enable;
    m_View.ShowEnabled(m_Enabled);
}

void Recalculator::KeepOwnValues()
{
    CalcRecord& r = m_Record;
    m_View.ReadControls(r);
    if (r.m_UseP != 0)
        r.m_P1 = r.m_P;
    if (r.m_UseDet == 0) {
        r.m_Sens1 = r.m_Tdet;
        r.m_Diam1 = r.m_Diam;
    }
    if (r.m_UseCall == 0) {
        r.m_F1 = r.m_F;
        r.m_Sig1 = r.m_Abat;
    }
}

void Recalculator::OnSelectCall(const std::string& name)
{
    CalcRecord& r = m_Record;
    r.m_NameCall = name;
    if (IsNoneEntry(r.m_NameCall)) {
        r.m_Abat = r.m_Sig1;
        r.m_F = r.m_F1;
        m_View.ShowRecord(r);
    }
    RecalcAndRedraw();
}

void Recalculator::OnSelectDetector(const std::string& name)
{
    CalcRecord& r = m_Record;
    r.m_NameDetector = name;
    if (IsNoneEntry(r.m_NameDetector)) {
        r.m_Tdet = r.m_Sens1;
        r.m_Diam = r.m_Diam1;
        m_View.ShowRecord(r);
    }
    RecalcAndRedraw();
}

void Recalculator::OnNewCallAmplitude(double amplitude)
{
    m_Record.m_Sig1 = amplitude;
    m_Record.m_F1 = m_Record.m_F;
    OnSelectCall(NONE_ENTRY);
}

void Recalculator::Recalculate()
{
    CalcRecord& r = m_Record;

    const bool useDetector = !IsNoneEntry(r.m_NameDetector);
    r.m_UseDet = useDetector ? 1 : 0;
    Enable(&RecalcEnabled::m_SensSetting, useDetector);
    Enable(&RecalcEnabled::m_UsePolar, useDetector);
    Enable(&RecalcEnabled::m_Tdet, !useDetector);
    Enable(&RecalcEnabled::m_Diam, !useDetector);

    const bool useCall = !IsNoneEntry(r.m_NameCall);
    r.m_UseCall = useCall ? 1 : 0;
    Enable(&RecalcEnabled::m_F, !useCall);
    Enable(&RecalcEnabled::m_Abat, !useCall);

    m_Warnings.clear();

    // A box that is not a number has been reported by the window, which
    // keeps the user's text there to be mended: nothing is calculated or
    // shown over it, and the results stay as they were, not current.
    if (!m_View.ReadControls(r))
        return;

    const bool pressureTyped = r.m_UseP != 0;
    Enable(&RecalcEnabled::m_P, pressureTyped);
    Enable(&RecalcEnabled::m_Elev, !pressureTyped);
    if (!pressureTyped)
        r.m_P = m_Calc.PressureFromElevation(r.m_Elev);

    if (!InClosedRange(r.m_P, PRESSURE_MIN, PRESSURE_MAX)) {
        // From the elevation, the pressure may not even be a number.
        Fail(FAIL_WEATHER, pressureTyped
                               ? OutsideRange("pressure", r.m_P, PRESSURE_MIN, PRESSURE_MAX, "atm")
                               : FormatC("the pressure at elevation %g m is outside %g to %g atm",
                                         r.m_Elev, PRESSURE_MIN, PRESSURE_MAX));
        return;
    }
    if (!InClosedRange(r.m_T, TEMPERATURE_MIN, TEMPERATURE_MAX)) {
        Fail(FAIL_WEATHER,
             OutsideRange("temperature", r.m_T, TEMPERATURE_MIN, TEMPERATURE_MAX, "°C"));
        return;
    }
    if (!InClosedRange(r.m_RH, HUMIDITY_MIN, HUMIDITY_MAX)) {
        Fail(FAIL_WEATHER, OutsideRange("humidity", r.m_RH, HUMIDITY_MIN, HUMIDITY_MAX, "%"));
        return;
    }
    Enable(&RecalcEnabled::m_Vs, true);
    r.m_Vs = m_Calc.SpeedOfSound(r.m_P, r.m_T, r.m_RH);
    m_View.ShowRecord(r);

    AddWarning(HumiditySlip(r.m_RH));
    AddWarning(TemperatureSlip(r.m_T));

    if (useCall) {
        const RecordReason reason;
        if (!m_BatCall.Load(r.m_PathDefinitions, r.m_NameCall)) {
            Fail(FAIL_CALL, reason.m_Reason.empty() ? NO_BAT_CALL : reason.m_Reason);
            return;
        }
        r.m_Abat = m_BatCall.m_Amplitude;
        r.m_F = m_BatCall.m_Frequency;
        m_View.ShowRecord(r);
    } else {
        r.m_Sig1 = r.m_Abat;
        r.m_F1 = r.m_F;
    }

    // Levels in another unit are warned of where a definition file gives
    // them; the own values of a first start (1 kHz, 100 dB) are no bat's.
    if (useCall) {
        for (SlipWarning& warning : DefinitionWarnings(&m_BatCall, nullptr))
            m_Warnings.push_back(std::move(warning));
    }

    if (!InClosedRange(r.m_F, FREQUENCY_MIN, FREQUENCY_MAX)) {
        Fail(FAIL_CALL, OutsideRange("frequency", r.m_F, FREQUENCY_MIN, FREQUENCY_MAX, "kHz"));
        return;
    }
    Enable(&RecalcEnabled::m_AA, true);
    r.m_AA = m_Calc.AtmosphericAbsorption(r.m_P, r.m_T, r.m_RH, r.m_F * HZ_PER_KHZ);
    m_View.ShowRecord(r);
    Enable(&RecalcEnabled::m_W, true);
    r.m_W = r.m_Vs / r.m_F; // m/s over kHz gives mm
    m_View.ShowRecord(r);

    if (!InClosedRange(r.m_Abat, AMPLITUDE_MIN, AMPLITUDE_MAX)) {
        Fail(FAIL_EXCESS, OutsideRange("amplitude", r.m_Abat, AMPLITUDE_MIN, AMPLITUDE_MAX, "dB"));
        return;
    }

    if (useDetector) {
        if (!(r.m_SensSetting >= SETTING_MIN && r.m_SensSetting < SETTING_BELOW)) {
            // The range goes with the message, as its detail: this
            // detector's own settings where its file says them.
            const std::string range = SettingRange(r.m_PathDefinitions, r.m_NameDetector);
            MessageLocation detail;
            detail.m_Reason = range;
            ShowMessage(INVALID_SENSITIVITY_SETTING, detail);
            Fail(FAIL_EXCESS, FormatC("sensitivity setting %g: ", r.m_SensSetting) + range);
            return;
        }
        {
            // The detector's own words for why it did not load (a setting
            // or frequency outside its tables: the value and the span).
            const RecordReason reason;
            if (!m_Detector.Load(r.m_PathDefinitions, r.m_NameDetector, r.m_SensSetting, r.m_F)) {
                Fail(FAIL_EXCESS, reason.m_Reason.empty() ? NO_DETECTOR : reason.m_Reason);
                return;
            }
        }
        r.m_Tdet = m_Detector.m_Threshold;
        r.m_Diam = m_Detector.m_Diameter;
        m_View.ShowRecord(r);
        Enable(&RecalcEnabled::m_UsePolar, m_Detector.m_DirectionCount != 0);
        for (SlipWarning& warning : DefinitionWarnings(nullptr, &m_Detector))
            m_Warnings.push_back(std::move(warning));
    } else {
        r.m_Sens1 = r.m_Tdet;
        r.m_Diam1 = r.m_Diam;
    }

    if (!InClosedRange(r.m_Tdet, THRESHOLD_MIN, THRESHOLD_MAX)) {
        Fail(FAIL_EXCESS, OutsideRange("threshold", r.m_Tdet, THRESHOLD_MIN, THRESHOLD_MAX, "dB"));
        return;
    }
    Enable(&RecalcEnabled::m_Se, true);
    r.m_Se = r.m_Abat - r.m_Tdet;
    m_View.ShowRecord(r);

    if (!PositiveUpTo(r.m_Diam, DIAMETER_MAX)) {
        Fail(FAIL_ZONE,
             FormatC("diameter %g mm is not above 0 and at most %g mm", r.m_Diam, DIAMETER_MAX));
        return;
    }
    if (!ComputeZone(r, m_Detector)) {
        Fail(FAIL_ZONE, ZoneFailureReason(r.m_P, r.m_T, r.m_RH, r.m_AA, r.m_Se, r.m_ZoneVolume));
        return;
    }
    Succeed();
}

void Recalculator::AddWarning(const std::string& text)
{
    if (!text.empty())
        m_Warnings.push_back({text, MessageLocation()});
}

std::string Recalculator::WarningLine() const
{
    if (m_Warnings.empty())
        return std::string();
    MessageLocation where = m_Warnings.front().m_Location;
    // The folder is the definitions folder the user chose; the name says
    // which file.
    const std::size_t separator = where.m_File.find_last_of("/\\");
    if (separator != std::string::npos)
        where.m_File.erase(0, separator + 1);
    std::string line = LocatedText("warning: " + m_Warnings.front().m_Text, where);
    if (m_Warnings.size() > 1)
        line += FormatC(" (and %d more)", static_cast<int>(m_Warnings.size() - 1));
    return line;
}

void Recalculator::Succeed()
{
    CalcRecord& r = m_Record;
    m_FailReason.clear();
    r.m_ZoneValid = 1;
    r.m_ZoneText = r.m_ZoneFromDetector ? ZONE_FROM_DETECTOR : ZONE_FROM_THEORY;
    Enable(&RecalcEnabled::m_DmaxText, true);
    Enable(&RecalcEnabled::m_VolText, true);
    r.m_DmaxText = DmaxText(r.m_ZoneDmax);
    r.m_VolText = VolumeText(r.m_ZoneVolume);
    r.m_HeightText = HeightText(r.m_Scale, r.m_PlotScale);
    m_View.ShowRecord(r);
}

void Recalculator::Fail(FailureLevel level, const std::string& reason)
{
    CalcRecord& r = m_Record;
    m_FailReason = reason;
    // Each level resets what it could not compute and everything after it.
    switch (level) {
    case FAIL_WEATHER:
        Enable(&RecalcEnabled::m_Vs, false);
        r.m_Vs = 0;
        [[fallthrough]];
    case FAIL_CALL:
        Enable(&RecalcEnabled::m_AA, false);
        r.m_AA = 0;
        Enable(&RecalcEnabled::m_W, false);
        r.m_W = 0;
        [[fallthrough]];
    case FAIL_EXCESS:
        Enable(&RecalcEnabled::m_Se, false);
        r.m_Se = 0;
        [[fallthrough]];
    case FAIL_ZONE:
        // The plot side keeps its last text; the plot itself is hidden.
        Enable(&RecalcEnabled::m_DmaxText, false);
        Enable(&RecalcEnabled::m_VolText, false);
        r.m_DmaxText = DMAX_UNKNOWN;
        r.m_VolText = VOL_UNKNOWN;
        r.m_ZoneValid = 0;
        r.m_ZoneText = ZONE_UNKNOWN;
        break;
    }
    m_View.ShowRecord(r);
}

void Recalculator::RecalcAndRedraw()
{
    Recalculate();
    m_View.Redraw();
}

void Recalculator::OnChangeElev()
{
    m_View.ReadControls(m_Record);
    m_Record.m_P = m_Calc.PressureFromElevation(m_Record.m_Elev);
    m_View.ShowRecord(m_Record);
    RecalcAndRedraw();
}

void Recalculator::OnRadioPressure()
{
    m_View.ReadControls(m_Record);
    m_Record.m_P = m_Record.m_P1;
    m_View.ShowRecord(m_Record);
    RecalcAndRedraw();
}

void Recalculator::OnRadioElevation()
{
    RecalcAndRedraw();
}

void Recalculator::OnShape()
{
    RecalcAndRedraw();
}
