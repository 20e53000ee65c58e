/*
 * Tells the handler installed on the calling thread when a wait begins and ends; nested cursors
 * each send their own pair of calls.
 */
#include "platform/WaitCursor.h"

namespace {

// Per thread, as the message handler.
thread_local WaitCursorHandler* g_handler = nullptr;

} // namespace

WaitCursorHandler* SetWaitCursorHandler(WaitCursorHandler* handler)
{
    WaitCursorHandler* previous = g_handler;
    g_handler = handler;
    return previous;
}

WaitCursor::WaitCursor() : m_Handler(g_handler)
{
    if (m_Handler)
        m_Handler->Begin();
}

WaitCursor::~WaitCursor()
{
    if (m_Handler)
        m_Handler->End();
}
