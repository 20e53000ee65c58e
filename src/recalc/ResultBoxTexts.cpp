#include "recalc/ResultBoxTexts.h"

#include "platform/CNumeric.h"

#include <algorithm>
#include <cmath>

namespace {

// Decimals that give `digits` significant figures, none after the point for
// a value of `digits` or more whole digits.
int DecimalsFor(double value, int digits)
{
    if (value == 0)
        return digits - 1;
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    // No more decimals than a double holds for the smallest values shown.
    return std::clamp(digits - 1 - exponent, 0, 15);
}

} // namespace

std::string ResultBoxText(ResultBox box, double value)
{
    if (!std::isfinite(value))
        return FormatC("%g", value);
    switch (box) {
    case ResultBox::SPEED_OF_SOUND:
    case ResultBox::EXCESS_LEVEL:
        return FormatC("%.1f", value);
    case ResultBox::WAVELENGTH:
    case ResultBox::ABSORPTION:
        break;
    }
    std::string text = FormatC("%.*f", DecimalsFor(value, 3), value);
    // Rounding may carry into a new digit (9.996 to "10.00"): one decimal
    // fewer keeps three figures.
    const double rounded = StrtodC(text.c_str(), nullptr);
    if (rounded != 0 && DecimalsFor(rounded, 3) < DecimalsFor(value, 3))
        text = FormatC("%.*f", DecimalsFor(rounded, 3), value);
    return text;
}

std::string FullValueText(double value)
{
    return FormatC("%.*g", 15, value);
}
