#pragma once

#include "platform/Progress.h"

#include <chrono>
#include <cstddef>
#include <mutex>
#include <vector>

// The progress of `trelvane-cli run` for a person watching it in a
// terminal: "trelvane: 45%" on one line of standard error, the share of all
// the surveys' activity files read, rewritten in place and erased at the
// end. Shown only when standard error is a terminal, so scripts and logs
// that capture it see exactly the messages and nothing else; like the
// window, it stays quiet for work shorter than about half a second. The tool
// never asks, so the run is never stopped from here: Ctrl-C stops the runs
// (see platform/StopSignals.h), leaving the earlier files as they were.
class TerminalProgress {
public:
    // surveys: how many runs share the line.
    explicit TerminalProgress(std::size_t surveys);
    ~TerminalProgress();
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    // The progress handler of one survey's run, installed for the calling
    // thread (the runs go on several) while it lives.
    class Survey final : public trelvane::ProgressHandler {
    public:
        Survey(TerminalProgress& whole, std::size_t index);
        ~Survey() override;
        Survey(const Survey&) = delete;
        Survey& operator=(const Survey&) = delete;

        void Begin() override {}
        bool Report(double share) override;
        void End() override;

    private:
        TerminalProgress* m_Whole; // nullptr when nothing is shown
        std::size_t m_Index;
        trelvane::ProgressHandler* m_Previous = nullptr;
    };

private:
    void Update(std::size_t index, double share);

    bool m_OnTerminal;
    std::chrono::steady_clock::time_point m_Start;
    std::mutex m_Mutex;
    std::vector<double> m_Shares; // of each survey, 0 .. 1
    int m_Shown = -1;             // the percentage on the line; -1 when none
};
