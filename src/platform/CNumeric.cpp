#include "platform/CNumeric.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

#if defined(_WIN32)
#include <locale.h>
#else
#include <locale.h>
#if defined(__APPLE__)
#include <xlocale.h>
#endif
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

std::string FormatC(const char* format, ...)
{
    char small[128];
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
#if defined(_WIN32)
    int n = _vsnprintf_l(small, sizeof small, format, CLocale(), args);
    if (n < 0)
        n = _vscprintf_l(format, CLocale(), again);
#else
    CLocaleScope scope;
    int n = std::vsnprintf(small, sizeof small, format, args);
#endif
    va_end(args);
    std::string out;
    if (n < 0) {
        va_end(again);
        return out;
    }
    if (static_cast<size_t>(n) < sizeof small) {
        out.assign(small, static_cast<size_t>(n));
    } else {
        std::vector<char> big(static_cast<size_t>(n) + 1);
#if defined(_WIN32)
        _vsnprintf_l(big.data(), big.size(), format, CLocale(), again);
#else
        std::vsnprintf(big.data(), big.size(), format, again);
#endif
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
