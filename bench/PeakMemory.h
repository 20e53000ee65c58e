#pragma once

#ifndef _WIN32
#include <sys/resource.h>
#endif

// Peak resident memory of the process so far, kB; 0 where it is not known.
inline long PeakMemoryKb()
{
#ifdef _WIN32
    return 0;
#else
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
#endif
}
