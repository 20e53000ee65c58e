#pragma once

#include <string>
#include <vector>

struct CalcRecord;

// What a saved picture of the zone says about itself, so that a figure in a
// report can be read without the window beside it: the call, the detector
// with its setting and shape, the weather, and Dmax with the volume, one
// line each, from the record as the last recalculation left it:
//     Call: noctule22, 22 kHz, 110 dB re 1 µPa at 1 cm
//     Detector: alder12, setting 8, threshold 34 dB re 1 µPa, shape from the detector
//     Weather: 20 °C, 50 % RH, 1 atm (elevation 0 m)
//     Dmax = 46.0 (m), Vol = 2.48e+04 (m^3)
// The user's own values are named as such ("Call: own values, ...").
std::vector<std::string> ZoneCaption(const CalcRecord& record);

// The side of one square of the plot's grid (a tenth of the plot's side),
// for the label beside the grid: "square 2.1 m"; empty when the plot side
// is not known.
std::string GridSquareText(int scale, double plotScale);
