#pragma once

// The busy cursor shown while long work blocks the window. Construct a
// WaitCursor where the wait starts; the cursor is restored when it goes out of
// scope, on every way out. The desktop program installs a handler that sets
// the application's override cursor; without one nothing is shown.
class WaitCursorHandler {
public:
    virtual ~WaitCursorHandler() = default;
    virtual void Begin() = 0;
    virtual void End() = 0;
};

// Installs handler (nullptr: none) for the calling thread and returns the one
// it replaces there; other threads keep their own.
WaitCursorHandler* SetWaitCursorHandler(WaitCursorHandler* handler);

class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    // The handler that was told to begin, so the same one is told to end even
    // if another is installed meanwhile.
    WaitCursorHandler* m_Handler;
};
