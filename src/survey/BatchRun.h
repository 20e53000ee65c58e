#pragma once

#include "platform/Progress.h"
#include "survey/ActDensity.h"
#include "survey/ActDensityCsv.h"
#include "survey/RunSummary.h"
#include "survey/Activity.h"
#include "survey/Weather.h"

#include <string>
#include <vector>

// The batch run behind the window's "&Run" command and `trelvane-cli run`:
// for each recording period of an activity file, the mean weather over the
// period from the survey's weather file, the detection volume for the
// activity file's detector and bat call, and the activity density written to
// the survey's activity-density file. Both callers run this same code, so
// their output files are identical byte for byte.
//
// The three survey files share a folder and a base name:
//     <base>_activity.txt   read
//     <base>_weather.txt    read
//     <base>_actdens.txt    written, replacing the old file once the run ends
// Every input is checked before the output is started: the whole activity
// file and the whole weather file, each period with its weather, so that
// only a period whose volume cannot be calculated stops a run that has
// begun writing. The output replaces the old file when the run completes,
// and also when it stops after such a message, ending then with the line
// "; run stopped: <message>"; when it cannot be completed the old file
// stays as it was, as it does when the user cancels the run. Runs of one
// survey wait for each other (SurveyLock).
// The bat call and detector named in the activity file come from the
// definitions folder. Nothing typed into the window is read.
//
// The window keeps one BatchRun for its whole life, as it keeps its survey
// file objects; every way out of a run closes all three files, so the next
// run can open them again.
class BatchRun {
public:
    // The whole run: asks for the activity file through the open-file dialog
    // (starting on runFilePath, or on pathData + "*_activity.txt" when none
    // was chosen before), remembers the choice in runFilePath, asks the one
    // Yes/No question when the detector has a direction table for the call's
    // frequency, and writes the output. Every failure is reported through
    // ShowMessage; a run that completes shows nothing, and a cancelled dialog
    // changes nothing.
    // pathDefinitions, pathData: folders ending with the path separator, or
    // empty for the current folder.
    void OnRun(const std::string& pathDefinitions, const std::string& pathData,
               std::string& runFilePath);

    // Also write the table <base>_actdens.csv beside the results file; an
    // existing table is written again whatever this says. It takes its
    // place only when the run completes, just before the results; a run
    // that stops once it has begun writing removes an earlier table, so that
    // a table never disagrees with the results file beside it. When either
    // file cannot be written, both earlier files stay as they were.
    bool m_WriteCsv = false;

    // The version of the program that runs the survey ("1.3"), written with
    // the results and the table; the core does not know it.
    std::string m_ProgramVersion;

    // The files the last run wrote, full paths, for a caller that names them;
    // empty when it wrote none.
    std::vector<std::string> m_Written;

    // What the last run did, the warnings it showed included (each once,
    // while it checked its inputs); reset as each run starts.
    RunSummary m_Summary;

    Weather m_Weather;
    Activity m_Activity;
    ActDensity m_ActDensity;
    ActDensityCsv m_ActDensityCsv;

private:
    // The bat call, the detector and what the run has settled before it
    // writes; defined beside Run.
    struct Inputs;

    // Everything after the choice of the file: path is its full path, name
    // its file name without the folder.
    void Run(const std::string& pathDefinitions, const std::string& path, const std::string& name);
    // The steps of Run; each false after a message.
    // The survey the chosen file belongs to: its folder (ending with the path
    // separator) and the base name of its files; sets m_Summary.m_Output.
    bool NameSurvey(const std::string& path, const std::string& name, std::string& folder,
                    std::string& base);
    // Opens every input and reads it whole, asks the one question, and
    // starts the progress display; false as well after a warning taken for
    // an error or a cancel. The activity and weather files stay open.
    bool CheckInputs(const std::string& pathDefinitions, const std::string& folder,
                     const std::string& base, Inputs& inputs);
    // Reads the inputs again and writes the results (and the table), period
    // by period; the output takes the old file's place as this returns.
    void WriteResults(const std::string& folder, const std::string& base, Inputs& inputs);
    // The periods of the open activity file, from the current one to the
    // end, into the open results (and the table when writeTable). False when
    // a row of the table could not be written; true otherwise, also when
    // the run stopped after a message or was cancelled.
    bool WritePeriods(Inputs& inputs, bool writeTable);
    void CloseSurveyFiles();
    // The current period's line in the activity file, with its date and
    // times: formed only for a message, so that a period allocates nothing.
    MessageLocation PeriodLocation() const;
    // Reads every period of the open activity file and finds its weather,
    // computing nothing. True at the end of the file (or after a message of
    // the activity reader); false after a message ("Cannot find weather
    // data", with the span the weather file covers) or after a warning taken
    // for an error, which stoppedByWarning tells.
    bool CheckPeriods(Progress& progress, const bool& stoppedByWarning);
};
