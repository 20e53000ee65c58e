#pragma once

#include "platform/Messages.h"
#include "survey/DensityBand.h"
#include "survey/RunSummary.h"

#include <string>
#include <vector>

// The batch run behind the window's "&Run" command and `trelvane-cli run`:
// for each recording period of an activity file, the mean weather over the
// period from the survey's weather file, the detection volume for the
// activity file's detector and bat call, and the activity density written to
// the survey's activity-density file. Both callers make this one call, so
// their output files are identical byte for byte.
//
// The three survey files share a folder and a base name:
//     <base>_activity.txt   read
//     <base>_weather.txt    read
//     <base>_actdens.txt    written, replacing the old file once the run ends
// Every input is read and checked once, whole, before the output is
// started: the whole activity file and the whole weather file, each period
// with its weather. The results are then computed from what that reading
// kept, so that only a period whose volume cannot be calculated stops a run
// that has begun writing; the inputs are not read again. The output
// replaces the old file when the run completes, and also when it stops
// after such a message, ending then with the line "; run stopped:
// <message>"; when it cannot be completed the old file stays as it was, as
// it does when the run is cancelled. Runs of one survey wait for each other
// (SurveyLock). The bat call and detector named in the activity file come
// from the definitions folder. Nothing typed into the window is read.
//
// Every survey file is opened and closed inside the one call; messages go
// through ShowMessage (platform/Messages.h) as they are found, and the
// report says the same once the run is over.

// How the zone's shape is chosen when the detector has a direction table at
// the call's frequency (without one, the theoretical directivity is used
// and nothing is asked).
enum class RunShape {
    ASK,      // the host answers the question (RunHost::UseDetectorTable)
    DETECTOR, // the detector's direction table, as the answer Yes
    THEORY,   // the theoretical directivity, as the answer No
};

// What the caller asks of one run.
struct RunRequest {
    // The activity file, with its folder: "./meadow_activity.txt" for one
    // in the current folder; a path without a folder is refused.
    std::string activityFile;
    // Where the bat call and detector definitions are: a folder ending with
    // the path separator, or empty for the current folder.
    std::string definitions;
    RunShape shape = RunShape::ASK;
    // Also write the table <base>_actdens.csv beside the results file; an
    // existing table is written again whatever this says. It takes its
    // place together with the results when the run completes; a run that
    // stops once it has begun writing removes an earlier table, so that a
    // table never disagrees with the results file beside it. When either
    // file cannot be written, both earlier files stay as they were.
    bool writeTable = false;
    // The uncertainties behind the table's level band (DensityBand).
    BandSettings band;
    // The version of the program that runs the survey ("1.3"), written with
    // the results and the table; the core does not know it.
    std::string programVersion;
};

namespace trelvane {

// The one question of the run, word for word as the host shows it: Yes
// means the zone comes from the detector's measured direction table, No
// from the theoretical directivity of the microphone.
inline constexpr const char* SHAPE_QUESTION = "Using this detector and batcall combination,\n"
                                              " it is possible to derive the directional response\n"
                                              " from the Detector Definition File instead of\n"
                                              " using the theoretical directivity function\n"
                                              "\n"
                                              "Choose NO to use the theoretical function\n"
                                              "Choose YES to use the detector's response";

} // namespace trelvane

// What only the caller of a run can do.
class RunHost {
public:
    virtual ~RunHost() = default;
    // Answers SHAPE_QUESTION: true for the detector's direction table.
    // Asked only for RunShape::ASK, once every input has opened (a survey
    // that cannot start asks nothing) and before the periods are read (a
    // long run needs no answer part-way).
    virtual bool UseDetectorTable(const std::string& question) = 0;
    // The long part of the run, from the reading of the periods to the end
    // of the run: Begin once, Report the share done (0 .. 1) as it goes,
    // End on every way out once begun. Report gives false to stop the run:
    // the earlier files then stay as they were.
    virtual void BeginWork() {}
    virtual bool ReportWork(double share)
    {
        static_cast<void>(share);
        return true;
    }
    virtual void EndWork() {}
};

// A message the run showed, with the place it is about.
struct RunMessage {
    std::string text;
    MessageLocation location;
};

// What one run did.
struct RunReport {
    // The outcome, the results file and what it holds; RunSummaryText says
    // it on one line.
    RunSummary summary;
    // The files put in place, full paths: the results, then the table.
    std::vector<std::string> written;
    // The warnings shown while the inputs were checked, in order.
    std::vector<RunMessage> warnings;
    // Why the run stopped: the first message it showed; no text when it
    // showed none.
    RunMessage stop;
    // The zone came from the detector's direction table.
    bool usedDetectorTable = false;
};

// The whole run. Every failure is shown through ShowMessage as it is found
// (a run that completes shows nothing) and said again in the report.
RunReport RunSurvey(const RunRequest& request, RunHost& host);
