/*
 * Finds the reason for a failed zone by testing the inputs one after another and returning at the
 * first that fails, so a second bad input is named only once the first is corrected.
 */
#include "calc/ZoneFailure.h"

#include "calc/AcousticConstants.h"
#include "platform/CNumeric.h"

using namespace trelvane;

std::string OutsideRange(const char* what, double value, double low, double high, const char* unit)
{
    return FormatC("%s %g %s is outside %g to %g %s", what, value, unit, low, high, unit);
}

std::string ZoneFailureReason(double pressure, double temperature, double humidity,
                              double absorption, double excess, double volume)
{
    if (!InClosedRange(temperature, FORMULA_TEMPERATURE_MIN, FORMULA_TEMPERATURE_MAX))
        return OutsideRange("temperature", temperature, FORMULA_TEMPERATURE_MIN,
                            FORMULA_TEMPERATURE_MAX, "°C");
    if (!InClosedRange(humidity, FORMULA_HUMIDITY_MIN, FORMULA_HUMIDITY_MAX))
        return OutsideRange("humidity", humidity, FORMULA_HUMIDITY_MIN, FORMULA_HUMIDITY_MAX, "%");
    if (!InClosedRange(pressure, PRESSURE_MIN, PRESSURE_MAX))
        return OutsideRange("pressure", pressure, PRESSURE_MIN, PRESSURE_MAX, "atm");
    // Tested ahead of the range check below, which starts at 0 and would word a negative excess as
    // a range error; an excess of -4 reads "4 dB short".
    if (excess < 0)
        return FormatC("the call does not reach the detector's threshold: %g dB short", -excess);
    if (!InClosedRange(excess, 0, RANGE_LEVEL_MAX))
        return OutsideRange("effective sensitivity", excess, 0, RANGE_LEVEL_MAX, "dB");
    if (!InClosedRange(absorption, 0, RANGE_ABSORPTION_MAX))
        return OutsideRange("absorption", absorption, 0, RANGE_ABSORPTION_MAX, "dB/m");
    if (volume == 0)
        return "the detector's direction table encloses no volume";
    // Reached when each input passed its check and volume is not exactly 0, for instance when it
    // is negative or NaN.
    return "the zone of reception cannot be formed";
}
