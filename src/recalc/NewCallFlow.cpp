/*
 * Turns a measured Dmax or a published level into a call amplitude, and saves it as a definition.
 * DeriveNewCall and CheckNewCall share one path of distance, absorption and amplitude, each
 * refused with its own message; CheckNewCall adds the checks that only a named call needs. The
 * caller's variables are written only after the last refusal has been passed. SaveNewCall repeats
 * none of these checks and asks nothing about replacing a file, so CheckNewCall has to come first.
 */
#include "recalc/NewCallFlow.h"

#include "calc/AcousticConstants.h"
#include "calc/LevelConversion.h"
#include "calc/NewCall.h"
#include "calc/SKcalc.h"
#include "files/BatCall.h"
#include "files/FileStamp.h"
#include "files/FindFile.h"
#include "platform/CNumeric.h"
#include "platform/Messages.h"
#include "recalc/CalcRecord.h"

#include <cmath>

using namespace trelvane;

namespace {

const char* const INVALID_AA = "Invalid value calculated for AA";
// No finite amplitude exists for a distance of 0 or less (the logarithm of
// the spreading loss has no value there), nor for an endless one.
const char* const DMAX_NOT_POSITIVE = "Dmax must be a distance greater than 0";
const char* const DISTANCE_NOT_POSITIVE =
    "The distance of a published level must be greater than 0";
// A distance so great that the absorption over it overflows, a threshold
// that is not a number, or an amplitude outside the range a bat call
// definition accepts gives no amplitude a definition could hold.
const char* const INVALID_AMPLITUDE = "Invalid value calculated for amplitude";
const char* const CALL_NOT_SAVED = "Cannot save BatCall Definition File";
const char* const REPLACE_CALL = "Replace the existing bat call definition %s?";
// A file at a frequency the loader refuses could be saved but never chosen.
const char* const FREQUENCY_NOT_SAVED =
    "A bat call file needs a frequency of at least %g and below %g kHz";

bool DistanceAccepted(const NewCallInput& input)
{
    const bool fromLevel = input.m_Way == NewCallInput::FROM_LEVEL;
    const double distance = fromLevel ? input.m_Distance : input.m_Dmax;
    // NaN fails the first test and infinity the second, so both are refused here, before any
    // logarithm is taken.
    if (distance > 0 && std::isfinite(distance))
        return true;
    ShowMessage(fromLevel ? DISTANCE_NOT_POSITIVE : DMAX_NOT_POSITIVE);
    return false;
}

double Amplitude(const CalcRecord& record, const NewCallInput& input, double absorption)
{
    if (input.m_Way == NewCallInput::FROM_LEVEL)
        return PublishedLevelAmplitude(input.m_Level, input.m_Distance, absorption);
    return NewCallAmplitude(input.m_Dmax, record.m_Tdet, absorption);
}

bool AmplitudeAccepted(double amplitude)
{
    // Phrased as what is accepted, because NaN compares false with both bounds and so falls
    // through to the refusal.
    if (amplitude >= BatCall::AMPLITUDE_MIN && amplitude <= BatCall::AMPLITUDE_MAX)
        return true;
    ShowMessage(INVALID_AMPLITUDE);
    return false;
}

} // namespace

double NewCallAbsorption(const CalcRecord& record)
{
    const SKcalc calc;
    // With the elevation in use, m_P is not relied on: the pressure is derived afresh from m_Elev.
    // The record's frequency is in kHz and is converted to Hz for the formula.
    const double pressure = record.m_UseP ? record.m_P : calc.PressureFromElevation(record.m_Elev);
    return calc.AtmosphericAbsorption(pressure, record.m_T, record.m_RH, record.m_F * HZ_PER_KHZ);
}

NewCallInput NewCallInput::FromDmax(double dmax)
{
    // m_Way keeps its default, FROM_DMAX, for which the level and its distance are not read.
    NewCallInput input;
    input.m_Dmax = dmax;
    return input;
}

NewCallInput NewCallInput::FromLevel(double level, double distance)
{
    NewCallInput input;
    input.m_Way = FROM_LEVEL;
    input.m_Level = level;
    input.m_Distance = distance;
    return input;
}

bool DeriveNewCall(const CalcRecord& record, double dmax, double& amplitude)
{
    return DeriveNewCall(record, NewCallInput::FromDmax(dmax), amplitude);
}

bool DeriveNewCall(const CalcRecord& record, const NewCallInput& input, double& amplitude)
{
    if (!DistanceAccepted(input))
        return false;
    const double absorption = NewCallAbsorption(record);
    if (absorption == INVALID_VALUE) {
        ShowMessage(INVALID_AA);
        return false;
    }
    // Held in a local until accepted, so that a refusal leaves the caller's amplitude as it was.
    const double derived = Amplitude(record, input, absorption);
    if (!AmplitudeAccepted(derived))
        return false;
    amplitude = derived;
    return true;
}

NewCallCheck CheckNewCall(const CalcRecord& record, double dmax, std::string& name,
                          double& amplitude)
{
    return CheckNewCall(record, NewCallInput::FromDmax(dmax), name, amplitude);
}

NewCallCheck CheckNewCall(const CalcRecord& record, const NewCallInput& input, std::string& name,
                          double& amplitude)
{
    if (!DistanceAccepted(input))
        return NewCallCheck::ENTER_AGAIN;
    // An empty name means the call is applied without being saved; the name, frequency and
    // replacement checks are then all skipped.
    const bool saving = !name.empty();
    if (saving) {
        const std::string fault = DefinitionNameFault(name);
        if (!fault.empty()) {
            ShowMessage(fault);
            return NewCallCheck::ENTER_AGAIN;
        }
    }
    const double absorption = NewCallAbsorption(record);
    if (absorption == INVALID_VALUE) {
        ShowMessage(INVALID_AA);
        return NewCallCheck::IMPOSSIBLE;
    }
    const double derived = Amplitude(record, input, absorption);
    if (!AmplitudeAccepted(derived))
        return NewCallCheck::ENTER_AGAIN;
    if (saving) {
        // The upper bound is excluded, unlike the amplitude's, and the negated form also refuses a
        // NaN frequency.
        if (!(record.m_F >= BatCall::FREQUENCY_MIN && record.m_F < BatCall::FREQUENCY_END)) {
            ShowMessage(
                FormatC(FREQUENCY_NOT_SAVED, BatCall::FREQUENCY_MIN, BatCall::FREQUENCY_END));
            return NewCallCheck::ENTER_AGAIN;
        }
        const std::string& folder = record.m_PathDefinitions;
        // The lookup may return a file whose letter case differs from the typed name. The cut
        // below relies on the path starting with the folder as given.
        const std::string path = FindFile(folder, name + BATCALL_SUFFIX);
        if (StampOf(path).m_Exists) {
            // The file's own name, less the folder and the suffix.
            const std::string fileName = path.substr(folder.size());
            // If "pip" was typed and "Pip_batcall.txt" exists, dropping the 12 characters of the
            // suffix from its 15 leaves "Pip".
            const std::string existing =
                fileName.substr(0, fileName.size() - std::string(BATCALL_SUFFIX).size());
            // Asked after every other check, so the user is never questioned about a call that
            // would then be refused.
            if (!AskYesNo(FormatC(REPLACE_CALL, existing.c_str())))
                return NewCallCheck::ENTER_AGAIN;
            name = existing;
        }
    }
    amplitude = derived;
    return NewCallCheck::READY;
}

bool SaveNewCall(BatCall& call, const std::string& folder, const std::string& name,
                 double frequency, double amplitude, const std::vector<std::string>& comments)
{
    if (call.Save(folder, name, frequency, amplitude, comments))
        return true;
    // The path and the reason are both read from the call object after its failed Save, so the
    // message describes that very attempt.
    MessageLocation where(call.m_Path);
    where.m_Reason = call.WriteFailure();
    ShowMessage(CALL_NOT_SAVED, where);
    return false;
}
