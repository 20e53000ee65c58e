// The window's real settings as the store keeps them, scaled 32-bit
// integers: any value stores an integer within the range, as close to
// value × scale as the range allows, and a stored integer that is loaded
// and saved unchanged stores the same integer again, so the settings never
// drift from one start to the next.

#include "FuzzSupport.h"

#include "platform/StoredSetting.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < sizeof(double) + sizeof(std::int32_t) + 1)
        return 0;
    double value = 0;
    std::int32_t stored = 0;
    std::memcpy(&value, data, sizeof value);
    std::memcpy(&stored, data + sizeof value, sizeof stored);
    const double scale = data[sizeof value + sizeof stored] % 2 == 0 ? 1e6 : 1e3;
    const int fallback = 12345;

    const int saved = ScaledToStored(value, scale, fallback);
    if (std::isnan(value)) {
        fuzz::Check(saved == fallback, "not a number stores the fallback");
    } else {
        constexpr double low = std::numeric_limits<std::int32_t>::min();
        constexpr double high = std::numeric_limits<std::int32_t>::max();
        const double wanted = value * scale;
        if (wanted > low && wanted < high)
            fuzz::Check(std::fabs(saved - wanted) <= 0.5, "the nearest integer");
        else
            fuzz::Check(saved == (wanted < 0 ? low : high), "held to the range, sign kept");
    }
    fuzz::Check(ScaledToStored(StoredToScaled(saved, scale), scale, fallback) == saved,
                "a saved value loads and saves unchanged");
    fuzz::Check(ScaledToStored(StoredToScaled(stored, scale), scale, fallback) == stored,
                "a stored integer loads and saves unchanged");
    return 0;
}
