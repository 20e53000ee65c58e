#include "cli/TerminalProgress.h"

#include <cstdio>

#ifdef _WIN32
#include <io.h>
#define STDERR_IS_TERMINAL() (_isatty(_fileno(stderr)) != 0)
#else
#include <unistd.h>
#define STDERR_IS_TERMINAL() (isatty(fileno(stderr)) != 0)
#endif

using namespace trelvane;

namespace {

constexpr std::chrono::milliseconds SHOW_AFTER{500};

// Back to the start of the line and erase it, so a shorter text leaves
// nothing behind.
const char* const ERASE_LINE = "\r\033[K";

} // namespace

TerminalProgress::TerminalProgress(std::size_t surveys)
    : m_OnTerminal(STDERR_IS_TERMINAL()), m_Start(std::chrono::steady_clock::now()),
      m_Shares(surveys, 0.0)
{
}

TerminalProgress::~TerminalProgress()
{
    if (m_Shown >= 0) {
        std::fputs(ERASE_LINE, stderr);
        std::fflush(stderr);
    }
}

void TerminalProgress::Update(std::size_t index, double share)
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    if (index >= m_Shares.size())
        return;
    m_Shares[index] = share < 0 ? 0 : share > 1 ? 1 : share;
    if (std::chrono::steady_clock::now() - m_Start < SHOW_AFTER)
        return;
    double sum = 0;
    for (double s : m_Shares)
        sum += s;
    const int percent = static_cast<int>(sum / static_cast<double>(m_Shares.size()) * 100);
    if (percent == m_Shown)
        return;
    m_Shown = percent;
    // The cursor goes back to the start of the line, so a message written
    // next replaces the progress instead of following it.
    std::fprintf(stderr, "%strelvane-cli: %d%%\r", ERASE_LINE, percent);
    std::fflush(stderr);
}

TerminalProgress::Survey::Survey(TerminalProgress& whole, std::size_t index)
    : m_Whole(whole.m_OnTerminal ? &whole : nullptr), m_Index(index)
{
    if (m_Whole)
        m_Previous = SetProgressHandler(this);
}

TerminalProgress::Survey::~Survey()
{
    if (m_Whole) {
        SetProgressHandler(m_Previous);
        // A run that stopped before reading (a file that cannot be opened)
        // reported nothing, and is done all the same.
        m_Whole->Update(m_Index, 1.0);
    }
}

bool TerminalProgress::Survey::Report(double share)
{
    if (m_Whole)
        m_Whole->Update(m_Index, share);
    return true;
}

void TerminalProgress::Survey::End()
{
    // A run that ends early (a message) has still done all it will do.
    if (m_Whole)
        m_Whole->Update(m_Index, 1.0);
}
