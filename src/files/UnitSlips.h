#pragma once

#include "platform/Messages.h"

#include <string>
#include <vector>

class BatCall;
class Detector;

// Values the definitions accept that are more likely typed in another unit
// or convention than meant: a source level in dB SPL, a threshold in dB SPL,
// a frequency in Hz, a diameter in cm. Each is warned of, with the value,
// where it was read and the likely slip; the numbers stand as written.

// The warning text for one value, empty when the value is plausible.
std::string AmplitudeSlip(double amplitude); // dB re 1 µPa at 1 cm, 140 to 200
std::string ThresholdSlip(double threshold); // dB re 1 µPa, 40 to 130
std::string FrequencySlip(double frequency); // kHz, 8 to 250
std::string DiameterSlip(double diameter);   // mm, 1 to 50
// Weather: a humidity of 1 % or less (a fraction typed for a percentage?),
// a temperature above 45 °C (degrees Fahrenheit?).
std::string HumiditySlip(double humidity);       // %
std::string TemperatureSlip(double temperature); // °C

// A warning and where it applies.
struct SlipWarning {
    std::string m_Text;
    MessageLocation m_Location;
};

// The warnings for the call and the detector a zone is computed from, as
// loaded (null: not used; the caller checks its own typed values with the
// functions above): the call's amplitude and frequency at their lines, the
// detector's threshold at its reference line (or its sensitivity table) and
// its diameter, and a detector with direction tables but none at the call's
// frequency, naming the nearest table frequencies.
std::vector<SlipWarning> DefinitionWarnings(const BatCall* call, const Detector* detector);

// The one warning about direction tables, empty when there is nothing to say:
// the detector has direction tables, none at `frequency` (kHz).
std::string MissingDirectionTable(const Detector& detector, double frequency);
