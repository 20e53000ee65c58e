#pragma once

#include "files/FileStamp.h"
#include "files/SKtextfile.h"

#include <string>
#include <vector>

struct MessageLocation;

namespace trelvane {

// What follows a detector's name in its file name.
inline constexpr const char* DETECTOR_SUFFIX = "_batdet.txt";

} // namespace trelvane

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
    bool Load(const std::string& folder, const std::string& name, double setting, double frequency);

    // The settings the detector's sensitivity table covers, from its first
    // and lowest row to its highest, read quietly from the file of that
    // name; false when the file or its table cannot be read. For a message
    // about a setting outside them, before anything is loaded.
    static bool SettingSpan(const std::string& folder, const std::string& name, double& low,
                            double& high);

    // Entry index of the direction table: angle off the axis in degrees and
    // the loss at that angle in dB. A bad index shows a message, gives false
    // and leaves angle and value alone.
    bool GetDirection(int index, double& angle, double& value) const;

    int m_DirectionCount = 0;
    double m_Diameter = 0.0;               // microphone diameter, mm
    double m_Threshold = 0.0;              // detection threshold, dB re 1 µPa
    std::vector<double> m_DirectionValues; // loss per entry, dB
    std::vector<double> m_DirectionAngles; // angle per entry, degrees
    double m_Frequency = 0.0;              // call frequency of the loaded content, kHz
    double m_Setting = 0.0;                // sensitivity setting of the loaded content
    std::string m_Path;
    std::string m_Name; // name of the definition held; empty when none
    std::string m_Folder;
    // Where the loaded values came from, for a warning about them: the lines
    // of the reference and diameter assignments and of the sensitivity
    // table, 0 when the file has none; and the frequencies, kHz, of every
    // direction table in the file, whichever was loaded.
    long long m_ReferenceLine = 0;
    long long m_DiameterLine = 0;
    long long m_SensitivityLine = 0;
    std::vector<double> m_TableFrequencies;

private:
    // What Load has gathered from the file so far; it becomes the content
    // only once the whole file has been read.
    struct LoadState {
        double m_Reference = 0.0;   // dB
        double m_Sensitivity = 0.0; // dB, the sensitivity table at m_Setting
        double m_Response = 0.0;    // dB, the frequency table at m_Frequency
        double m_Diameter = 0.0;    // mm
        bool m_HasTableFrequency = false;
        double m_TableFrequency = 0.0; // kHz, of the direction table that follows
        bool m_SkipRows = false;       // rows of a table not needed here
    };

    // The steps of Load. Each takes the current line of the open file; false
    // when it failed, the message shown and nothing current (Fail).
    // An assignment: reference, diameter or the direction table's frequency.
    bool ReadAssignment(LoadState& state);
    // A command and the rows that belong to it. lineAhead: the step has read
    // past its rows, so the current line (haveLine, false at the end) is
    // still to be dealt with.
    bool ReadCommand(LoadState& state, bool& lineAhead, bool& haveLine);
    // The sensitivity or the frequency table: the row for m_Setting or
    // m_Frequency, interpolated between the rows around it.
    bool ReadLookUpTable(LoadState& state, bool isSensitivity);
    // The rows of a direction table measured at m_Frequency, up to the first
    // line that is not data.
    bool ReadDirections(bool& haveLine);
    // Shows the message and leaves nothing current; false.
    bool Fail(const std::string& message, const MessageLocation& location);
    // line: 0 for the file as a whole. expected: what the line should have
    // been, shown after the message.
    bool Fail(const std::string& message, long long line, const std::string& expected = "");
    // A file cut short by a disk fault would give another threshold or zone
    // without a word: the file could not be read, whatever was read.
    bool FailRead();

    FileStamp m_Stamp; // of m_Path when the content became current
};
