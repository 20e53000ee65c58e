#pragma once

#include <string>

// Serialises the runs of one survey, in this process and in others (the
// window and trelvane-cli alike): two runs at once would each write a results
// file and a table, and the last of the four to be put in place would pair
// one run's results with the other's table.
//
// The lock is held on a file in the temporary folder named after the
// survey's results file as the file system resolves it (links followed, the
// name in lower case, as the run finds the survey's files in any letter
// case), so two spellings of one survey share it. The system releases it
// when the holder ends, however it ends, so a killed run never blocks the
// next.
class SurveyLock {
public:
    SurveyLock() = default;
    ~SurveyLock() { Release(); }
    SurveyLock(const SurveyLock&) = delete;
    SurveyLock& operator=(const SurveyLock&) = delete;

    // Waits until no other run holds the lock of `resultsPath` (the results
    // file, which need not exist yet), then holds it. False when the lock
    // file cannot be made: the run then goes on unserialised, as it would
    // without a temporary folder.
    bool Acquire(const std::string& resultsPath);
    void Release();

    // The lock file's path for a results file: the same for every spelling
    // of one file.
    static std::string LockPath(const std::string& resultsPath);

private:
#ifdef _WIN32
    void* m_Handle = nullptr;
#else
    int m_Fd = -1;
#endif
};
