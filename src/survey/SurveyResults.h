#pragma once

#include "survey/DensityBand.h"
#include "survey/RunProvenance.h"
#include "time/SKT64.h"

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

// A results file "<name>_actdens.txt" read back, for showing a survey's
// results: its header, its periods and how the run ended. The results file
// holds, per period, only the times and the run's acoustic figures with
// three significant digits (see ActDensity); the count and the mean weather
// of each period come from the survey's own activity and weather files
// beside it (AddSurveyInputs), and only when those still agree with the
// results.

namespace trelvane {

inline constexpr double NO_VALUE = std::numeric_limits<double>::quiet_NaN();

} // namespace trelvane

struct ResultsPeriod {
    SKT64 m_Start; // date and time; after midnight the date is the next day's
    SKT64 m_End;
    double m_Absorption = trelvane::NO_VALUE; // dB/m
    double m_Speed = trelvane::NO_VALUE;      // m/s
    double m_Wavelength = trelvane::NO_VALUE; // m
    double m_Dmax = trelvane::NO_VALUE;       // m
    double m_Volume = trelvane::NO_VALUE;     // m³
    double m_Density = trelvane::NO_VALUE;    // activity per 1 000 000 m³
    // From the activity and weather files; NO_VALUE when not known.
    double m_Count = trelvane::NO_VALUE;
    double m_Temperature = trelvane::NO_VALUE; // °C, mean over the period
    double m_Humidity = trelvane::NO_VALUE;    // %, mean over the period
    // False when the volume could not be calculated: no density, a gap in
    // the survey rather than a zero.
    bool m_Calculated = true;
    long long m_Line = 0; // line of the results file; 0 for the period a stopped run names
    // The density's band, interval and rates (AddDensityFigures); unknown
    // until then.
    DensityFigures m_Figures;
};

struct SurveyResults {
    std::string m_Path;
    std::string m_Folder; // ends with the path separator, or empty
    std::string m_Name;   // the survey's base name; the file name when it has no "_actdens.txt"
    bool m_SurveyName = false; // the file is named "<name>_actdens.txt"

    // The header, as the run wrote it; NO_VALUE or empty where missing.
    std::string m_Detector;
    double m_Setting = trelvane::NO_VALUE;
    double m_Diameter = trelvane::NO_VALUE;  // m
    double m_Threshold = trelvane::NO_VALUE; // dB re 1 µPa
    std::string m_BatCall;
    double m_Frequency = trelvane::NO_VALUE;            // Hz
    double m_Amplitude = trelvane::NO_VALUE;            // dB re 1 µPa at 1 cm
    double m_Elevation = trelvane::NO_VALUE;            // m
    double m_Pressure = trelvane::NO_VALUE;             // atm
    double m_EffectiveSensitivity = trelvane::NO_VALUE; // dB
    std::string m_Shape;                                // "theory" or "detector"
    // The program and the options that made the file, from its comment
    // line; m_HasProvenance false for a file written without one.
    RunProvenance m_Provenance;
    bool m_HasProvenance = false;

    std::vector<ResultsPeriod> m_Periods; // in the order of the file

    bool m_Stopped = false;   // the file ends with "; run stopped: ..."
    std::string m_StopReason; // the text after "; run stopped: "

    // Why the file does not look like one Trelvane wrote; empty when it does.
    // Only the first MAX_DOUBTS are kept, and m_MoreDoubts counts the rest:
    // a foreign file of a million unreadable lines has a million reasons,
    // which nobody reads past the first few.
    std::vector<std::string> m_Doubts;
    long long m_MoreDoubts = 0;
    static constexpr std::size_t MAX_DOUBTS = 8;

    // Where the counts and the weather came from, or why they are missing.
    std::string m_InputsNote;

    // The uncertainties of the level band (AddDensityFigures), and why the
    // band is missing when it is.
    BandSettings m_Band;
    bool m_BandRecorded = false; // m_Band as the run that wrote the file recorded it
    std::string m_BandNote;

    bool LooksWritten() const { return m_Doubts.empty(); }
};

// Reads the results file at path. False after "Cannot read results file"
// (located at the file) when it cannot be opened; otherwise true with what
// the file holds, lines it cannot read noted among m_Doubts.
bool ReadSurveyResults(const std::string& path, SurveyResults& results);

// Adds each period's count and mean weather from "<name>_activity.txt" and
// "<name>_weather.txt" beside the results, read as the run reads them. The
// counts are taken only when the activity file has exactly these periods and
// every count gives the density the results file shows; the weather only
// when it gives the speed of sound the results file shows. The survey files'
// own messages are not shown: m_InputsNote says what was used, or why not.
void AddSurveyInputs(SurveyResults& results);

// Adds each period's level band, Poisson interval and rates per hour
// (DensityBand), from the figures of the results file, the counts
// AddSurveyInputs found and the uncertainties of settings. The two extra
// volumes come from the zone the run used: the theoretical one, or the
// direction table of the detector the header names, loaded from
// pathDefinitions. The edges are scaled to the file's own volume, so the
// band brackets the density shown even though the file's figures are
// rounded. The uncertainties the file's own provenance records take the
// place of settings, so that the band is the one the run's table holds.
// Sets m_Band and m_BandRecorded, and m_BandNote when the band cannot be
// shown.
void AddDensityFigures(SurveyResults& results, const BandSettings& settings,
                       const std::string& pathDefinitions);

// Writes the periods to path as the table `trelvane-cli run --csv` writes
// (ActDensityCsv), in the order of the results file, with the figures the
// results file holds; a value not known (a count without the activity
// file, a gap's volume) is written "nan". False after "Cannot write CSV
// file"; an earlier file at path then stays as it was.
bool WriteResultsTable(const SurveyResults& results, const std::string& path);

// A number with `digits` significant digits and no exponent ("4120",
// "18.2", "0.0156"), with a full stop whatever the locale; empty for
// NO_VALUE.
std::string PlainNumber(double value, int digits = 3);
