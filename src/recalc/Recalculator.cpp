#include "recalc/Recalculator.h"

#include "calc/AcousticConstants.h"
#include "calc/PlotScale.h"
#include "calc/Zone.h"
#include "calc/ZoneFailure.h"
#include "files/LowerCase.h"
#include "platform/CNumeric.h"
#include "platform/Messages.h"

#include <cmath>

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

// What the window accepts, all bounds inclusive unless marked. The pressure
// is bounded as the formulas bound it; the temperature and humidity bounds are
// wider than the formulas' (-50..60 °C, 0..100 %): values between the two show
// as invalid derived quantities rather than being refused.
constexpr double TEMPERATURE_MIN = -100, TEMPERATURE_MAX = 50; // °C
constexpr double HUMIDITY_MIN = 0, HUMIDITY_MAX = 110;         // %
constexpr double FREQUENCY_MIN = 1, FREQUENCY_MAX = 1000;      // kHz
constexpr double AMPLITUDE_MIN = 10, AMPLITUDE_MAX = 500;      // dB re 1 µPa at 1 cm
constexpr double SETTING_MIN = -10, SETTING_BELOW = 20; // sensitivity setting, upper bound excluded
constexpr double THRESHOLD_MIN = 0, THRESHOLD_MAX = 400; // dB re 1 µPa
constexpr double DIAMETER_MAX = 10000;                   // mm, above 0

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

    if (useCall) {
        if (!m_BatCall.Load(r.m_PathDefinitions, r.m_NameCall)) {
            Fail(FAIL_CALL, NO_BAT_CALL);
            return;
        }
        r.m_Abat = m_BatCall.m_Amplitude;
        r.m_F = m_BatCall.m_Frequency;
        m_View.ShowRecord(r);
    } else {
        r.m_Sig1 = r.m_Abat;
        r.m_F1 = r.m_F;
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
            // The range goes with the message, as its detail.
            MessageLocation range;
            range.m_Reason = FormatC("a detector accepts settings from %g to below %g", SETTING_MIN,
                                     SETTING_BELOW);
            ShowMessage(INVALID_SENSITIVITY_SETTING, range);
            Fail(FAIL_EXCESS, FormatC("sensitivity setting %g is outside %g to below %g",
                                      r.m_SensSetting, SETTING_MIN, SETTING_BELOW));
            return;
        }
        if (!m_Detector.Load(r.m_PathDefinitions, r.m_NameDetector, r.m_SensSetting, r.m_F)) {
            Fail(FAIL_EXCESS, NO_DETECTOR);
            return;
        }
        r.m_Tdet = m_Detector.m_Threshold;
        r.m_Diam = m_Detector.m_Diameter;
        m_View.ShowRecord(r);
        Enable(&RecalcEnabled::m_UsePolar, m_Detector.m_DirectionCount != 0);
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
