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
#include "survey/SurveyLock.h"
#include "survey/SurveyNights.h"
#include "survey/SurveyPath.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <set>
#include <utility>
#include <system_error>

namespace {

const char* const ACTIVITY_FILTER = "Activity Files (*_activity.txt)|*_activity.txt||";
const char* const MSG_OUTPUT_DATA = "Cannot output data";
const char* const MSG_NO_WEATHER = "Cannot find weather data";
const char* const MSG_CANCELLED = "Run cancelled";
const char* const MSG_ILLEGAL_DATA = "Illegal data in Activity file";
const char* const ACTDENS_SUFFIX = "_actdens.txt";
const char* const CSV_SUFFIX = "_actdens.csv";
// The detector's message for a setting its sensitivity table does not hold.
const char* const SENSITIVITY_INCOMPLETE = "Sensitivity data table incomplete";

// Yes means the zone comes from the detector's measured direction table, No
// from the theoretical directivity of the microphone.
const char* const SHAPE_QUESTION = "Using this detector and batcall combination,\n"
                                   " it is possible to derive the directional response\n"
                                   " from the Detector Definition File instead of\n"
                                   " using the theoretical directivity function\n"
                                   "\n"
                                   "Choose NO to use the theoretical function\n"
                                   "Choose YES to use the detector's response";

const double DENSITY_VOLUME = 1000000; // m³: densities are per million cubic metres

// The handler below `self` is current while this lives: a handler that
// passes a message on shows it through the one it was installed over.
struct PassOn {
    PassOn(MessageHandler* previous, MessageHandler* self) : m_Self(self)
    {
        SetMessageHandler(previous);
    }
    ~PassOn() { SetMessageHandler(m_Self); }
    PassOn(const PassOn&) = delete;
    PassOn& operator=(const PassOn&) = delete;
    MessageHandler* m_Self;
};

// Installed over the current handler for as long as it lives, and passes
// every message, warning and question on to it; a handler of the run
// overrides only what it notes or changes on the way.
class PassingHandler : public MessageHandler {
public:
    PassingHandler() : m_Previous(SetMessageHandler(this)) {}
    ~PassingHandler() override { SetMessageHandler(m_Previous); }
    PassingHandler(const PassingHandler&) = delete;
    PassingHandler& operator=(const PassingHandler&) = delete;

    void Show(const std::string& text) override { ShowAt(text, MessageLocation()); }
    void ShowAt(const std::string& text, const MessageLocation& location) override
    {
        const PassOn pass(m_Previous, this);
        ShowMessage(text, location);
    }
    bool WarnAt(const std::string& text, const MessageLocation& location) override
    {
        const PassOn pass(m_Previous, this);
        return ::ShowWarning(text, location);
    }
    bool AskYesNo(const std::string& text) override
    {
        const PassOn pass(m_Previous, this);
        return ::AskYesNo(text);
    }

protected:
    MessageHandler* m_Previous;
};

// From the moment the output is open to the end of the run: notes the
// first message shown (passing every message on), and at the end puts the
// output in the old file's place. After a message the results so far stay,
// but end with a comment line that says the run stopped and why, so a
// partial file never passes for a complete one. A file that cannot be
// completed, that line included (a full disk), is dropped, and the old file
// stays as it was; so does the old table. The results file and the table
// beside it always come from one run: an earlier table goes before stopped
// results take their place, and a new one is put in place before the
// results it belongs to.
class FinishOutput final : public PassingHandler {
public:
    // written: where the path of each file goes once it is in place.
    // table: the table written beside the output, or nullptr.
    // summary: its outcome is set as the output is kept or dropped.
    FinishOutput(ActDensity& output, ActDensityCsv* table, std::vector<std::string>& written,
                 RunSummary& summary)
        : m_Output(output), m_Table(table), m_Written(written), m_Summary(summary)
    {
    }
    ~FinishOutput() override
    {
        // What follows shows its messages as any other part of the run.
        SetMessageHandler(m_Previous);
        if (m_Summary.m_Outcome == RunSummary::CANCELLED) {
            // Dropped before its message: the earlier output, and the table
            // beside it, stay as they were.
            return;
        }
        if (!m_Output.m_WriteOpen || m_WriteFailed) {
            // A write failed and dropped its file; its message was shown.
            KeepOldFiles();
            return;
        }
        if (m_Stopped && !m_Output.WriteLine(STOP_COMMENT + m_Why)) {
            ShowMessage(MSG_OUTPUT_DATA, MessageLocation(m_Output.m_Path));
            KeepOldFiles();
            return;
        }
        if (!PlaceTable())
            return;
        if (!m_Output.Close()) {
            ShowMessage(MSG_OUTPUT_DATA, MessageLocation(m_Output.m_Path));
            // The new table must not stand beside the old results.
            if (m_Table && !m_Stopped && !m_Table->RemoveEarlier())
                m_Table->ShowWriteFailure();
            return;
        }
        m_Written.push_back(m_Output.m_Path);
        m_Summary.m_Outcome = m_Stopped ? RunSummary::STOPPED : RunSummary::COMPLETED;
        if (m_Table && !m_Stopped)
            m_Written.push_back(m_Table->m_Path);
    }
    FinishOutput(const FinishOutput&) = delete;
    FinishOutput& operator=(const FinishOutput&) = delete;

    // A write of the table failed (its message shown): neither new file
    // takes the place of the old ones.
    void WriteFailed() { m_WriteFailed = true; }

    void ShowAt(const std::string& text, const MessageLocation& location) override
    {
        if (!m_Stopped) {
            m_Stopped = true;
            m_Why = WhyText(text, location);
        }
        PassingHandler::ShowAt(text, location);
    }

private:
    // The message on one line, its file named without the folder (the
    // output lies beside the survey files) and no survey (it is this one).
    static std::string WhyText(const std::string& text, const MessageLocation& location)
    {
        MessageLocation where = location;
        where.m_File =
            where.m_File.substr(where.m_File.empty() ? 0 : LastPathSeparator(where.m_File) + 1);
        where.m_Survey.clear();
        std::string why = LocatedText(text, where);
        for (char& c : why)
            if (c == '\r' || c == '\n')
                c = ' ';
        return why;
    }

    static constexpr const char* STOP_COMMENT = "; run stopped: ";

    // Both earlier files stay as they were.
    void KeepOldFiles()
    {
        m_Output.Discard();
        if (m_Table)
            m_Table->Discard();
    }

    // Before the results take their place: the table of a complete run
    // takes its place first. A stopped run's output ends with why it
    // stopped, which a table cannot say; rather than leave a partial table
    // that looks complete, or an earlier one with other numbers, it leaves
    // none. False, with both earlier files as they were, when the table
    // could not be put in place or the earlier one removed.
    bool PlaceTable()
    {
        if (!m_Table)
            return true;
        if (!m_Stopped) {
            if (m_Table->Close())
                return true;
            m_Table->ShowWriteFailure(); // the table was complete, but not put in place
            KeepOldFiles();
            return false;
        }
        m_Table->Discard();
        if (!m_Table->RemoveEarlier()) {
            m_Table->ShowWriteFailure();
            KeepOldFiles();
            return false;
        }
        return true;
    }

    ActDensity& m_Output;
    ActDensityCsv* m_Table;
    std::vector<std::string>& m_Written;
    RunSummary& m_Summary;
    bool m_Stopped = false;
    bool m_WriteFailed = false;
    std::string m_Why;
};

// While it lives, a message with one text is shown at another place, every
// other message as it came: a detector's sensitivity table that lacks the
// setting an activity file asked for is the activity file's line to mend.
class MoveMessage final : public PassingHandler {
public:
    MoveMessage(const char* text, MessageLocation to) : m_Text(text), m_To(std::move(to)) {}

    void ShowAt(const std::string& text, const MessageLocation& location) override
    {
        PassingHandler::ShowAt(text, text == m_Text ? m_To : location);
    }

private:
    std::string m_Text;
    MessageLocation m_To;
};

} // namespace

void BatchRun::OnRun(const std::string& pathDefinitions, const std::string& pathData,
                     std::string& runFilePath)
{
    const std::string initial =
        runFilePath.empty() ? pathData + "*" + ACTIVITY_SUFFIX : runFilePath;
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

namespace {

// Passes every message, warning and question on, noting whether the run
// must stop (a message, or a warning the host takes for an error) and
// counting the warnings.
class NoteStop final : public PassingHandler {
public:
    void ShowAt(const std::string& text, const MessageLocation& location) override
    {
        m_Stopped = true;
        PassingHandler::ShowAt(text, location);
    }
    bool WarnAt(const std::string& text, const MessageLocation& location) override
    {
        ++m_Warnings;
        if (PassingHandler::WarnAt(text, location))
            return true;
        m_Stopped = true;
        m_StoppedByWarning = true;
        return false;
    }

    bool m_Stopped = false;
    bool m_StoppedByWarning = false; // the stop was a warning taken for an error
    int m_Warnings = 0;
};

// Drops warnings: the files are read a second time to write the results, and
// every warning was shown when they were checked.
class DropWarnings final : public PassingHandler {
public:
    bool WarnAt(const std::string&, const MessageLocation&) override { return true; }
};

} // namespace

MessageLocation BatchRun::PeriodLocation() const
{
    MessageLocation period = m_Activity.LineLocation();
    period.m_Period = PeriodText(m_Activity.m_Start, m_Activity.m_End);
    return period;
}

bool BatchRun::CheckPeriods(Progress& progress, const bool& stoppedByWarning)
{
    for (;;) {
        double temperature; // °C
        double humidity;    // %
        if (!m_Weather.GetPeriodMeans(m_Activity.m_Start, m_Activity.m_End, temperature,
                                      humidity)) {
            if (!stoppedByWarning) {
                MessageLocation period = PeriodLocation();
                period.m_Expected = m_Weather.CoverageText();
                ShowMessage(MSG_NO_WEATHER, period);
            }
            return false;
        }
        // The first half of the bar: the second is the writing.
        if (!progress.Report(m_Activity.ShareRead() / 2)) {
            m_Summary.m_Outcome = RunSummary::CANCELLED;
            ShowMessage(MSG_CANCELLED);
            return false;
        }
        const int record = m_Activity.Next();
        if (record == RECORD_END)
            return true; // the end of the file, or a message of the activity reader
        if (record == RECORD_DATE && m_Activity.Next() != RECORD_DATA) {
            ShowMessage(MSG_ILLEGAL_DATA, m_Activity.LineLocation());
            return false;
        }
    }
}

struct BatchRun::Inputs {
    BatCall batCall;
    Detector detector;
    bool useDetector = false;
    // Shown from the reading of the periods on, once the question, when
    // there is one, has been answered: a message or question closes it.
    std::optional<Progress> progress;
    // From the reading of the periods to the end of the run: the question,
    // when there is one, has been answered.
    std::optional<WaitCursor> wait;
    // Set as the results are begun; the same for every period.
    double frequency = 0.0; // Hz, of the call
    double diameter = 0.0;  // m, of the microphone
    double excess = 0.0;    // dB, the effective sensitivity
    double pressure = 0.0;  // atm, at the survey's elevation
};

void BatchRun::Run(const std::string& pathDefinitions, const std::string& path,
                   const std::string& name)
{
    std::string folder;
    std::string base;
    if (!NameSurvey(path, name, folder, base))
        return;

    // From here on every way out closes the survey files: the objects refuse
    // to open a file while they hold one, so a file left open would make every
    // later run fail.
    struct CloseOnExit {
        BatchRun& run;
        ~CloseOnExit() { run.CloseSurveyFiles(); }
    } closeOnExit{*this};

    // Another run of this survey, here or in another program, finishes
    // first: its results and its table are then both in place before this
    // run replaces them. Without a temporary folder the run goes on alone.
    SurveyLock lock;
    static_cast<void>(lock.Acquire(SurveyFilePath(folder, base, ACTDENS_SUFFIX)));

    Inputs inputs;
    if (!CheckInputs(pathDefinitions, folder, base, inputs))
        return;
    m_Activity.Close();
    m_Weather.Close();
    WriteResults(folder, base, inputs);
}

bool BatchRun::NameSurvey(const std::string& path, const std::string& name, std::string& folder,
                          std::string& base)
{
    // Only a name that ends in the suffix is an activity file: of
    // meadow_activity.txt.bak, meadow_activity.txt would be read, so the
    // file named would not be the file read. The base keeps the letter case
    // the user chose, so that of MEADOW_activity.txt and meadow_activity.txt
    // side by side the one chosen is read (see SurveyFilePath).
    const std::size_t suffix = ActivityBaseLength(name);
    if (suffix == std::string::npos) {
        MessageLocation where;
        where.m_Expected = MSG_ACTIVITY_NAME_EXPECTED;
        ShowMessage("Selected file has invalid name", where);
        return false;
    }
    base = name.substr(0, suffix);
    const std::size_t separator = LastPathSeparator(path);
    if (separator == std::string::npos) {
        ShowMessage("Selected file has invalid path");
        return false;
    }
    folder = path.substr(0, separator + 1);
    m_Summary.m_Output = SurveyFilePath(folder, base, ACTDENS_SUFFIX);
    return true;
}

bool BatchRun::CheckInputs(const std::string& pathDefinitions, const std::string& folder,
                           const std::string& base, Inputs& inputs)
{
    // The whole activity file and the whole weather file are read and
    // checked before the output is touched, so a slip on the last line
    // or a bad reading never replaces a complete earlier result; only a
    // period whose volume cannot be calculated is found later.
    NoteStop note;
    struct CountWarnings {
        BatchRun& run;
        NoteStop& note;
        ~CountWarnings() { run.m_Summary.m_Warnings = note.m_Warnings; }
    } countWarnings{*this, note};

    if (!m_Activity.Open(folder, base))
        return false;
    if (!inputs.batCall.Load(pathDefinitions, m_Activity.m_BatCallName)) {
        ShowMessage("Cannot load bat call definition", MessageLocation(inputs.batCall.m_Path));
        return false;
    }
    bool detectorLoaded = false;
    {
        const MoveMessage toSetting(SENSITIVITY_INCOMPLETE,
                                    MessageLocation(m_Activity.m_Path, m_Activity.m_DetectorLine));
        detectorLoaded =
            inputs.detector.Load(pathDefinitions, m_Activity.m_DetectorName,
                                 m_Activity.m_DetectorSetting, inputs.batCall.m_Frequency);
    }
    if (!detectorLoaded) {
        ShowMessage("Cannot load detector definition", MessageLocation(inputs.detector.m_Path));
        return false;
    }

    if (!m_Weather.Open(folder, base)) {
        if (!note.m_StoppedByWarning)
            ShowMessage("Cannot load weather file", MessageLocation(m_Weather.m_Path));
        return false;
    }
    // Asked only once every input has opened, so that a survey that
    // cannot start asks nothing, and before the periods are read, so
    // that a long run needs no answer part-way.
    inputs.useDetector = inputs.detector.m_DirectionCount > 0 && AskYesNo(SHAPE_QUESTION);
    inputs.wait.emplace();
    inputs.progress.emplace();
    return CheckPeriods(*inputs.progress, note.m_StoppedByWarning) && !note.m_Stopped;
}

void BatchRun::WriteResults(const std::string& folder, const std::string& base, Inputs& inputs)
{
    // The files are read again to write the results: their warnings were
    // shown above, and their messages cannot come unless a file changed.
    const DropWarnings dropWarnings;
    if (!m_Activity.Open(folder, base))
        return;
    if (!m_Weather.Open(folder, base)) {
        ShowMessage("Cannot load weather file", MessageLocation(m_Weather.m_Path));
        return;
    }
    const double frequency = inputs.batCall.m_Frequency * HZ_PER_KHZ; // Hz
    const double amplitude = inputs.batCall.m_Amplitude;              // dB re 1 µPa at 1 cm
    const double diameter = inputs.detector.m_Diameter / MM_PER_M;    // m
    const double threshold = inputs.detector.m_Threshold;             // dB re 1 µPa

    const SKcalc calc;
    const double excess = amplitude - threshold; // dB, the effective sensitivity
    const double elevation = m_Activity.m_Elevation;
    const double pressure = calc.PressureFromElevation(elevation); // atm
    inputs.frequency = frequency;
    inputs.diameter = diameter;
    inputs.excess = excess;
    inputs.pressure = pressure;

    // How the numbers were made, in the results and the table alike.
    RunProvenance provenance;
    provenance.version = m_ProgramVersion;
    provenance.options.emplace_back("shape", inputs.useDetector ? "detector" : "theory");

    // A table left by an earlier run is written again, asked for or not, so
    // that it never stands beside results of another run.
    std::error_code ec;
    const bool writeTable =
        m_WriteCsv || std::filesystem::exists(SurveyFilePath(folder, base, CSV_SUFFIX), ec);
    if (writeTable) {
        ActDensityCsv::Survey survey;
        survey.name = base;
        survey.detector = m_Activity.m_DetectorName;
        survey.setting = m_Activity.m_DetectorSetting;
        survey.diameter = diameter;
        survey.threshold = threshold;
        survey.batCall = m_Activity.m_BatCallName;
        survey.frequency = inputs.batCall.m_Frequency;
        survey.amplitude = amplitude;
        survey.elevation = elevation;
        survey.pressure = pressure;
        survey.effectiveSensitivity = excess;
        survey.useDetector = inputs.useDetector;
        survey.program = provenance.ProgramText();
        survey.options = provenance.OptionsText();
        if (!m_ActDensityCsv.Open(folder, survey))
            return;
    }
    if (!m_ActDensity.Open(folder, base)) {
        ShowMessage("Cannot initialise output file", MessageLocation(m_ActDensity.m_Path));
        return;
    }
    FinishOutput finish(m_ActDensity, writeTable ? &m_ActDensityCsv : nullptr, m_Written,
                        m_Summary);
    if (!m_ActDensity.WriteHeader(m_Activity.m_DetectorName, m_Activity.m_DetectorSetting, diameter,
                                  threshold, m_Activity.m_BatCallName, frequency, amplitude,
                                  elevation, pressure, excess, inputs.useDetector) ||
        !m_ActDensity.WriteProvenance(provenance)) {
        ShowMessage("Cannot save output header", MessageLocation(m_ActDensity.m_Path));
        return;
    }
    if (!m_ActDensity.WriteDate(m_Activity.m_Date)) {
        ShowMessage("Cannot save output date", MessageLocation(m_ActDensity.m_Path));
        return;
    }

    if (!WritePeriods(inputs, writeTable))
        finish.WriteFailed();
    // The output takes the old file's place as `finish` ends.
}

bool BatchRun::WritePeriods(Inputs& inputs, bool writeTable)
{
    const SKcalc calc;
    const double frequency = inputs.frequency; // Hz
    const double diameter = inputs.diameter;   // m
    const double excess = inputs.excess;       // dB
    const double pressure = inputs.pressure;   // atm

    // The sines of the zone's directions are the same for every period.
    const ZoneDirections directions =
        inputs.useDetector ? ZoneDirections(inputs.detector) : ZoneDirections();
    std::set<int64_t> nights;

    for (;;) {
        double temperature; // °C
        double humidity;    // %
        if (!m_Weather.GetPeriodMeans(m_Activity.m_Start, m_Activity.m_End, temperature,
                                      humidity)) {
            ShowMessage(MSG_NO_WEATHER, PeriodLocation());
            return true;
        }
        const double speed = calc.SpeedOfSound(pressure, temperature, humidity); // m/s
        const double absorption =
            calc.AtmosphericAbsorption(pressure, temperature, humidity, frequency);        // dB/m
        const double wavelength = speed / frequency;                                       // m
        const double dmax = calc.DetectionRange(absorption, excess);                       // m
        const double volume = directions.Volume(diameter, wavelength, absorption, excess); // m³
        // The volume operations fail with -1. A zero volume (a direction
        // table of a single entry) would make the density infinite, and is
        // refused as well rather than written into the results. An invalid
        // range (a call below the detector's threshold, an excess beyond the
        // range formula, weather outside its ranges) leaves the volume at the
        // 1 cm floor in every direction: a number, but not a zone.
        if (dmax == INVALID_VALUE || !(volume > 0)) {
            MessageLocation period = PeriodLocation();
            period.m_Reason =
                ZoneFailureReason(pressure, temperature, humidity, absorption, excess, volume);
            ShowMessage("Cannot calculate volume", period);
            return true;
        }
        const double density = m_Activity.m_Count / volume * DENSITY_VOLUME;
        if (!m_ActDensity.WriteData(m_Activity.m_Start, m_Activity.m_End, absorption, speed,
                                    wavelength, dmax, volume, density)) {
            ShowMessage(MSG_OUTPUT_DATA, MessageLocation(m_ActDensity.m_Path));
            return true;
        }
        ++m_Summary.m_Periods;
        // Nights as the results window and the table count them, by the
        // evening each period belongs to, whatever the date lines say.
        nights.insert(NightOf(m_Activity.m_Start).m_Value);
        m_Summary.m_Nights = static_cast<long long>(nights.size());
        if (writeTable && !m_ActDensityCsv.WriteRow(
                              m_Activity.m_Start, m_Activity.m_End, m_Activity.m_Count, temperature,
                              humidity, absorption, speed, wavelength, dmax, volume, density)) {
            return false;
        }

        // Cancel drops what this run wrote: the earlier output and table
        // stay as they were.
        if (!inputs.progress->Report(0.5 + m_Activity.ShareRead() / 2)) {
            m_Summary.m_Outcome = RunSummary::CANCELLED;
            m_ActDensity.Discard();
            m_ActDensityCsv.Discard();
            ShowMessage(MSG_CANCELLED);
            return true;
        }

        const int record = m_Activity.Next();
        if (record == RECORD_END)
            return true; // the end of the file, or a message of the activity reader
        if (record == RECORD_DATE) {
            if (!m_ActDensity.WriteDate(m_Activity.m_Date)) {
                ShowMessage("Cannot output date", MessageLocation(m_ActDensity.m_Path));
                return true;
            }
            if (m_Activity.Next() != RECORD_DATA) {
                ShowMessage(MSG_ILLEGAL_DATA, m_Activity.LineLocation());
                return true;
            }
        }
    }
}
