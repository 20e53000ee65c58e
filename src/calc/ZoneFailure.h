#pragma once

#include <string>

// Why a zone of reception could not be calculated, in words for the message
// that says so: which value lies outside which range, or that the call never
// reaches the detector's threshold. Shown beside the message, never in it.

// "temperature 64 °C is outside -50 to 60 °C": a value and the range it left,
// both ends included, in the units the files use.
std::string OutsideRange(const char* what, double value, double low, double high, const char* unit);

// Why the zone has no volume although its inputs were read: the first input
// outside the range its formula accepts, in the order the formulas use them,
// or the call that never reaches the threshold.
// pressure: atm   temperature: °C   humidity: %   absorption: dB/m
// excess: dB (amplitude - threshold)   volume: m³, as the volume operation gave it
std::string ZoneFailureReason(double pressure, double temperature, double humidity,
                              double absorption, double excess, double volume);
