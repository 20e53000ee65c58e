#pragma once

#include "calc/SKcalc.h"
#include "files/BatCall.h"
#include "files/Detector.h"
#include "files/UnitSlips.h"
#include "recalc/CalcRecord.h"
#include "recalc/RecalcView.h"

#include <string>
#include <vector>

// Brings the main window's calculation record up to date from what the user
// has typed and chosen: which definition files are used, the pressure, speed
// of sound, absorption, wavelength and excess level, the zone of reception and
// the four result texts, together with which inputs and results are in use
// (RecalcEnabled); it also keeps and restores the user's own values. It reaches the window only
// through RecalcView, so it runs the same under the desktop window, the command-line tool and the
// tests.
class Recalculator {
public:
    explicit Recalculator(RecalcView& view);
    Recalculator(const Recalculator&) = delete;
    Recalculator& operator=(const Recalculator&) = delete;

    // One full recalculation. The only message of its own is
    // "Invalid Sensitivity Setting"; the definition loaders report their own
    // failures. A box the window cannot read as a number stops it before
    // anything is calculated.
    void Recalculate();

    // Recalculate, then redraw the window with the plot.
    void RecalcAndRedraw();

    // The elevation box changed: the pressure follows it at once.
    void OnChangeElev();

    // The pressure radio was chosen: the user's own typed pressure comes back.
    void OnRadioPressure();

    void OnRadioElevation();
    void OnShape();

    // Puts the user's own values (m_F1, m_Sig1, m_Sens1, m_Diam1, m_P1) into
    // the fields they stand for, as the window does when it opens.
    void TakeOwnValues();

    // The window is closing: reads the boxes, and keeps what the user typed
    // as the own values wherever no definition file supplied it (the
    // frequency and amplitude with no bat call, the threshold and diameter
    // with no detector, the pressure while it is typed), to be remembered.
    // A box that is not a number has been reported; what was read stands.
    void KeepOwnValues();

    // A bat call, or a detector, was chosen by its listed name. For the None
    // entry the user's own values come back into the boxes (frequency and
    // amplitude, or threshold and diameter); then recalculate and redraw.
    void OnSelectCall(const std::string& name);
    void OnSelectDetector(const std::string& name);

    // A new call derived from a measured distance: its amplitude becomes the
    // user's own, with the frequency in use, shown through the None entry of
    // the bat calls (the window selects that entry in its list).
    void OnNewCallAmplitude(double amplitude);

    // The calculation state the window shows and edits.
    CalcRecord& Record() { return m_Record; }
    const CalcRecord& Record() const { return m_Record; }
    // The chosen bat call, when one is used; the window's one BatCall, which
    // also saves a new call.
    BatCall& ChosenCall() { return m_BatCall; }
    const BatCall& ChosenCall() const { return m_BatCall; }
    // Why the last recalculation found no zone ("humidity 105 % is outside 0
    // to 100 %"); empty after one that found it. Not a message of its own:
    // a caller that reports the failure shows it beside the window's text.
    const std::string& FailReason() const { return m_FailReason; }
    // What the last recalculation found implausible though usable (a level
    // that looks like dB SPL, a humidity typed as a fraction, a detector
    // without a direction table at the call's frequency), each with the
    // file and line it came from where there is one; the numbers stand.
    // Not shown by the recalculation: the window puts them on its status
    // line, the command-line tool prints them as warnings.
    const std::vector<SlipWarning>& Warnings() const { return m_Warnings; }
    // The first warning on one line, as a status line shows it ("warning:"
    // and the text, after the file name and line), with how many more there
    // are; empty without warnings.
    std::string WarningLine() const;

private:
    CalcRecord m_Record;
    SKcalc m_Calc;
    BatCall m_BatCall;   // the chosen bat call, when one is used
    Detector m_Detector; // the chosen detector, when one is used
    std::string m_FailReason;
    std::vector<SlipWarning> m_Warnings;

    void AddWarning(const std::string& text);
    // Where a recalculation gave up; each level also resets everything the
    // levels after it reset.
    enum class FailureLevel {
        FAIL_WEATHER, // no speed of sound
        FAIL_CALL,    // no absorption or wavelength
        FAIL_EXCESS,  // no excess level
        FAIL_ZONE,    // no zone
    };
    using enum FailureLevel;
    // Gives up at that level; reason says why, for m_FailReason.
    void Fail(FailureLevel level, const std::string& reason);
    void Succeed();
    // Turns one input or result on or off and shows the whole state.
    void Enable(bool RecalcEnabled::*which, bool enable);

    RecalcView& m_View;
    RecalcEnabled m_Enabled; // as the view shows it
};

// True when a chosen definition name means that no file is used and the
// user's own values apply: the list entry "None" or a stored "none" in any
// case, and the empty name a first start remembers.
bool IsNoneEntry(const std::string& name);

namespace trelvane {

// The first entry of both lists: no definition file, the user's own values.
inline constexpr const char* NONE_ENTRY = "None";

} // namespace trelvane

// The persisted values of a first start (20 °C, 50 %, elevation 0 m as the
// input, own frequency 1 kHz, pressure 1 atm, amplitude 100 dB, threshold
// 6 dB, diameter 34 mm, sensitivity setting 100), for callers that run the
// calculation without stored settings.
void SetFirstStartValues(CalcRecord& record);

// The result texts as the window shows them.
// dmax: m, two decimals below 10 m, one below 100 m, none from 100 m.
std::string DmaxText(double dmax);
// volume: m^3, three significant digits.
std::string VolumeText(double volume);
// Side of the plotted square for a graph scale choice (calc/PlotScale.h); for
// the fitted choice it comes from plotScale, units per metre.
std::string HeightText(int scale, double plotScale);
