#pragma once

#include "files/SKtextfile.h"
#include "survey/RunProvenance.h"
#include "time/SKT64.h"

#include <string>

// The result file of a batch run, "<name>_actdens.txt": ten header
// assignments recording every input that shaped the detection volume, a
// comment line naming the program and the options that made it
//     ; made by Trelvane 1.3; options: shape=theory sigma_level=3 sigma_threshold=2
// (see RunProvenance), then a
// "date = YYYY/MM/DD" line for each date of the activity file, each followed
// by one tab-separated data line per period:
//     start  end  AA (dB/m)  Vs (m/s)  W (m)  Dmax (m)  V (m³)  density
// with the times as hh:mm and every number in engineering notation. Periods
// after midnight stay under the date line of their evening.
class ActDensity : public SKtextfile {
public:
    ActDensity();
    ~ActDensity() override = default;

    // Starts the new content of folder + name + "_actdens.txt", which
    // replaces the file at Close (Discard keeps the old one). False after
    // "Cannot open Activity Density File".
    bool Open(const std::string& folder, const std::string& name);

    // The ten header lines. False, leaving the lines already written, when
    // the file is not open or a line cannot be written.
    // detectorSetting as in the activity file   diameter: m
    // threshold: dB re 1 µPa   frequency: Hz   amplitude: dB re 1 µPa at 1 cm
    // elevation: m   pressure: atm   effectiveSensitivity: dB
    // useDetector: the volume comes from the detector's direction table.
    bool WriteHeader(const std::string& detectorName, double detectorSetting, double diameter,
                     double threshold, const std::string& batCallName, double frequency,
                     double amplitude, double elevation, double pressure,
                     double effectiveSensitivity, bool useDetector);

    // The comment line of RunProvenance, after the header. False when the
    // line cannot be written.
    bool WriteProvenance(const RunProvenance& provenance);

    // "date = YYYY/MM/DD". False when the line cannot be written.
    bool WriteDate(SKT64 date);

    // One period. absorption: dB/m   speed: m/s   wavelength: m   dmax: m
    // volume: m³   density: activity per 1 000 000 m³.
    // False when the file is not open or the line cannot be written.
    bool WriteData(SKT64 start, SKT64 end, double absorption, double speed, double wavelength,
                   double dmax, double volume, double density);

    std::string m_Name;
    std::string m_Folder;
    std::string m_Path;
};
