#pragma once

#include <chrono>
#include <string>

// Serialises the runs of one survey, in this process and in others (the
// window and trelvane-cli alike): two runs at once would each write a results
// file and a table, and the last of the four to be put in place would pair
// one run's results with the other's table.
//
// The lock is a hidden file beside the survey's results file,
// ".trv-<tag>.trelvane-lock", the tag a hash of the results file's name in
// lower case (the run finds the survey's files in any letter case), so every
// spelling of one survey, through a link to its folder too, meets the same
// file. Only those who may write the survey's files can make it there, and
// it is readable by its maker alone, so nobody else can plant it or hold
// it. It is opened without following a link, and anything but a regular
// file at its name is refused rather than used. It is removed as the run
// ends, so lock files do not pile up; one left by a killed run is taken up
// by the next. The system releases the lock when its holder ends, however
// it ends, so a killed run never blocks the next.
class SurveyLock {
public:
    // How long a run waits for another run of its survey before it gives up.
    static constexpr std::chrono::seconds WAIT_LIMIT{60};

    SurveyLock() = default;
    ~SurveyLock() { Release(); }
    SurveyLock(const SurveyLock&) = delete;
    SurveyLock& operator=(const SurveyLock&) = delete;

    // Takes the lock of `resultsPath` (the results file, which need not exist
    // yet), waiting up to waitLimit while another run holds it. False after
    // the message "Cannot lock survey", located at the lock file with the
    // reason: the run must then not go on, as it would no longer be alone.
    bool Acquire(const std::string& resultsPath, std::chrono::milliseconds waitLimit = WAIT_LIMIT);
    // Removes the lock file and lets go.
    void Release();

    // The lock file's path for a results file: the same for every spelling
    // of one file's name in one folder.
    static std::string LockPath(const std::string& resultsPath);

private:
    std::string m_Path;
#ifdef _WIN32
    void* m_Handle = nullptr;
#else
    int m_Fd = -1;
#endif
};
