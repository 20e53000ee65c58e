#include "survey/BatchRun.h"

#include "calc/AcousticConstants.h"
#include "calc/SKcalc.h"
#include "calc/Zone.h"
#include "calc/ZoneFailure.h"
#include "files/BatCall.h"
#include "files/Detector.h"
#include "files/FindFile.h"
#include "files/UnitSlips.h"
#include "platform/Messages.h"
#include "platform/PathUtil.h"
#include "platform/StopSignals.h"
#include "survey/ActDensity.h"
#include "survey/ActDensityCsv.h"
#include "survey/Activity.h"
#include "survey/PeriodText.h"
#include "survey/RunProvenance.h"
#include "survey/SurveyLock.h"
#include "survey/SurveyNights.h"
#include "survey/SurveyPath.h"
#include "survey/Weather.h"

#include <cstddef>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

using namespace trelvane;

namespace {

const char* const MSG_OUTPUT_DATA = "Cannot output data";
const char* const MSG_NO_WEATHER = "Cannot find weather data";
const char* const MSG_CANCELLED = "Run cancelled";
const char* const MSG_ILLEGAL_DATA = "Illegal data in Activity file";
// The detector's message for a setting its sensitivity table does not hold.
const char* const SENSITIVITY_INCOMPLETE = "Sensitivity data table incomplete";
// The last line of results that stopped part-way, before why.
const char* const STOP_COMMENT = "; run stopped: ";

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

private:
    MessageHandler* m_Previous;
};

// For the whole run: passes every message and warning on, and notes in the
// report the first message (why the run stopped) and each warning. A
// warning the host takes for an error stops the run as a message would.
class NoteMessages final : public PassingHandler {
public:
    explicit NoteMessages(RunReport& report) : m_Report(report) {}

    void ShowAt(const std::string& text, const MessageLocation& location) override
    {
        if (!m_Stopped)
            m_Report.stop = RunMessage{text, location};
        m_Stopped = true;
        PassingHandler::ShowAt(text, location);
    }
    bool WarnAt(const std::string& text, const MessageLocation& location) override
    {
        m_Report.warnings.push_back(RunMessage{text, location});
        m_Report.summary.AddWarning();
        if (PassingHandler::WarnAt(text, location))
            return true;
        m_Stopped = true;
        m_StoppedByWarning = true;
        return false;
    }

    // A message was shown, or a warning taken for an error.
    bool Stopped() const { return m_Stopped; }
    // The stop was a warning taken for an error: no message of the run's
    // own follows it.
    bool StoppedByWarning() const { return m_StoppedByWarning; }

private:
    RunReport& m_Report;
    bool m_Stopped = false;
    bool m_StoppedByWarning = false;
};

// While it lives, a message with one text is shown at another place, every
// other message as it came: a detector's sensitivity table that lacks the
// setting an activity file asked for is the activity file's line to mend.
class MoveMessage final : public PassingHandler {
public:
    MoveMessage(const char* text, MessageLocation to) : m_Text(text), m_To(std::move(to)) {}

    void ShowAt(const std::string& text, const MessageLocation& location) override
    {
        if (text != m_Text) {
            PassingHandler::ShowAt(text, location);
            return;
        }
        // The place moves; why stays.
        MessageLocation to = m_To;
        to.m_Reason = location.m_Reason;
        PassingHandler::ShowAt(text, to);
    }

private:
    std::string m_Text;
    MessageLocation m_To;
};

// The host's long work, ended on every way out once begun.
class Work {
public:
    explicit Work(RunHost& host) : m_Host(host) {}
    ~Work()
    {
        if (m_Begun)
            m_Host.EndWork();
    }
    Work(const Work&) = delete;
    Work& operator=(const Work&) = delete;

    void Begin()
    {
        m_Host.BeginWork();
        m_Begun = true;
    }
    // False when the host asks to stop, or a signal does (Ctrl-C).
    bool Report(double share) { return !StopRequested() && m_Host.ReportWork(share); }

private:
    RunHost& m_Host;
    bool m_Begun = false;
};

// One period as the check read it: all the writing needs, so that the
// inputs are read once.
struct CheckedPeriod {
    SKT64 start;
    SKT64 end;
    SKT64 date;         // of the date line written before it, when dated
    double count = 0;   // as in the activity file
    double temperature; // °C, mean over the period
    double humidity;    // %, mean over the period
    long long line = 0; // in the activity file
    bool dated = false; // a date line goes before it
};

// What the check settled, for the writing.
struct CheckedSurvey {
    std::string folder; // ending with the path separator
    std::string base;   // the survey's base name
    std::string activityPath;
    std::string detectorName;
    double detectorSetting = 0;
    std::string batCallName;
    double elevation = 0;     // m
    double frequency = 0;     // kHz, of the call
    double amplitude = 0;     // dB re 1 µPa at 1 cm
    double diameter = 0;      // mm, of the microphone
    double threshold = 0;     // dB re 1 µPa
    bool useDetector = false; // the zone from the detector's direction table
    Detector detector;
    std::vector<CheckedPeriod> periods;
};

// The period's line in the activity file, with its date and times.
MessageLocation PeriodLocation(const CheckedSurvey& survey, const CheckedPeriod& period)
{
    MessageLocation where(survey.activityPath, period.line);
    where.m_Period = PeriodText(period.start, period.end);
    return where;
}

// "Cannot output data" at the results file, with the system's reason.
void ShowOutputFailure(const char* text, const ActDensity& results)
{
    MessageLocation where(results.m_Path);
    where.m_Reason = results.WriteFailure();
    ShowMessage(text, where);
}

// The message on one line, its file named without the folder (the output
// lies beside the survey files) and no survey (it is this one).
std::string WhyText(const RunMessage& stop)
{
    MessageLocation where = stop.location;
    where.m_File = FileNameOf(where.m_File);
    where.m_Survey.clear();
    std::string why = LocatedText(stop.text, where);
    for (char& c : why)
        if (c == '\r' || c == '\n')
            c = ' ';
    return why;
}

class SurveyRun {
public:
    SurveyRun(const RunRequest& request, RunHost& host, RunReport& report)
        : m_Request(request), m_Report(report), m_Messages(report), m_Work(host), m_Host(host)
    {
    }

    void Run();

private:
    // The steps of Run; each false after a message.
    // The survey the chosen file belongs to: its folder and base name;
    // sets the summary's results file.
    bool NameSurvey();
    // Opens every input and reads it whole into m_Survey, asks the one
    // question and begins the host's work; false as well after a warning
    // taken for an error or a cancel. Every input is closed again.
    bool CheckInputs();
    // Reads every period of the open activity file and finds its weather,
    // computing nothing. True at the end of the file (or after a message of
    // the activity reader); false after a message ("Cannot find weather
    // data", with the span the weather file covers), after a warning taken
    // for an error, or a cancel.
    bool CheckPeriods(Activity& activity, Weather& weather);
    // Writes the results (and the table) from what the check read, and
    // puts them in place or drops them.
    void WriteResults();
    // The checked periods into the open results (and the table when open).
    // False when a row of the table could not be written; true otherwise,
    // also when the run stopped after a message or was cancelled.
    bool WritePeriods(ActDensity& results, ActDensityCsv* table);
    // The one step at the end of the writing: the new files take the old
    // ones' places, or are dropped and the old ones stay as they were.
    // tableFailed: a row of the table could not be written.
    void CommitOrDrop(ActDensity& results, ActDensityCsv* table, bool tableFailed);
    void Cancel();

    const RunRequest& m_Request;
    RunReport& m_Report;
    NoteMessages m_Messages;
    Work m_Work;
    RunHost& m_Host;
    CheckedSurvey m_Survey;
};

void SurveyRun::Run()
{
    m_Report.summary.SetOutcome(RunSummary::FAILED);
    if (!NameSurvey())
        return;
    // Another run of this survey, here or in another program, finishes
    // first: its results and its table are then both in place before this
    // run replaces them. A run that cannot be alone does not run.
    const FolderListings listings; // one listing of the survey's folder
    SurveyLock lock;
    if (!lock.Acquire(m_Report.summary.Output()))
        return;
    if (CheckInputs())
        WriteResults();
}

bool SurveyRun::NameSurvey()
{
    // Only a name that ends in the suffix is an activity file: of
    // meadow_activity.txt.bak, meadow_activity.txt would be read, so the
    // file named would not be the file read. The base keeps the letter case
    // the user chose, so that of MEADOW_activity.txt and meadow_activity.txt
    // side by side the one chosen is read (see SurveyFilePath).
    const std::string& path = m_Request.activityFile;
    const std::string name = FileNameOf(path);
    const std::size_t suffix = ActivityBaseLength(name);
    if (suffix == std::string::npos) {
        MessageLocation where;
        where.m_Expected = MSG_ACTIVITY_NAME_EXPECTED;
        ShowMessage("Selected file has invalid name", where);
        return false;
    }
    m_Survey.base = name.substr(0, suffix);
    m_Survey.folder = FolderOf(path);
    if (m_Survey.folder.empty()) {
        ShowMessage("Selected file has invalid path");
        return false;
    }
    m_Report.summary.SetOutput(SurveyFilePath(m_Survey.folder, m_Survey.base, RESULTS_SUFFIX));
    return true;
}

bool SurveyRun::CheckInputs()
{
    // The whole activity file and the whole weather file are read and
    // checked before the output is touched, so a slip on the last line
    // or a bad reading never replaces a complete earlier result; only a
    // period whose volume cannot be calculated is found later.
    Activity activity;
    if (!activity.Open(m_Survey.folder, m_Survey.base))
        return false;
    m_Survey.activityPath = activity.m_Path;
    BatCall batCall;
    if (!batCall.Load(m_Request.definitions, activity.m_BatCallName)) {
        // At the line that named it: a misspelt name is mended there.
        ShowMessage("Cannot load bat call definition",
                    MessageLocation(activity.m_Path, activity.m_BatCallLine));
        return false;
    }
    bool detectorLoaded = false;
    {
        const MoveMessage toSetting(SENSITIVITY_INCOMPLETE,
                                    MessageLocation(activity.m_Path, activity.m_DetectorLine));
        detectorLoaded = m_Survey.detector.Load(m_Request.definitions, activity.m_DetectorName,
                                                activity.m_DetectorSetting, batCall.m_Frequency);
    }
    if (!detectorLoaded) {
        ShowMessage("Cannot load detector definition",
                    MessageLocation(activity.m_Path, activity.m_DetectorLine));
        return false;
    }
    // Levels that look typed in another unit, and a direction table missing
    // at the call's frequency: once per run, before anything is computed.
    for (const SlipWarning& warning : DefinitionWarnings(&batCall, &m_Survey.detector)) {
        if (!ShowWarning(warning.m_Text, warning.m_Location))
            return false;
    }

    Weather weather;
    if (!weather.Open(m_Survey.folder, m_Survey.base)) {
        if (!m_Messages.StoppedByWarning())
            ShowMessage("Cannot load weather file", MessageLocation(weather.m_Path));
        return false;
    }
    if (m_Survey.detector.m_DirectionCount > 0) {
        m_Survey.useDetector = m_Request.shape == RunShape::ASK
                                   ? m_Host.UseDetectorTable(SHAPE_QUESTION)
                                   : m_Request.shape == RunShape::DETECTOR;
    }
    m_Report.usedDetectorTable = m_Survey.useDetector;
    m_Work.Begin();

    m_Survey.detectorName = activity.m_DetectorName;
    m_Survey.detectorSetting = activity.m_DetectorSetting;
    m_Survey.batCallName = activity.m_BatCallName;
    m_Survey.elevation = activity.m_Elevation;
    m_Survey.frequency = batCall.m_Frequency;
    m_Survey.amplitude = batCall.m_Amplitude;
    m_Survey.diameter = m_Survey.detector.m_Diameter;
    m_Survey.threshold = m_Survey.detector.m_Threshold;
    return CheckPeriods(activity, weather) && !m_Messages.Stopped();
}

bool SurveyRun::CheckPeriods(Activity& activity, Weather& weather)
{
    // The first period stands under the date line that starts the results.
    bool dated = true;
    SKT64 date = activity.m_Date;
    for (;;) {
        CheckedPeriod period;
        period.start = activity.m_Start;
        period.end = activity.m_End;
        period.count = activity.m_Count;
        period.line = activity.m_LineNumber;
        period.dated = dated;
        period.date = date;
        if (!weather.GetPeriodMeans(period.start, period.end, period.temperature,
                                    period.humidity)) {
            // After a read error the weather reader's message is the one.
            if (!m_Messages.StoppedByWarning() && !weather.m_ReadFailed) {
                MessageLocation where = PeriodLocation(m_Survey, period);
                where.m_Expected = weather.CoverageText();
                ShowMessage(MSG_NO_WEATHER, where);
            }
            return false;
        }
        m_Survey.periods.push_back(period);
        // The first half of the bar: the second is the writing.
        if (!m_Work.Report(activity.ShareRead() / 2)) {
            Cancel();
            return false;
        }
        dated = false;
        const int record = activity.Next();
        if (record == RECORD_END)
            return true; // the end of the file, or a message of the activity reader
        if (record == RECORD_DATE) {
            dated = true;
            date = activity.m_Date;
            if (activity.Next() != RECORD_DATA) {
                // After a read error the activity reader's message is the
                // one: the line after the date was never read.
                if (!activity.m_ReadFailed)
                    ShowMessage(MSG_ILLEGAL_DATA, activity.LineLocation());
                return false;
            }
        }
    }
}

void SurveyRun::Cancel()
{
    m_Report.summary.SetOutcome(RunSummary::CANCELLED);
    ShowMessage(MSG_CANCELLED);
}

void SurveyRun::WriteResults()
{
    const CheckedSurvey& s = m_Survey;
    const double frequency = s.frequency * HZ_PER_KHZ; // Hz
    const double diameter = s.diameter / MM_PER_M;     // m
    const double excess = s.amplitude - s.threshold;   // dB, the effective sensitivity
    const double pressure = SKcalc().PressureFromElevation(s.elevation); // atm

    // How the numbers were made, in the results and the table alike.
    RunProvenance provenance;
    provenance.version = m_Request.programVersion;
    provenance.options.emplace_back("shape", s.useDetector ? "detector" : "theory");
    RecordBand(m_Request.band, provenance);

    // A table left by an earlier run is written again, asked for or not, so
    // that it never stands beside results of another run.
    std::error_code ec;
    const bool writeTable =
        m_Request.writeTable ||
        std::filesystem::exists(SurveyFilePath(s.folder, s.base, RESULTS_TABLE_SUFFIX), ec);
    ActDensityCsv table;
    if (writeTable) {
        ActDensityCsv::Survey survey;
        survey.name = s.base;
        survey.detector = s.detectorName;
        survey.setting = s.detectorSetting;
        survey.diameter = diameter;
        survey.threshold = s.threshold;
        survey.batCall = s.batCallName;
        survey.frequency = s.frequency;
        survey.amplitude = s.amplitude;
        survey.elevation = s.elevation;
        survey.pressure = pressure;
        survey.effectiveSensitivity = excess;
        survey.useDetector = s.useDetector;
        survey.program = provenance.ProgramText();
        survey.options = provenance.OptionsText();
        if (!table.Open(s.folder, survey))
            return;
    }
    ActDensity results;
    if (!results.Open(s.folder, s.base)) {
        ShowMessage("Cannot initialise output file", MessageLocation(results.m_Path));
        return;
    }
    bool tableFailed = false;
    if (!results.WriteHeader(s.detectorName, s.detectorSetting, diameter, s.threshold,
                             s.batCallName, frequency, s.amplitude, s.elevation, pressure, excess,
                             s.useDetector) ||
        !results.WriteProvenance(provenance)) {
        ShowOutputFailure("Cannot save output header", results);
    } else if (!results.WriteDate(s.periods.front().date)) {
        ShowOutputFailure("Cannot save output date", results);
    } else {
        tableFailed = !WritePeriods(results, writeTable ? &table : nullptr);
    }
    CommitOrDrop(results, writeTable ? &table : nullptr, tableFailed);
}

bool SurveyRun::WritePeriods(ActDensity& results, ActDensityCsv* table)
{
    const CheckedSurvey& s = m_Survey;
    const SKcalc calc;
    const double frequency = s.frequency * HZ_PER_KHZ;               // Hz
    const double diameter = s.diameter / MM_PER_M;                   // m
    const double excess = s.amplitude - s.threshold;                 // dB
    const double pressure = calc.PressureFromElevation(s.elevation); // atm

    // The sines of the zone's directions are the same for every period.
    const ZoneDirections directions = s.useDetector ? ZoneDirections(s.detector) : ZoneDirections();
    std::set<int64_t> nights;

    const std::size_t count = s.periods.size();
    for (std::size_t i = 0; i < count; ++i) {
        const CheckedPeriod& p = s.periods[i];
        if (i > 0 && p.dated) {
            if (!results.WriteDate(p.date)) {
                ShowOutputFailure("Cannot output date", results);
                return true;
            }
        }
        const double speed = calc.SpeedOfSound(pressure, p.temperature, p.humidity); // m/s
        const double absorption =
            calc.AtmosphericAbsorption(pressure, p.temperature, p.humidity, frequency); // dB/m
        const double wavelength = speed / frequency;                                    // m
        // Dmax, the range on the axis, is one of the ranges of the zone.
        double dmax = 0; // m
        const double volume =
            directions.Volume(diameter, wavelength, absorption, excess, &dmax); // m³
        // The volume operations fail with -1. A zero volume (a direction
        // table of a single entry) would make the density infinite, and is
        // refused as well rather than written into the results. An invalid
        // range (a call below the detector's threshold, an excess beyond the
        // range formula, weather outside its ranges) leaves the volume at the
        // 1 cm floor in every direction: a number, but not a zone.
        if (dmax == INVALID_VALUE || !(volume > 0)) {
            MessageLocation where = PeriodLocation(s, p);
            where.m_Reason =
                ZoneFailureReason(pressure, p.temperature, p.humidity, absorption, excess, volume);
            ShowMessage("Cannot calculate volume", where);
            return true;
        }
        const double density = p.count / volume * DENSITY_VOLUME;
        if (!results.WriteData(p.start, p.end, absorption, speed, wavelength, dmax, volume,
                               density)) {
            ShowOutputFailure(MSG_OUTPUT_DATA, results);
            return true;
        }
        m_Report.summary.AddPeriod();
        // Nights as the results window and the table count them, by the
        // evening each period belongs to, whatever the date lines say.
        if (nights.insert(NightOf(p.start).m_Value).second)
            m_Report.summary.AddNight();
        if (table && !table->WriteRow(p.start, p.end, p.count, p.temperature, p.humidity,
                                      absorption, speed, wavelength, dmax, volume, density,
                                      ComputeDensityFigures(directions, diameter, wavelength,
                                                            absorption, excess, p.count, volume,
                                                            p.start, p.end, m_Request.band)))
            return false;

        // Cancel drops what this run wrote: the earlier output and table
        // stay as they were.
        if (!m_Work.Report(0.5 + 0.5 * static_cast<double>(i + 1) / static_cast<double>(count))) {
            Cancel();
            return true;
        }
    }
    return true;
}

void SurveyRun::CommitOrDrop(ActDensity& results, ActDensityCsv* table, bool tableFailed)
{
    // A message while writing stopped the run: the results so far stay,
    // but end with a comment line that says the run stopped and why, so a
    // partial file never passes for a complete one.
    const bool stopped = m_Messages.Stopped();
    const auto keepOldFiles = [&] {
        results.Discard();
        if (table)
            table->Discard();
    };
    // A signal that came while the last lines were written still stops the
    // run, as late as this.
    if (StopRequested() && m_Report.summary.GetOutcome() != RunSummary::CANCELLED)
        Cancel();
    if (m_Report.summary.GetOutcome() == RunSummary::CANCELLED || tableFailed ||
        !results.m_WriteOpen) {
        // Cancelled, or a write failed and dropped its file (its message
        // shown): both earlier files stay as they were.
        keepOldFiles();
        return;
    }
    if (stopped && !results.WriteLine(STOP_COMMENT + WhyText(m_Report.stop))) {
        ShowOutputFailure(MSG_OUTPUT_DATA, results);
        keepOldFiles();
        return;
    }
    // The results file and the table beside it always come from one run:
    // they take their places together, or neither does. A stopped run's
    // output ends with why it stopped, which a table cannot say; rather
    // than leave a partial table that looks complete, or an earlier one
    // with other numbers, it leaves none.
    if (table && stopped)
        table->Discard();
    SKtextfile* failed = nullptr;
    if (!SKtextfile::CloseTogether(results, table, failed)) {
        if (failed == table)
            table->ShowWriteFailure();
        else
            ShowOutputFailure(MSG_OUTPUT_DATA, results);
        return;
    }
    m_Report.written.push_back(results.m_Path);
    m_Report.summary.SetOutcome(stopped ? RunSummary::STOPPED : RunSummary::COMPLETED);
    if (table && !stopped)
        m_Report.written.push_back(table->m_Path);
}

} // namespace

RunReport RunSurvey(const RunRequest& request, RunHost& host)
{
    // Ctrl-C or a request to end leaves the earlier files as they were, as
    // a cancel does; the program ends as asked once the run has returned.
    const StopSignals signals;
    RunReport report;
    SurveyRun(request, host, report).Run();
    return report;
}
