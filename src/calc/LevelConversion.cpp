/*
 * Sums a level, the reference-pressure offset and the loss beyond 1 cm.
 */
#include "calc/LevelConversion.h"

#include "calc/SKcalc.h"

using namespace trelvane;

double PublishedLevelAmplitude(double level, double distance, double absorption)
{
    return level + SPL_TO_MICROPASCAL_DB + OneWayLoss(absorption, distance);
}
