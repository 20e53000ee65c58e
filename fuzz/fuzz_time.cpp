// Time stamps: Parse on arbitrary text, Format through the full pattern and
// back, and Format through an arbitrary pattern. The input is the text to
// parse, then optionally a line feed and the pattern.

#include "FuzzSupport.h"

#include "time/SKT64.h"

#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    std::string_view rest;
    const std::string text(fuzz::FirstLine(fuzz::AsView(data, size), rest));

    SKT64 time;
    time.Parse(text);
    int32_t year = 0, month = 0, day = 0;
    if (time.GetDate(year, month, day) && year >= 1900 && year <= 9999) {
        // The full pattern names every microsecond, so it reads back to the
        // same value.
        const std::string written = time.Format("YYYY/MM/DD hh:mm:ss.dddddd");
        SKT64 again;
        again.Parse(written);
        fuzz::Check(again.m_Value == time.m_Value, "full format reads back");
    }
    (void)time.Format(std::string(rest));

    // The raw bytes as a value too, so every part of the range is formatted.
    if (size >= 8) {
        int64_t raw = 0;
        std::memcpy(&raw, data, sizeof raw);
        SKT64 any(raw);
        (void)any.Format(std::string(rest));
        (void)any.Format("YYYY/MM/DD WWWW MMMM hh:mm:ss.dddddd DDDD");
        any.FloorToDay();
        (void)any.GetDayOfWeek();
        (void)any.GetJulianDate();
    }
    return 0;
}
