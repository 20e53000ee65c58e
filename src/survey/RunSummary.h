#pragma once

#include <string>
#include <utility>

// What a batch run did, for a caller that says so once the run is over: the
// run fills it as it goes, the window shows its text in the status line.
class RunSummary {
public:
    enum class Outcome {
        NOT_RUN,   // no run yet
        FAILED,    // stopped before the output was started, or the output could not be kept
        STOPPED,   // the output is in place, ending with why the run stopped
        CANCELLED, // the user stopped it: the earlier output stays as it was
        COMPLETED, // the output is in place, complete
    };
    using enum Outcome; // RunSummary::COMPLETED

    RunSummary() = default;
    // A summary as a finished run leaves it.
    RunSummary(Outcome outcome, std::string output, long long periods, long long nights,
               long long notCalculated, long long warnings)
        : m_Outcome(outcome), m_Output(std::move(output)), m_Periods(periods), m_Nights(nights),
          m_NotCalculated(notCalculated), m_Warnings(warnings)
    {
    }

    Outcome GetOutcome() const { return m_Outcome; }
    // The results file, full path.
    const std::string& Output() const { return m_Output; }
    // Periods written to it.
    long long Periods() const { return m_Periods; }
    // The nights of those periods, by the evening each belongs to
    // (NightOf), as the results window and the table count them.
    long long Nights() const { return m_Nights; }
    // Periods that could not be calculated.
    long long NotCalculated() const { return m_NotCalculated; }
    // Warnings shown while the inputs were checked.
    long long Warnings() const { return m_Warnings; }

    // As the run goes.
    void SetOutcome(Outcome outcome) { m_Outcome = outcome; }
    void SetOutput(const std::string& output) { m_Output = output; }
    void AddPeriod() { ++m_Periods; }
    void AddNight() { ++m_Nights; }
    void AddWarning() { ++m_Warnings; }

private:
    Outcome m_Outcome = NOT_RUN;
    std::string m_Output;
    long long m_Periods = 0;
    long long m_Nights = 0;
    long long m_NotCalculated = 0;
    long long m_Warnings = 0;
};

// One line that says what the run did, or "" when it did nothing worth a
// line (no run, or a failure its message has said):
//     Wrote <file>: 143 periods over 2 nights
//     Wrote <file>: 143 periods over 2 nights, 2 warnings
//     Run stopped: <file> holds 12 periods over 1 night, ending with why the run stopped
//     Run cancelled: <file> was not changed
std::string RunSummaryText(const RunSummary& summary);
