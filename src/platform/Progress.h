#pragma once

namespace trelvane {

// The progress of long work, and the user's wish to stop it. Construct a
// Progress where the work starts and Report the share done as it goes; the
// handler is told the work has ended when the Progress goes out of scope, on
// every way out. The desktop program installs a handler with a progress
// dialog and a Cancel button, the command-line tool one that writes to a
// terminal; without one nothing is shown and the work is never stopped.
class ProgressHandler {
public:
    virtual ~ProgressHandler() = default;
    virtual void Begin() = 0;
    // share: the part of the work done, 0 .. 1. False when the user has
    // asked to stop.
    virtual bool Report(double share) = 0;
    virtual void End() = 0;
};

// Installs handler (nullptr: none) for the calling thread and returns the one
// it replaces there; other threads keep their own.
ProgressHandler* SetProgressHandler(ProgressHandler* handler);

class Progress {
public:
    Progress();
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // False when the user has asked to stop the work.
    bool Report(double share);

private:
    // The handler that was told to begin, so the same one is told the rest.
    ProgressHandler* m_Handler;
};

} // namespace trelvane
