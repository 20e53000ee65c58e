/*
 * Ties each Progress to the handler current at its construction; a later SetProgressHandler
 * affects only those constructed afterwards.
 */
#include "platform/Progress.h"

namespace trelvane {

namespace {

// Per thread, as the message handler.
thread_local ProgressHandler* g_handler = nullptr;

} // namespace

ProgressHandler* SetProgressHandler(ProgressHandler* handler)
{
    ProgressHandler* previous = g_handler;
    g_handler = handler;
    return previous;
}

Progress::Progress() : m_Handler(g_handler)
{
    if (m_Handler)
        m_Handler->Begin();
}

Progress::~Progress()
{
    // The handler must still exist here, even if replaced since.
    if (m_Handler)
        m_Handler->End();
}

bool Progress::Report(double share)
{
    return !m_Handler || m_Handler->Report(share);
}

} // namespace trelvane
