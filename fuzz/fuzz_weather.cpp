// A weather file with arbitrary content, asked for the means of a few
// periods. The first line of the input holds pairs "offset length" in
// minutes: each period starts that far after the first record (or after the
// previous period's start) and lasts that long. The rest is the file.

#include "FuzzSupport.h"

#include "platform/CNumeric.h"
#include "platform/MessageRecorder.h"
#include "survey/Weather.h"

#include <cmath>
#include <string>

namespace {

constexpr int MAX_PERIODS = 8;

// Minutes to microseconds, saturating instead of overflowing.
int64_t Microseconds(double minutes)
{
    const double value = minutes * 60e6;
    if (!(value == value))
        return 0;
    if (value >= 9.2e18)
        return INT64_C(9200000000000000000);
    if (value <= -9.2e18)
        return -INT64_C(9200000000000000000);
    return static_cast<int64_t>(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    std::string_view file;
    const std::string first(fuzz::FirstLine(fuzz::AsView(data, size), file));
    fuzz::WriteFile("site_weather.txt", file);

    MessageRecorder messages;
    Weather weather;
    if (!weather.Open(fuzz::Folder::Get(), "site")) {
        fuzz::Check(messages.m_Shown.size() == 1, "one message when opening fails");
        fuzz::Check(!weather.m_ReadOpen, "closed after a failed open");
        return 0;
    }
    SKT64 start = weather.m_Time;
    const char* at = first.c_str();
    for (int period = 0; period < MAX_PERIODS && weather.m_ReadOpen; ++period) {
        char* end = nullptr;
        const double offset = StrtodC(at, &end);
        if (end == at)
            break;
        at = end;
        const double length = StrtodC(at, &end);
        at = end;
        start.Add(SKT64(Microseconds(offset)));
        SKT64 stop = start;
        stop.Add(SKT64(Microseconds(length)));
        const std::size_t shown = messages.m_Shown.size();
        double temperature = -1;
        double humidity = -1;
        if (weather.GetPeriodMeans(start, stop, temperature, humidity))
            fuzz::Check(messages.m_Shown.size() == shown, "no message on success");
        else
            fuzz::Check(messages.m_Shown.size() <= shown + 2, "a bounded number of messages");
    }
    weather.Close();
    return 0;
}
