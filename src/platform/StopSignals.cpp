#include "platform/StopSignals.h"

#include <atomic>
#include <csignal>
#include <mutex>

#if !defined(_WIN32)
#include <signal.h>
#endif

namespace {

const int SIGNALS[] = {SIGINT, SIGTERM};
constexpr int SIGNAL_COUNT = 2;

// The signal noted, 0 for none; written by the handler, so lock-free.
std::atomic<int> g_Noted{0};
static_assert(std::atomic<int>::is_always_lock_free);

std::mutex g_Lock;
int g_Guards = 0; // StopSignals alive, under g_Lock

#if defined(_WIN32)
using Disposition = void (*)(int);
Disposition g_Previous[SIGNAL_COUNT];
#else
struct sigaction g_Previous[SIGNAL_COUNT];
#endif

extern "C" void NoteSignal(int signal)
{
    g_Noted.store(signal);
#if defined(_WIN32)
    // Windows resets the handler before calling it.
    std::signal(signal, NoteSignal);
#endif
}

void Install()
{
    for (int i = 0; i < SIGNAL_COUNT; ++i) {
#if defined(_WIN32)
        g_Previous[i] = std::signal(SIGNALS[i], NoteSignal);
        if (g_Previous[i] == SIG_IGN)
            std::signal(SIGNALS[i], SIG_IGN);
#else
        struct sigaction noted {};
        noted.sa_handler = NoteSignal;
        sigemptyset(&noted.sa_mask);
        // Reads and writes go on where the signal found them; the work
        // stops at its next look at StopRequested.
        noted.sa_flags = SA_RESTART;
        sigaction(SIGNALS[i], nullptr, &g_Previous[i]);
        if (g_Previous[i].sa_handler != SIG_IGN)
            sigaction(SIGNALS[i], &noted, nullptr);
#endif
    }
}

void Restore()
{
    for (int i = 0; i < SIGNAL_COUNT; ++i) {
#if defined(_WIN32)
        std::signal(SIGNALS[i], g_Previous[i]);
#else
        sigaction(SIGNALS[i], &g_Previous[i], nullptr);
#endif
    }
}

} // namespace

StopSignals::StopSignals()
{
    const std::lock_guard<std::mutex> lock(g_Lock);
    if (g_Guards++ == 0)
        Install();
}

StopSignals::~StopSignals()
{
    int noted = 0;
    {
        const std::lock_guard<std::mutex> lock(g_Lock);
        if (--g_Guards > 0)
            return;
        Restore();
        noted = g_Noted.exchange(0);
    }
    if (noted != 0)
        std::raise(noted);
}

bool StopRequested()
{
    return g_Noted.load() != 0;
}
