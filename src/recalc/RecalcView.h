#pragma once

struct CalcRecord;

// Which of the window's inputs and results are in use, one member for each
// that the recalculation turns on and off, named after the field it shows.
// Every member starts true, as a window's controls do when it opens.
struct RecalcEnabled {
    bool m_SensSetting = true; // the detector's sensitivity setting, with its caption
    bool m_UsePolar = true;    // the choice of the detector's directional shape
    bool m_Tdet = true;        // the own detector threshold
    bool m_Diam = true;        // the own microphone diameter
    bool m_F = true;           // the own call frequency
    bool m_Abat = true;        // the own call amplitude
    bool m_P = true;           // the typed pressure
    bool m_Elev = true;        // the elevation
    bool m_Vs = true;          // the speed of sound
    bool m_AA = true;          // the atmospheric absorption
    bool m_W = true;           // the wavelength
    bool m_Se = true;          // the excess level
    bool m_DmaxText = true;    // the Dmax result
    bool m_VolText = true;     // the volume result
};

// What the recalculation needs of the main window. The window implements it;
// the command-line tool and the tests supply their own.
class RecalcView {
public:
    virtual ~RecalcView() = default;

    // Reads every bound control into the record, in the window's exchange
    // order. Returns false when a box did not hold a number: the window has
    // already asked the user for one, and the fields after that box keep their
    // values.
    virtual bool ReadControls(CalcRecord& record) = 0;

    // Writes the record into every bound control.
    virtual void ShowRecord(const CalcRecord& record) = 0;

    // Enables each input and result as the state says; called whenever one
    // of them changes, so the window always shows the whole state.
    virtual void ShowEnabled(const RecalcEnabled& enabled) = 0;

    // Redraws the whole window at once, the zone plot included.
    virtual void Redraw() = 0;
};
