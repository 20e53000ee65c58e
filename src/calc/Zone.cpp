#include "calc/Zone.h"

// Placeholder bodies so the interface links while the formulas it builds on
// are being written; replaced by the real calculation.
int ComputeZone(CalcRecord&, const Detector&)
{
    return 0;
}

double TheoryVolume(double, double, double, double)
{
    return -1.0;
}

double DetectorVolume(const Detector&, double, double, double)
{
    return -1.0;
}
