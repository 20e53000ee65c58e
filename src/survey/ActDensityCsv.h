#pragma once

#include "files/SKtextfile.h"
#include "survey/DensityBand.h"
#include "time/SKT64.h"

#include <string>

// The activity densities of a survey as a table that R, Python and
// spreadsheets read as it is: "<name>_actdens.csv", written beside
// "<name>_actdens.txt" when asked for. RFC 4180: comma-separated, CR LF line
// ends, a field quoted (its quotes doubled) only when it holds a comma, a
// quote or a line break; a full stop as decimal mark whatever the locale.
// One header row with the units in the column names, then one row per
// period:
//     survey, start, end, count, temperature_c, humidity_pct,
//     absorption_db_per_m, speed_of_sound_m_per_s, wavelength_m, dmax_m,
//     volume_m3, density_per_million_m3,
//     detector, setting, diameter_m, threshold_db, batcall, frequency_khz,
//     amplitude_db, elevation_m, pressure_atm, effective_sensitivity_db, shape,
//     night, density_low, density_high, density_poisson_low, density_poisson_high,
//     passes_per_hour, density_per_hour, program, options
// The band's six (DensityBand) are per million m³ like the density, the rates
// per hour of the period; the level band is "nan" when it is off, and
// density_high "inf" when the lowered level leaves no zone.
// The start and end are ISO 8601 local date-times (2023-06-15T00:15:00), the
// real dates, so a period after midnight carries the next day's date; the
// night is the date of its evening (2023-06-14), as NightOf gives it, so that
// the rows group by night as they are. The program ("Trelvane 1.3") and the
// options ("shape=theory") say how the numbers were made. Every
// number is the shortest text that reads back as exactly the same double,
// so the table loses nothing the run computed. The survey's settings repeat
// on every row, so that the rows of many surveys stack into one table.
//
// Like every file Trelvane writes, the table takes the old file's place only
// at Close; Discard leaves the old one as it was.
class ActDensityCsv : public SKtextfile {
public:
    // The settings of one run, the same on every row.
    struct Survey {
        std::string name;                // the survey's base name
        std::string detector;            // as the activity file names it
        double setting = 0;              // the detector's sensitivity setting
        double diameter = 0;             // m
        double threshold = 0;            // dB re 1 µPa
        std::string batCall;             // as the activity file names it
        double frequency = 0;            // kHz
        double amplitude = 0;            // dB re 1 µPa at 1 cm
        double elevation = 0;            // m
        double pressure = 0;             // atm
        double effectiveSensitivity = 0; // dB, amplitude - threshold
        bool useDetector = false;        // the zone from the detector's direction table
        // RunProvenance::ProgramText and OptionsText; empty when not known
        // (results read back from a file written without them).
        std::string program;
        std::string options;
    };

    // Starts the new content of folder + survey.name + "_actdens.csv" and
    // writes the header row. False after "Cannot write CSV file".
    bool Open(const std::string& folder, const Survey& survey);
    // The same at any path, for a table saved where the user chooses.
    bool OpenAt(const std::string& path, const Survey& survey);

    // One period. count as in the activity file   temperature: °C
    // humidity: %   absorption: dB/m   speed: m/s   wavelength: m   dmax: m
    // volume: m³   density: activity per 1 000 000 m³   figures: its band,
    // interval and rates. False after "Cannot write CSV file" (the file is
    // then given up).
    bool WriteRow(SKT64 start, SKT64 end, double count, double temperature, double humidity,
                  double absorption, double speed, double wavelength, double dmax, double volume,
                  double density, const DensityFigures& figures);

    // Removes the table a former run left at m_Path: once the results file
    // holds other numbers, that table would no longer agree with it. False
    // when a file is there and cannot be removed.
    bool RemoveEarlier() const;

    // Shows "Cannot write CSV file" at m_Path.
    void ShowWriteFailure() const;

    // The shortest decimal text that reads back as exactly this double
    // ("0.1", "1e-05", "343.83315594095149", "inf").
    static std::string Number(double value);
    // The text as one RFC 4180 field. A text a spreadsheet would run as a
    // formula (one that starts with = + - @, a tab or a CR and is no
    // number) gets an apostrophe before it, inside the quotes: "'=1+2".
    static std::string Field(const std::string& text);

    std::string m_Path;

private:
    std::string m_SurveyName; // the first field of every row
    std::string m_Settings;   // the settings' fields of every row, with their leading comma
    std::string m_MadeBy;     // the last fields of every row, with their leading comma
};
