#include "calc/NewCall.h"

#include "calc/AcousticConstants.h"
#include "calc/CalcRecord.h"
#include "calc/SKcalc.h"
#include "files/BatCall.h"
#include "platform/Messages.h"

#include <cmath>

namespace {

const char* const INVALID_AA = "Invalid value calculated for AA";
// No finite amplitude exists for a distance of 0 or less (the logarithm of
// the spreading loss has no value there), nor for an endless one.
const char* const DMAX_NOT_POSITIVE = "Dmax must be a distance greater than 0";
// A distance so great that the absorption over it overflows, a threshold
// that is not a number, or an amplitude outside the range a bat call
// definition accepts gives no amplitude a definition could hold.
const char* const INVALID_AMPLITUDE = "Invalid value calculated for amplitude";

} // namespace

double NewCallAmplitude(double dmax, double threshold, double absorption)
{
    return threshold + OneWayLoss(absorption, dmax);
}

bool DeriveNewCall(const CalcRecord& record, double dmax, double& amplitude)
{
    if (!(dmax > 0 && std::isfinite(dmax))) {
        ShowMessage(DMAX_NOT_POSITIVE);
        return false;
    }
    const SKcalc calc;
    const double pressure = record.m_UseP ? record.m_P : calc.PressureFromElevation(record.m_Elev);
    const double absorption = calc.AtmosphericAbsorption(pressure, record.m_T, record.m_RH, record.m_F * HZ_PER_KHZ);
    if (absorption == INVALID_VALUE) {
        ShowMessage(INVALID_AA);
        return false;
    }
    const double derived = NewCallAmplitude(dmax, record.m_Tdet, absorption);
    if (!(derived >= BatCall::AMPLITUDE_MIN && derived <= BatCall::AMPLITUDE_MAX)) {
        ShowMessage(INVALID_AMPLITUDE);
        return false;
    }
    amplitude = derived;
    return true;
}
