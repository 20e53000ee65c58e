#include "cli/Commands.h"

#include "recalc/NewCallFlow.h"
#include "cli/CliOptions.h"
#include "files/BatCall.h"
#include "files/Detector.h"
#include "files/FileStamp.h"
#include "platform/CNumeric.h"
#include "platform/Messages.h"
#include "recalc/CalcRecord.h"
#include "recalc/CallProvenance.h"
#include "recalc/Recalculator.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace trelvane;

int NewCallCommand(const std::vector<std::string>& args)
{
    // The main window's values as a first start shows them, with no
    // definitions chosen.
    CalcRecord r;
    SetFirstStartValues(r);
    double dmax = 0;     // m
    double level = 0;    // dB SPL (re 20 µPa), published ...
    double distance = 0; // ... at this distance, m
    std::string name;
    std::string folder;

    const std::vector<NumberOption> numberOptions = {
        {"--dmax", &dmax},           {"--temperature", &r.m_T}, {"--humidity", &r.m_RH},
        {"--elevation", &r.m_Elev},  {"--pressure", &r.m_P1},   {"--frequency", &r.m_F1},
        {"--threshold", &r.m_Sens1}, {"--level", &level},       {"--distance", &distance},
    };
    // A detector's threshold depends on its setting; without one, the most
    // sensitive setting, as an activity file without one gets.
    constexpr double DEFAULT_SETTING = 10;
    double setting = DEFAULT_SETTING;
    std::string detectorName;
    bool detectorGiven = false;
    bool settingGiven = false;
    bool frequencyGiven = false;
    bool thresholdGiven = false;
    bool dmaxGiven = false;
    bool levelGiven = false;
    bool distanceGiven = false;
    bool elevationGiven = false;
    bool pressureGiven = false;
    bool nameGiven = false;
    bool definitionsGiven = false;
    bool verbose = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help")
            return ShowUsage("newcall");
        if (!IsOption(args[i]))
            return UsageError("newcall", "unexpected argument '" + args[i] + "'");
        OptionArgument argument = SplitOption(args[i]);
        const std::string& option = argument.name;
        if (option == "--verbose") {
            if (argument.joined)
                return UsageError("newcall", option + " takes no value");
            verbose = true;
            continue;
        }
        if (!TakeOptionValue(args, i, argument))
            return UsageError("newcall", option + " needs a value");
        const std::string& value = argument.value;
        if (option == "--name") {
            // An empty name would save nothing, silently.
            if (value.empty())
                return UsageError("newcall", "--name needs a name for the new call's file");
            // The name becomes part of a file name in the definitions folder.
            if (!IsPlainDefinitionName(value))
                return UsageError("newcall", "--name must name a file in the definitions folder "
                                             "(no path separator, not ..)");
            name = value;
            nameGiven = true;
            continue;
        }
        if (option == "--detector") {
            if (value.empty())
                return UsageError("newcall", "--detector needs the name of a detector definition");
            detectorName = value;
            detectorGiven = true;
            continue;
        }
        if (option == "--setting") {
            if (!ReadNumber(value, setting))
                return UsageError("newcall", option + " needs a number, not '" + value + "'");
            settingGiven = true;
            continue;
        }
        if (option == "--definitions") {
            folder = AsFolder(value);
            definitionsGiven = true;
            continue;
        }
        const NumberOption* number = FindNumberOption(numberOptions, option);
        if (!number)
            return UsageError("newcall", "unknown option '" + option + "'");
        if (!ReadNumber(value, *number->field))
            return UsageError("newcall", option + " needs a number, not '" + value + "'");
        dmaxGiven = dmaxGiven || option == "--dmax";
        levelGiven = levelGiven || option == "--level";
        distanceGiven = distanceGiven || option == "--distance";
        elevationGiven = elevationGiven || option == "--elevation";
        pressureGiven = pressureGiven || option == "--pressure";
        frequencyGiven = frequencyGiven || option == "--frequency";
        thresholdGiven = thresholdGiven || option == "--threshold";
    }
    if (dmaxGiven && (levelGiven || distanceGiven))
        return UsageError("newcall", "give either --dmax or --level with --distance");
    if (levelGiven != distanceGiven)
        return UsageError("newcall", levelGiven ? "--level needs --distance: the distance from the "
                                                  "bat at which the level was published"
                                                : "--distance needs --level");
    if (!dmaxGiven && !levelGiven)
        return UsageError("newcall", "--dmax or --level with --distance is required");
    // A published level carries no detector: a threshold given with it
    // would be silently ignored.
    if (levelGiven && (thresholdGiven || detectorGiven))
        return UsageError("newcall", "--threshold and --detector go with --dmax, not with --level");
    // The absorption of the conversion is taken at the call's frequency;
    // the default 1 kHz is no bat's.
    if (levelGiven && !frequencyGiven)
        return UsageError("newcall", "--level needs --frequency: the absorption is taken at the "
                                     "call's frequency");
    if (elevationGiven && pressureGiven)
        return UsageError("newcall", "give either --elevation or --pressure");
    if (definitionsGiven && !nameGiven && !detectorGiven)
        return UsageError("newcall", "--definitions needs --name or --detector: it says where the "
                                     "new call is saved and the detector found");
    if (detectorGiven && thresholdGiven)
        return UsageError("newcall", "give either --threshold or --detector");
    if (settingGiven && !detectorGiven)
        return UsageError("newcall",
                          "--setting needs --detector: it is the detector's sensitivity setting");
    // A call saved at the default 1 kHz, or a threshold read at it, is
    // almost certainly not the call the user measured.
    if (nameGiven && !frequencyGiven)
        return UsageError("newcall",
                          "--name needs --frequency: the call is saved with its frequency");
    if (detectorGiven && !frequencyGiven)
        return UsageError(
            "newcall",
            "--detector needs --frequency: the threshold is read at the call's frequency");
    // A saved call outside the loader's frequencies could never be loaded.
    if (nameGiven && !(r.m_F1 >= BatCall::FREQUENCY_MIN && r.m_F1 < BatCall::FREQUENCY_END))
        return UsageError(
            "newcall", FormatC("--frequency of a saved call must be at least %g and below %g kHz",
                               BatCall::FREQUENCY_MIN, BatCall::FREQUENCY_END));
    if (pressureGiven)
        r.m_UseP = 1;
    r.m_P = r.m_P1;
    r.m_F = r.m_F1;
    if (detectorGiven) {
        // The threshold the window's detector list gives for this setting
        // and frequency.
        Detector detector;
        if (!detector.Load(folder, detectorName, setting, r.m_F1))
            return EXIT_MESSAGE;
        if (!settingGiven)
            static_cast<void>(
                ShowWarning("No --setting given; the most sensitive setting, 10, is used",
                            MessageLocation(detector.m_Path)));
        r.m_Sens1 = detector.m_Threshold;
        // Named in the saved call's comments.
        r.m_NameDetector = detectorName;
        r.m_SensSetting = setting;
    }
    r.m_Tdet = r.m_Sens1;

    const NewCallInput input =
        levelGiven ? NewCallInput::FromLevel(level, distance) : NewCallInput::FromDmax(dmax);
    double amplitude = 0; // dB re 1 µPa at 1 cm
    if (!DeriveNewCall(r, input, amplitude))
        return EXIT_MESSAGE;
    // Saved first: an amplitude printed beside "Cannot save ..." would
    // read, to a script, as a call that now exists.
    BatCall call;
    if (nameGiven && !SaveNewCall(call, folder, name, r.m_F, amplitude,
                                  NewCallProvenance(r, input, amplitude, TodayText())))
        return EXIT_MESSAGE;
    PrintNumber("amplitude", amplitude);
    if (nameGiven && verbose)
        std::printf("%s\n", EscapeControls(call.m_Path).c_str());
    std::fflush(stdout);
    return EXIT_DONE;
}
