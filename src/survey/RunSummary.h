#pragma once

#include <string>

// What a batch run did, for a caller that says so once the run is over: the
// run fills it as it goes, the window shows its text in the status line.
struct RunSummary {
    enum Outcome {
        NOT_RUN,   // no file chosen, or no run yet
        FAILED,    // stopped before the output was started, or the output could not be kept
        STOPPED,   // the output is in place, ending with why the run stopped
        CANCELLED, // the user stopped it: the earlier output stays as it was
        COMPLETED, // the output is in place, complete
    };
    Outcome m_Outcome = NOT_RUN;
    std::string m_Output;          // the results file, full path
    long long m_Periods = 0;       // periods written to it
    long long m_Nights = 0;        // dates written to it
    long long m_NotCalculated = 0; // periods that could not be calculated
    long long m_Warnings = 0;      // warnings shown while the inputs were checked
};

// One line that says what the run did, or "" when it did nothing worth a
// line (no run, or a failure its message has said):
//     Wrote <file>: 143 periods over 2 nights
//     Wrote <file>: 143 periods over 2 nights, 2 warnings
//     Run stopped: <file> holds 12 periods over 1 night, ending with why the run stopped
//     Run cancelled: <file> was not changed
std::string RunSummaryText(const RunSummary& summary);
