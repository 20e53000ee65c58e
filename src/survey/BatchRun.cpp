#include "survey/BatchRun.h"

#include "calc/AcousticConstants.h"
#include "calc/SKcalc.h"
#include "calc/Zone.h"
#include "calc/ZoneFailure.h"
#include "files/BatCall.h"
#include "files/Detector.h"
#include "files/LowerCase.h"
#include "platform/FileDialog.h"
#include "platform/Messages.h"
#include "platform/Progress.h"
#include "platform/WaitCursor.h"
#include "survey/PeriodText.h"
#include "survey/SurveyPath.h"

#include <cstddef>
#include <utility>

namespace {

const char* const ACTIVITY_FILTER = "Activity Files (*_activity.txt)|*_activity.txt||";
const char* const MSG_OUTPUT_DATA = "Cannot output data";
// The detector's message for a setting its sensitivity table does not hold.
const char* const SENSITIVITY_INCOMPLETE = "Sensitivity data table incomplete";

// Yes means the zone comes from the detector's measured direction table, No
// from the theoretical directivity of the microphone.
const char* const SHAPE_QUESTION =
    "Using this detector and batcall combination,\n"
    " it is possible to derive the directional response\n"
    " from the Detector Definition File instead of\n"
    " using the theoretical directivity function\n"
    "\n"
    "Choose NO to use the theoretical function\n"
    "Choose YES to use the detector's response";

const double DENSITY_VOLUME = 1000000; // m³: densities are per million cubic metres

std::size_t LastPathSeparator(const std::string& path)
{
#ifdef _WIN32
    // The dialogs of some toolkits hand back forward slashes on Windows too.
    return path.find_last_of("\\/");
#else
    return path.find_last_of('/');
#endif
}

// From the moment the output is open to the end of the run: notes the
// first message shown (passing every message on), and at the end puts the
// output in the old file's place. After a message the results so far stay,
// but end with a comment line that says the run stopped and why, so a
// partial file never passes for a complete one. A file that cannot be
// completed, that line included (a full disk), is dropped, and the old file
// stays as it was.
class FinishOutput final : public MessageHandler {
public:
    // written: where the path of each file goes once it is in place.
    // table: the table written beside the output, or nullptr.
    // summary: its outcome is set as the output is kept or dropped.
    FinishOutput(ActDensity& output, ActDensityCsv* table, std::vector<std::string>& written,
                 RunSummary& summary)
        : m_Output(output), m_Table(table), m_Written(written), m_Summary(summary),
          m_Previous(SetMessageHandler(this))
    {
    }
    ~FinishOutput() override
    {
        SetMessageHandler(m_Previous);
        if (m_Summary.m_Outcome == RunSummary::CANCELLED) {
            // Dropped before its message: the earlier output, and the table
            // beside it, stay as they were.
            return;
        }
        if (!m_Output.m_WriteOpen) {
            // A write failed and dropped the file; its message was shown.
            KeepOldTable();
            return;
        }
        if (m_Stopped && !m_Output.WriteLine(STOP_COMMENT + m_Why)) {
            ShowMessage(MSG_OUTPUT_DATA, MessageLocation(m_Output.m_Path));
            KeepOldTable();
            return;
        }
        if (!m_Output.Close()) {
            ShowMessage(MSG_OUTPUT_DATA, MessageLocation(m_Output.m_Path));
            KeepOldTable();
            return;
        }
        m_Written.push_back(m_Output.m_Path);
        m_Summary.m_Outcome = m_Stopped ? RunSummary::STOPPED : RunSummary::COMPLETED;
        FinishTable();
    }
    FinishOutput(const FinishOutput&) = delete;
    FinishOutput& operator=(const FinishOutput&) = delete;

    void Show(const std::string& text) override { ShowAt(text, MessageLocation()); }
    void ShowAt(const std::string& text, const MessageLocation& location) override
    {
        if (!m_Stopped) {
            m_Stopped = true;
            m_Why = WhyText(text, location);
        }
        const PassOn pass(m_Previous, this);
        ShowMessage(text, location);
    }
    bool AskYesNo(const std::string& text) override
    {
        const PassOn pass(m_Previous, this);
        return ::AskYesNo(text);
    }

private:
    // The handler below this one is current while it lives.
    struct PassOn {
        PassOn(MessageHandler* previous, MessageHandler* self) : m_Self(self)
        {
            SetMessageHandler(previous);
        }
        ~PassOn() { SetMessageHandler(m_Self); }
        MessageHandler* m_Self;
    };

    // The message on one line, its file named without the folder (the
    // output lies beside the survey files) and no survey (it is this one).
    static std::string WhyText(const std::string& text, const MessageLocation& location)
    {
        MessageLocation where = location;
        where.m_File = where.m_File.substr(
            where.m_File.empty() ? 0 : LastPathSeparator(where.m_File) + 1);
        where.m_Survey.clear();
        std::string why = LocatedText(text, where);
        for (char& c : why)
            if (c == '\r' || c == '\n')
                c = ' ';
        return why;
    }

    static constexpr const char* STOP_COMMENT = "; run stopped: ";

    // The output stays as it was, so does the table beside it.
    void KeepOldTable()
    {
        if (m_Table)
            m_Table->Discard();
    }

    // The output is in place: the table of a complete run takes its place
    // beside it. A stopped run's output ends with why it stopped, which a
    // table cannot say; rather than leave a partial table that looks
    // complete, or an earlier one with other numbers, it leaves none.
    void FinishTable()
    {
        if (!m_Table)
            return;
        if (!m_Stopped && m_Table->Close()) {
            m_Written.push_back(m_Table->m_Path);
            return;
        }
        if (!m_Stopped)
            m_Table->ShowWriteFailure(); // the table was complete, but not put in place
        m_Table->Discard();
        if (!m_Table->RemoveEarlier())
            m_Table->ShowWriteFailure();
    }

    ActDensity& m_Output;
    ActDensityCsv* m_Table;
    std::vector<std::string>& m_Written;
    RunSummary& m_Summary;
    MessageHandler* m_Previous;
    bool m_Stopped = false;
    std::string m_Why;
};

// While it lives, a message with one text is shown at another place, every
// other message as it came: a detector's sensitivity table that lacks the
// setting an activity file asked for is the activity file's line to mend.
class MoveMessage final : public MessageHandler {
public:
    MoveMessage(const char* text, MessageLocation to)
        : m_Text(text), m_To(std::move(to)), m_Previous(SetMessageHandler(this))
    {
    }
    ~MoveMessage() override { SetMessageHandler(m_Previous); }
    MoveMessage(const MoveMessage&) = delete;
    MoveMessage& operator=(const MoveMessage&) = delete;

    void Show(const std::string& text) override { ShowAt(text, MessageLocation()); }
    void ShowAt(const std::string& text, const MessageLocation& location) override
    {
        SetMessageHandler(m_Previous);
        ShowMessage(text, text == m_Text ? m_To : location);
        SetMessageHandler(this);
    }
    bool AskYesNo(const std::string& text) override
    {
        SetMessageHandler(m_Previous);
        const bool yes = ::AskYesNo(text);
        SetMessageHandler(this);
        return yes;
    }

private:
    std::string m_Text;
    MessageLocation m_To;
    MessageHandler* m_Previous;
};

} // namespace

void BatchRun::OnRun(const std::string& pathDefinitions, const std::string& pathData,
                     std::string& runFilePath)
{
    const std::string initial = runFilePath.empty() ? pathData + "*" + ACTIVITY_SUFFIX : runFilePath;
    std::string path;
    std::string name;
    if (!ChooseOpenFile(ACTIVITY_FILTER, initial, path, name))
        return;
    // Remembered before any check, so a run that fails still offers this file
    // next time.
    runFilePath = path;
    m_Written.clear();
    m_Summary = RunSummary();
    m_Summary.m_Outcome = RunSummary::FAILED;
    Run(pathDefinitions, path, name);
}

void BatchRun::CloseSurveyFiles()
{
    m_Activity.Close();
    m_ActDensity.Discard(); // FinishOutput has put in place what is to stay
    m_ActDensityCsv.Discard();
    m_Weather.Close();
}

void BatchRun::Run(const std::string& pathDefinitions, const std::string& path,
                   const std::string& name)
{
    // Whatever follows the suffix (x_activity.txt.bak) is ignored: the file
    // read is always <base>_activity.txt. The base keeps the letter case the
    // user chose, so that of MEADOW_activity.txt and meadow_activity.txt
    // side by side the one chosen is read (see SurveyFilePath).
    const std::size_t suffix = LowerCase(name).find(ACTIVITY_SUFFIX);
    if (suffix == std::string::npos) {
        ShowMessage("Selected file has invalid name");
        return;
    }
    const std::string base = name.substr(0, suffix);
    const std::size_t separator = LastPathSeparator(path);
    if (separator == std::string::npos) {
        ShowMessage("Selected file has invalid path");
        return;
    }
    const std::string folder = path.substr(0, separator + 1);

    // From here on every way out closes the survey files: the objects refuse
    // to open a file while they hold one, so a file left open would make every
    // later run fail.
    struct CloseOnExit {
        BatchRun& run;
        ~CloseOnExit() { run.CloseSurveyFiles(); }
    } closeOnExit{*this};

    if (!m_Activity.Open(folder, base))
        return;

    BatCall batCall;
    if (!batCall.Load(pathDefinitions, m_Activity.m_BatCallName)) {
        ShowMessage("Cannot load bat call definition", MessageLocation(batCall.m_Path));
        return;
    }
    const double frequency = batCall.m_Frequency * HZ_PER_KHZ; // Hz
    const double amplitude = batCall.m_Amplitude;              // dB re 1 µPa at 1 cm

    Detector detector;
    bool detectorLoaded = false;
    {
        const MoveMessage toSetting(SENSITIVITY_INCOMPLETE,
                                    MessageLocation(m_Activity.m_Path, m_Activity.m_DetectorLine));
        detectorLoaded = detector.Load(pathDefinitions, m_Activity.m_DetectorName,
                                       m_Activity.m_DetectorSetting, batCall.m_Frequency);
    }
    if (!detectorLoaded) {
        ShowMessage("Cannot load detector definition", MessageLocation(detector.m_Path));
        return;
    }
    const double diameter = detector.m_Diameter / MM_PER_M; // m
    const double threshold = detector.m_Threshold;          // dB re 1 µPa

    const SKcalc calc;
    const double excess = amplitude - threshold; // dB, the effective sensitivity
    const double elevation = m_Activity.m_Elevation;
    const double pressure = calc.PressureFromElevation(elevation); // atm

    // Every input is checked before the output is touched.
    if (!m_Weather.Open(folder, base)) {
        ShowMessage("Cannot load weather file", MessageLocation(m_Weather.m_Path));
        return;
    }
    // Asked only once every input has opened: a survey that cannot run
    // asks nothing.
    const bool useDetector = detector.m_DirectionCount > 0 && AskYesNo(SHAPE_QUESTION);
    if (m_WriteCsv) {
        ActDensityCsv::Survey survey;
        survey.name = base;
        survey.detector = m_Activity.m_DetectorName;
        survey.setting = m_Activity.m_DetectorSetting;
        survey.diameter = diameter;
        survey.threshold = threshold;
        survey.batCall = m_Activity.m_BatCallName;
        survey.frequency = batCall.m_Frequency;
        survey.amplitude = amplitude;
        survey.elevation = elevation;
        survey.pressure = pressure;
        survey.effectiveSensitivity = excess;
        survey.useDetector = useDetector;
        if (!m_ActDensityCsv.Open(folder, survey))
            return;
    }
    if (!m_ActDensity.Open(folder, base)) {
        ShowMessage("Cannot initialise output file", MessageLocation(m_ActDensity.m_Path));
        return;
    }
    m_Summary.m_Output = m_ActDensity.m_Path;
    FinishOutput finish(m_ActDensity, m_WriteCsv ? &m_ActDensityCsv : nullptr, m_Written,
                        m_Summary);
    if (!m_ActDensity.WriteHeader(m_Activity.m_DetectorName, m_Activity.m_DetectorSetting,
                                  diameter, threshold, m_Activity.m_BatCallName, frequency,
                                  amplitude, elevation, pressure, excess, useDetector)) {
        ShowMessage("Cannot save output header", MessageLocation(m_ActDensity.m_Path));
        return;
    }
    if (!m_ActDensity.WriteDate(m_Activity.m_Date)) {
        ShowMessage("Cannot save output date", MessageLocation(m_ActDensity.m_Path));
        return;
    }
    ++m_Summary.m_Nights;

    // The sines of the zone's directions are the same for every period.
    const ZoneDirections directions = useDetector ? ZoneDirections(detector) : ZoneDirections();
    // The period's own line in the activity file, and its date and times:
    // formed only for a message, so that a period allocates nothing.
    auto periodLocation = [this] {
        MessageLocation period = m_Activity.LineLocation();
        period.m_Period = PeriodText(m_Activity.m_Start, m_Activity.m_End);
        return period;
    };

    const WaitCursor wait;
    Progress progress;
    for (;;) {
        double temperature; // °C
        double humidity;    // %
        if (!m_Weather.GetPeriodMeans(m_Activity.m_Start, m_Activity.m_End, temperature,
                                      humidity)) {
            ShowMessage("Cannot find weather data", periodLocation());
            return;
        }
        const double speed = calc.SpeedOfSound(pressure, temperature, humidity);  // m/s
        const double absorption =
            calc.AtmosphericAbsorption(pressure, temperature, humidity, frequency); // dB/m
        const double wavelength = speed / frequency;                              // m
        const double dmax = calc.DetectionRange(absorption, excess);              // m
        const double volume = directions.Volume(diameter, wavelength, absorption, excess); // m³
        // The volume operations fail with -1. A zero volume (a direction
        // table of a single entry) would make the density infinite, and is
        // refused as well rather than written into the results. An invalid
        // range (a call below the detector's threshold, an excess beyond the
        // range formula, weather outside its ranges) leaves the volume at the
        // 1 cm floor in every direction: a number, but not a zone.
        if (dmax == INVALID_VALUE || !(volume > 0)) {
            MessageLocation period = periodLocation();
            period.m_Reason =
                ZoneFailureReason(pressure, temperature, humidity, absorption, excess, volume);
            ShowMessage("Cannot calculate volume", period);
            return;
        }
        const double density = m_Activity.m_Count / volume * DENSITY_VOLUME;
        if (!m_ActDensity.WriteData(m_Activity.m_Start, m_Activity.m_End, absorption, speed,
                                    wavelength, dmax, volume, density)) {
            ShowMessage(MSG_OUTPUT_DATA, MessageLocation(m_ActDensity.m_Path));
            return;
        }
        ++m_Summary.m_Periods;
        if (m_WriteCsv &&
            !m_ActDensityCsv.WriteRow(m_Activity.m_Start, m_Activity.m_End, m_Activity.m_Count,
                                      temperature, humidity, absorption, speed, wavelength, dmax,
                                      volume, density))
            return;

        // Cancel drops what this run wrote: the earlier output and table
        // stay as they were.
        if (!progress.Report(m_Activity.ShareRead())) {
            m_Summary.m_Outcome = RunSummary::CANCELLED;
            m_ActDensity.Discard();
            m_ActDensityCsv.Discard();
            ShowMessage("Run cancelled");
            return;
        }

        const int record = m_Activity.Next();
        if (record == RECORD_END)
            break; // the end of the file, or a message of the activity reader
        if (record == RECORD_DATE) {
            if (!m_ActDensity.WriteDate(m_Activity.m_Date)) {
                ShowMessage("Cannot output date", MessageLocation(m_ActDensity.m_Path));
                return;
            }
            ++m_Summary.m_Nights;
            if (m_Activity.Next() != RECORD_DATA) {
                ShowMessage("Illegal data in Activity file", m_Activity.LineLocation());
                return;
            }
        }
    }
    // The output takes the old file's place as `finish` ends.
}
