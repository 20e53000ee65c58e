#pragma once

#include "files/FileStamp.h"
#include "files/SKtextfile.h"

#include <string>
#include <vector>

// What follows a detector's name in its file name.
inline constexpr const char* DETECTOR_SUFFIX = "_batdet.txt";

// A detector definition, "<name>_batdet.txt" in the definitions folder,
// reduced on loading to what the acoustic model needs for one sensitivity
// setting and one call frequency: the microphone diameter, the detection
// threshold and the direction table measured at that frequency.
//
// File: assignments "reference" (dB), "diameter" (mm), "frequency" (kHz, the
// frequency of the direction table that follows); commands "sensitivity" and
// "frequency" each followed by rows "key value" in increasing key order, and
// "direction" followed by rows "angle loss".
class Detector : public SKtextfile {
public:
    Detector();
    ~Detector() override;

    // Makes the definition current for that setting and call frequency (kHz).
    // A repeated load with the same name, folder, setting and frequency reads
    // nothing while the file is unchanged. On failure the message has been
    // shown, nothing is current, m_Diameter and m_Threshold are 0 and the
    // direction table is empty. folder ends with the path separator. A name
    // in another letter case finds its file, the exact name first (FindFile).
    bool Load(const std::string& folder, const std::string& name, double setting,
              double frequency);

    // Entry index of the direction table: angle off the axis in degrees and
    // the loss at that angle in dB. A bad index shows a message, gives false
    // and leaves angle and value alone.
    bool GetDirection(int index, double& angle, double& value) const;

    int m_DirectionCount = 0;
    double m_Diameter = 0.0;  // microphone diameter, mm
    double m_Threshold = 0.0; // detection threshold, dB re 1 µPa
    std::vector<double> m_DirectionValues; // loss per entry, dB
    std::vector<double> m_DirectionAngles; // angle per entry, degrees
    double m_Frequency = 0.0; // call frequency of the loaded content, kHz
    double m_Setting = 0.0;   // sensitivity setting of the loaded content
    std::string m_Path;
    std::string m_Name;       // name of the definition held; empty when none
    std::string m_Folder;

private:
    FileStamp m_Stamp; // of m_Path when the content became current
};
