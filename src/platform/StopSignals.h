#pragma once

// Ctrl-C (SIGINT) and a polite request to end (SIGTERM, as a logout or
// `kill` sends it) during work that writes files. While a StopSignals lives,
// these signals do not end the program at once: they are noted, and the work
// asks StopRequested() as it goes and ends as a failed run would, leaving the
// earlier files as they were. When the last StopSignals ends, a noted signal
// is raised again, so that the program then ends as the signal asked (or
// whatever handled it before gets it). A signal the program was started to
// ignore stays ignored. Guards may nest and may live on several threads at
// once.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;
};

// A signal has come since the first StopSignals began: stop the work.
bool StopRequested();
