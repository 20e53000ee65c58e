/*
 * Adds the one-way loss over dmax back onto the threshold.
 */
#include "calc/NewCall.h"

#include "calc/SKcalc.h"

double NewCallAmplitude(double dmax, double threshold, double absorption)
{
    return threshold + OneWayLoss(absorption, dmax);
}
