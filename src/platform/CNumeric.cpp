#include "platform/CNumeric.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <locale.h>
#if defined(__APPLE__)
#include <xlocale.h>
#endif

namespace {

#if defined(_WIN32)
_locale_t CLocale()
{
    static _locale_t c = _create_locale(LC_ALL, "C");
    return c;
}
#else
locale_t CLocale()
{
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// Switches this thread to the "C" locale for its lifetime.
class CLocaleScope {
public:
    CLocaleScope() : m_Old(uselocale(CLocale())) {}
    ~CLocaleScope() { uselocale(m_Old); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t m_Old;
};
#endif

} // namespace

namespace {

// vsnprintf in the "C" locale with the C99 result: the length the whole text
// needs, whether or not it fitted; negative on a format error.
int FormatInto(char* buffer, size_t size, const char* format, va_list args)
{
#if defined(__MINGW32__) && !defined(_UCRT)
    // The older Windows C runtime writes "1.#INF" and three-digit exponents
    // ("1.1e+003"); MinGW's own formatter writes what every other platform
    // does. It follows the process locale, which the programs leave at (or
    // reset to) "C" for numbers.
    return __mingw_vsnprintf(buffer, size, format, args);
#elif defined(_WIN32)
    va_list again;
    va_copy(again, args);
    int n = _vsnprintf_l(buffer, size, format, CLocale(), args);
    if (n < 0 || static_cast<size_t>(n) >= size)
        n = _vscprintf_l(format, CLocale(), again);
    va_end(again);
    return n;
#else
    CLocaleScope scope;
    return std::vsnprintf(buffer, size, format, args);
#endif
}

} // namespace

std::string FormatC(const char* format, ...)
{
    char small[128];
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int n = FormatInto(small, sizeof small, format, args);
    va_end(args);
    std::string out;
    if (n >= 0 && static_cast<size_t>(n) < sizeof small) {
        out.assign(small, static_cast<size_t>(n));
    } else if (n >= 0) {
        std::vector<char> big(static_cast<size_t>(n) + 1);
        FormatInto(big.data(), big.size(), format, again);
        out.assign(big.data(), static_cast<size_t>(n));
    }
    va_end(again);
    return out;
}

double StrtodC(const char* text, char** end)
{
#if defined(_WIN32)
    return _strtod_l(text, end, CLocale());
#else
    return strtod_l(text, end, CLocale());
#endif
}
