/*
 * Converts real settings to and from scaled 32-bit integers, with NaN and values beyond the range
 * settled before the narrowing cast.
 */
#include "platform/StoredSetting.h"

#include <cmath>
#include <cstdint>
#include <limits>

int ScaledToStored(double value, double scale, int fallback)
{
    const double product = std::round(value * scale);
    if (std::isnan(product))
        return fallback;
    constexpr double low = std::numeric_limits<std::int32_t>::min();
    constexpr double high = std::numeric_limits<std::int32_t>::max();
    // Infinities end here too; casting a double outside int's range would be undefined.
    if (product <= low)
        return std::numeric_limits<std::int32_t>::min();
    if (product >= high)
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<int>(product);
}

double StoredToScaled(int stored, double scale)
{
    return stored / scale;
}
