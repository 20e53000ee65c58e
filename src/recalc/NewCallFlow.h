#pragma once

#include <string>
#include <vector>

class BatCall;
struct CalcRecord;

// The New Bat Call flow of the window and `trelvane-cli newcall`: the
// amplitude for the record's weather, the dialog's checks with their
// messages and the one question, and the saving. The formulas themselves
// are calc/NewCall.h (from a measured Dmax) and calc/LevelConversion.h
// (from a published level).

// Where a new call's amplitude comes from.
struct NewCallInput {
    enum Way { FROM_DMAX, FROM_LEVEL };
    Way m_Way = FROM_DMAX;
    double m_Dmax = 0;     // m: the greatest distance the detector heard the call at
    double m_Level = 0;    // dB SPL (re 20 µPa): a published source level ...
    double m_Distance = 0; // m: ... at this distance on the call's axis

    static NewCallInput FromDmax(double dmax);
    static NewCallInput FromLevel(double level, double distance);
};

// Absorption, dB/m, in the window's weather (elevation or typed pressure, as
// its radio says) at its call frequency; INVALID_VALUE when the formulas
// refuse them.
double NewCallAbsorption(const CalcRecord& record);

// The amplitude for the window's weather (elevation or typed pressure, as its
// radio says), call frequency and detector threshold, with a measured `dmax`
// in m. False, after a message, when the distance is not above 0, the
// absorption cannot be computed for that weather and frequency, or the
// amplitude is not finite or outside BatCall::AMPLITUDE_MIN .. AMPLITUDE_MAX
// (refused: no definition could hold it); `amplitude` is then unchanged.
bool DeriveNewCall(const CalcRecord& record, double dmax, double& amplitude);
// The same for either way in. From a published level the record's threshold
// plays no part; a distance not above 0 is refused as for Dmax.
bool DeriveNewCall(const CalcRecord& record, const NewCallInput& input, double& amplitude);

// What the New Bat Call dialog makes of its OK, before anything changes.
enum class NewCallCheck {
    READY,       // derived; the call may be applied, and saved under the name
    ENTER_AGAIN, // refused after a message (distance, name, amplitude, or the
                 // user would not replace a definition): the dialog stays open
    IMPOSSIBLE,  // the window's weather or frequency gives no absorption: the
                 // message is shown and nothing can be done in the dialog
};

// The dialog's checks, in the order the user meets them: the distance as
// DeriveNewCall refuses it; a name the definitions folder cannot hold
// (DefinitionNameFault); the absorption; the amplitude; for a name, a call
// frequency a bat call file can hold; and, when record.m_PathDefinitions
// already holds a definition of that name in any letter case (as the
// loaders find it), the question whether to replace it. An empty name saves
// nothing and skips the name's checks. On READY, `amplitude` holds the
// derived value (dB re 1 µPa at 1 cm) and `name` the name to save under:
// the replaced definition's own spelling, so that it is replaced rather than
// joined by a twin that differs only in letter case.
NewCallCheck CheckNewCall(const CalcRecord& record, double dmax, std::string& name,
                          double& amplitude);
NewCallCheck CheckNewCall(const CalcRecord& record, const NewCallInput& input, std::string& name,
                          double& amplitude);

// Saves the new call as "<folder><name>_batcall.txt" through `call`; shows
// "Cannot save BatCall Definition File", with the file and the system's
// reason, when it could not be written, since nothing else tells the user
// it is missing. comments go above the two assignments (see BatCall::Save):
// where the amplitude came from.
bool SaveNewCall(BatCall& call, const std::string& folder, const std::string& name,
                 double frequency, double amplitude, const std::vector<std::string>& comments = {});
