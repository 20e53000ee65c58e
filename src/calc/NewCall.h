#pragma once

struct CalcRecord;

// A new bat call definition from a field measurement: the greatest distance
// at which the detector picked the call up gives its source level, by running
// the on-axis range equation backwards.

// Source amplitude, dB re 1 µPa at 1 cm, of a call that falls to the
// threshold exactly at `dmax`: the threshold plus OneWayLoss(absorption, dmax).
// dmax: m, > 0   threshold: dB re 1 µPa   absorption: dB/m
// The result is not finite when dmax is so great that the absorption over it
// overflows, or the threshold is no number; DeriveNewCall refuses such a
// result, and one outside BatCall's amplitude range.
double NewCallAmplitude(double dmax, double threshold, double absorption);

// The amplitude for the window's weather (elevation or typed pressure, as its
// radio says), call frequency and detector threshold, with a measured `dmax`
// in m. False, after a message, when the distance is not above 0, the
// absorption cannot be computed for that weather and frequency, or the
// amplitude is not finite or outside BatCall::AMPLITUDE_MIN .. AMPLITUDE_MAX
// (refused: no definition could hold it); `amplitude` is then unchanged.
bool DeriveNewCall(const CalcRecord& record, double dmax, double& amplitude);
