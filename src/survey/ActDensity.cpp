/*
 * Writes the text results of a survey run line by line through the SKtextfile base. Each writer
 * gathers its items with AddText and AddNumber, sets the kind of line and hands them to
 * WriteItems, whose result it passes on. Nothing here enforces the order of calls: the caller
 * opens the file, then writes the header, the provenance, and each date before its periods.
 */
#include "survey/ActDensity.h"

#include "platform/Messages.h"
#include "survey/SurveyPath.h"

using namespace trelvane;

namespace {

// Any negative precision selects the engineering form of FormatNumber.
const int ENGINEERING = -3;

} // namespace

ActDensity::ActDensity()
{
    m_Precision = ENGINEERING;
}

bool ActDensity::Open(const std::string& folder, const std::string& name)
{
    m_Name = name;
    m_Folder = folder;
    m_Path = SurveyFilePath(folder, name, RESULTS_SUFFIX);
    // The path is stored before this attempt, so the message can name the file that failed.
    if (!OpenWrite(m_Path)) {
        MessageLocation location(m_Path);
        location.m_Reason = WriteFailure();
        ShowMessage("Cannot open Activity Density File", location);
        return false;
    }
    return true;
}

bool ActDensity::WriteHeader(const std::string& detectorName, double detectorSetting,
                             double diameter, double threshold, const std::string& batCallName,
                             double frequency, double amplitude, double elevation, double pressure,
                             double effectiveSensitivity, bool useDetector)
{
    if (!m_WriteOpen)
        return false;
    Reset();
    struct Line {
        const char* key;
        const std::string* text; // written before the number when set
        double number;
        bool hasNumber;
    };
    // A named local, because the table below keeps its address and reads it in the loop.
    const std::string shape = useDetector ? "detector" : "theory";
    // The order of the entries is the order of the lines in the file.
    const Line lines[] = {
        {"detector", &detectorName, detectorSetting, true},
        {"diameter", nullptr, diameter, true},
        {"threshold", nullptr, threshold, true},
        {"batcall", &batCallName, 0, false},
        {"frequency", nullptr, frequency, true},
        {"signal", nullptr, amplitude, true},
        {"elevation", nullptr, elevation, true},
        {"pressure", nullptr, pressure, true},
        {"effectivesensitivity", nullptr, effectiveSensitivity, true},
        {"shape", &shape, 0, false},
    };
    for (const Line& line : lines) {
        m_Kind = LINE_ASSIGNMENT;
        AddText(line.key);
        // The detector entry has both parts, so its line carries the key, the name and then the
        // setting; a null text, as for diameter, leaves just the key and the number.
        if (line.text)
            AddText(*line.text);
        if (line.hasNumber)
            AddNumber(line.number);
        if (!WriteItems())
            return false;
    }
    return true;
}

bool ActDensity::WriteProvenance(const RunProvenance& provenance)
{
    // A comment, which every reader of the line syntax skips: the lines
    // around it stay as they always were.
    return m_WriteOpen && WriteLine(provenance.CommentLine());
}

bool ActDensity::WriteDate(SKT64 date)
{
    Reset();
    m_Kind = LINE_ASSIGNMENT;
    AddText("date");
    AddText(date.Format("YYYY/MM/DD"));
    return WriteItems();
}

bool ActDensity::WriteData(SKT64 start, SKT64 end, double absorption, double speed,
                           double wavelength, double dmax, double volume, double density)
{
    if (!m_WriteOpen)
        return false;
    Reset();
    // The order of these calls fixes the columns. The times carry no date, so a period can be
    // placed only by the date line above it.
    AddText(start.Format("hh:mm"));
    AddText(end.Format("hh:mm"));
    AddNumber(absorption);
    AddNumber(speed);
    AddNumber(wavelength);
    AddNumber(dmax);
    AddNumber(volume);
    AddNumber(density);
    // Marks a row of values without a key, unlike the assignments of the header and date lines.
    m_Kind = LINE_DATA;
    return WriteItems();
}
