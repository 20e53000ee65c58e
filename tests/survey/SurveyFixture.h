#pragma once

// File helpers for the survey tests, beside the shared temporary folder.

#include "support/TempFolder.h"
#include "survey/BatchRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

inline bool FileExists(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// Copies every file of a folder (not its subfolders) into another.
inline void CopyFolder(const std::string& from, const std::string& to)
{
    namespace fs = std::filesystem;
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
        if (entry.is_regular_file())
            fs::copy_file(entry.path(), fs::path(to) / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
    }
}

// Number of lines (line feeds) in a text.
inline int CountLines(const std::string& text)
{
    int lines = 0;
    for (char c : text)
        lines += c == '\n';
    return lines;
}

// Once a run has returned, none of the survey's files is open any more, so
// that the next run, here or in another program, can open and replace them
// all. Seen in the process's open files where the system lists them.
inline void ExpectNothingOpenIn(const std::string& folder)
{
#ifdef __linux__
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::string inside = fs::canonical(fs::path(folder)).string() + "/";
    for (const auto& fd : fs::directory_iterator("/proc/self/fd", ec)) {
        const fs::path target = fs::read_symlink(fd.path(), ec);
        if (!ec) {
            EXPECT_NE(target.string().rfind(inside, 0), 0u) << target << " is still open";
        }
    }
#else
    static_cast<void>(folder);
#endif
}

// Plays the caller of a batch run: answers the question with the queued
// answers (No when none is left), and notes what it was asked and how the
// run's work began and ended. With m_CancelAt set, the report of that
// number (1 for the first) asks the run to stop, as Cancel does.
class TestHost final : public RunHost {
public:
    bool UseDetectorTable(const std::string& question) override
    {
        m_Asked.push_back(question);
        if (m_Answers.empty())
            return false;
        const bool answer = m_Answers.front();
        m_Answers.erase(m_Answers.begin());
        return answer;
    }
    void BeginWork() override { ++m_Begun; }
    bool ReportWork(double share) override
    {
        m_LastShare = share;
        return ++m_Reports != m_CancelAt;
    }
    void EndWork() override { ++m_Ended; }

    std::vector<bool> m_Answers;
    std::vector<std::string> m_Asked;
    int m_Begun = 0;
    int m_Ended = 0;
    long long m_Reports = 0;
    long long m_CancelAt = 0;
    double m_LastShare = 0;
};

// One run of the survey whose activity file is `activity` (a path with its
// folder), with the bat calls and detectors of `definitions`.
inline RunReport RunOn(const std::string& activity, const std::string& definitions, RunHost& host,
                       RunShape shape = RunShape::ASK, bool writeTable = false)
{
    RunRequest request;
    request.activityFile = activity;
    request.definitions = definitions;
    request.shape = shape;
    request.writeTable = writeTable;
    return RunSurvey(request, host);
}
