#pragma once

// A new bat call definition from a field measurement: the greatest distance
// at which the detector picked the call up gives its source level, by running
// the on-axis range equation backwards. A source level published in dB SPL
// at some distance is converted by calc/LevelConversion.h instead. The
// questions, messages and saving of the New Bat Call flow are
// recalc/NewCallFlow.h.

// Source amplitude, dB re 1 µPa at 1 cm, of a call that falls to the
// threshold exactly at `dmax`: the threshold plus OneWayLoss(absorption, dmax).
// dmax: m, > 0   threshold: dB re 1 µPa   absorption: dB/m
// The result is not finite when dmax is so great that the absorption over it
// overflows, or the threshold is no number; DeriveNewCall refuses such a
// result, and one outside BatCall's amplitude range (see the failure
// convention in calc/SKcalc.h).
double NewCallAmplitude(double dmax, double threshold, double absorption);
