#pragma once

#include <string>
#include <vector>

// The main window's calculation state: inputs, derived acoustic quantities,
// the user's own values, choices, folders, the zone of reception and the texts
// that report it. Plain data, read and written directly by the recalculation,
// the zone, the settings, the window, the plot and the batch run; it has no
// behaviour of its own. All fields are touched on the user-interface thread
// only.
struct CalcRecord {
    // Room for twice the 181 points of a theoretical outline, reserved when a
    // record is constructed (a copy holds only what it copies): filling the
    // zone of such a record never reallocates, from theory or from a detector's
    // table of up to this many directions.
    static constexpr int ZONE_RESERVE = 362;

    CalcRecord()
    {
        m_ZoneAngle.reserve(ZONE_RESERVE);
        m_ZoneDistance.reserve(ZONE_RESERVE);
        m_ZoneLateral.reserve(ZONE_RESERVE);
        m_ZoneForward.reserve(ZONE_RESERVE);
    }

    // Inputs and derived quantities.
    double m_T = 0;    // air temperature, °C
    double m_RH = 0;   // relative humidity, %
    double m_Elev = 0; // elevation above sea level, m
    double m_P = 0;    // air pressure, atm (typed, or derived from m_Elev)
    int m_UseP = -1;   // 0: pressure from the elevation; 1: pressure typed; -1: neither chosen
    double m_F = 0;    // call frequency, kHz
    double m_Abat = 0; // call source amplitude, dB re 1 µPa at 1 cm
    double m_SensSetting = 0; // position of the detector's sensitivity control, no unit
    double m_Tdet = 0;        // detector threshold, dB re 1 µPa
    double m_Diam = 0;        // microphone diameter, mm
    int m_UsePolar = 0;       // 1: use the detector's directional response
    double m_Vs = 0;          // speed of sound, m/s (derived)
    double m_W = 0;           // wavelength m_Vs / m_F, mm (m/s over kHz gives mm; derived)
    double m_AA = 0;          // atmospheric absorption at the call frequency, dB/m (derived)
    double m_Se = 0;          // excess level m_Abat - m_Tdet, dB (derived)

    // The user's own values, kept while a definition file supplies the shown
    // value and restored when the None entry is chosen again.
    double m_F1 = 0;    // own m_F, kHz
    double m_Sig1 = 0;  // own m_Abat, dB
    double m_Sens1 = 0; // own m_Tdet, dB
    double m_Diam1 = 0; // own m_Diam, mm
    double m_P1 = 0;    // own m_P while the pressure is typed, atm

    // Choices and state.
    std::string m_NameCall; // chosen bat call (file name without "_batcall.txt") or the None entry
    std::string
        m_NameDetector; // chosen detector (file name without "_batdet.txt") or the None entry
    int m_UseCall = 0;  // 1: a bat call definition file is used
    int m_UseDet = 0;   // 1: a detector definition file is used
    std::string
        m_PathDefinitions;  // folder of the definition files, ends with the separator once set
    std::string m_PathData; // folder of weather, activity and output files, ends with the separator
                            // once set
    std::string m_RunFilePath; // last activity file chosen for a batch run
    int m_Scale = 0;           // graph scale choice (calc/PlotScale.h)
    // Uncertainties of the run's level band, dB (survey/DensityBand.h).
    double m_SigmaLevel = 3;
    double m_SigmaThreshold = 2;
    int m_ZoneValid = 0; // 1: the last recalculation produced a zone

    // Zone of reception; the four arrays hold exactly m_ZoneCount elements.
    std::vector<double> m_ZoneAngle;    // angle of each point, degrees
    std::vector<double> m_ZoneDistance; // detection distance of each point, m
    std::vector<double> m_ZoneLateral;  // offset across the detector's axis, m, signed
    std::vector<double> m_ZoneForward;  // offset along the axis, m
    int m_ZoneCount = 0;                // number of points
    double m_ZoneDmax = 0;              // largest detection distance, m
    double m_ZoneVolume = 0;            // volume of the zone, m^3
    double m_PlotScale = 0;             // plot units per metre
    int m_ZoneFromDetector = 0;         // 1: outline built from the detector's direction table

    // Result texts shown by the window.
    std::string m_DmaxText;   // Dmax result or "Dmax unknown"
    std::string m_VolText;    // volume result or "Vol unknown"
    std::string m_ZoneText;   // where the zone came from, or that it could not be calculated
    std::string m_HeightText; // side length of the square plot, e.g. "1.0 m"
};
