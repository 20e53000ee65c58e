/*
 * Calculates one detection zone from command-line options and prints the record as "name = value"
 * lines, followed on request by the outline's points. The options write straight into the record
 * owned by the recalculation engine, over its first-start values, so those values must be set
 * before parsing and the calculation must come after it. Warnings are shown before the results,
 * and the reason for an invalid zone after them. The record is printed in both cases; the exit
 * code tells them apart.
 */
#include "cli/Commands.h"

#include "calc/PlotScale.h"
#include "cli/CliOptions.h"
#include "platform/CNumeric.h"
#include "platform/Messages.h"
#include "recalc/Recalculator.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace trelvane;

namespace {

// Everything is already in the record: the "boxes" are the record itself.
class CommandLineView final : public RecalcView {
public:
    // True without touching the record, so the values the options put there stay as they are.
    bool ReadControls(CalcRecord&) override { return true; }
    void ShowRecord(const CalcRecord&) override {}
    void ShowEnabled(const RecalcEnabled&) override {}
    void Redraw() override {}
};

// A text in double quotes so that spaces survive a reading back; an empty
// text is left without a value, since an empty pair of quotes does not read.
void PrintText(const char* name, const std::string& text)
{
    if (text.empty())
        std::printf("%s =\n", name);
    else
        std::printf("%s = \"%s\"\n", name, text.c_str());
}

void PrintRecord(const CalcRecord& r, const std::string& callFile, bool points)
{
    PrintNumber("pressure", r.m_P);
    PrintNumber("speedofsound", r.m_Vs);
    PrintNumber("wavelength", r.m_W);
    PrintNumber("absorption", r.m_AA);
    PrintNumber("excess", r.m_Se);
    PrintNumber("dmax", r.m_ZoneDmax);
    PrintNumber("volume", r.m_ZoneVolume);
    PrintNumber("plotscale", r.m_PlotScale);
    // Reports the record's m_ZoneFromDetector, a different field from the m_UsePolar that --shape
    // sets.
    std::printf("zone = %s\n", r.m_ZoneFromDetector ? "detector" : "theory");
    // The call file used: the definitions folder's own, or a preset.
    if (!callFile.empty())
        PrintText("batcallfile", callFile);
    PrintText("dmaxtext", r.m_DmaxText);
    PrintText("voltext", r.m_VolText);
    PrintText("zonetext", r.m_ZoneText);
    PrintText("heighttext", r.m_HeightText);
    if (!points)
        return;
    // One line per point: angle, distance, lateral, forward. Seventeen significant digits let a
    // double be read back to exactly the same value.
    for (int i = 0; i < r.m_ZoneCount; ++i)
        std::fputs(FormatC("%.17g\t%.17g\t%.17g\t%.17g\n", r.m_ZoneAngle[i], r.m_ZoneDistance[i],
                           r.m_ZoneLateral[i], r.m_ZoneForward[i])
                       .c_str(),
                   stdout);
}

} // namespace

int ZoneCommand(const std::vector<std::string>& args)
{
    CommandLineView view;
    Recalculator engine(view);
    // A reference, not a copy: what the options store through r is what the engine calculates
    // from, and the results are read back through it.
    CalcRecord& r = engine.Record();
    // The window as a first start opens it, with the None entry in both lists.
    SetFirstStartValues(r);

    // Pairs each plain number option with the address of its field, so one lookup in the loop
    // serves them all. The addresses point into the engine's record and hold only while engine
    // lives.
    const std::vector<NumberOption> numberOptions = {
        {"--temperature", &r.m_T},   {"--humidity", &r.m_RH},    {"--elevation", &r.m_Elev},
        {"--pressure", &r.m_P1},     {"--frequency", &r.m_F1},   {"--amplitude", &r.m_Sig1},
        {"--threshold", &r.m_Sens1}, {"--diameter", &r.m_Diam1}, {"--setting", &r.m_SensSetting},
    };

    bool points = false;
    // These flags record that an option was typed. The fields can't tell, since they already hold
    // first-start values and a user may type the same number.
    bool elevationGiven = false;
    bool pressureGiven = false;
    bool settingGiven = false;
    bool detectorGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help")
            return ShowUsage("zone");
        if (!IsOption(args[i]))
            return UsageError("zone", "unexpected argument '" + args[i] + "'");
        OptionArgument argument = SplitOption(args[i]);
        const std::string& option = argument.name;
        // The two switches are handled before TakeOptionValue, which is for options that need a
        // value.
        if (option == "--shape" || option == "--points") {
            if (argument.joined)
                return UsageError("zone", option + " takes no value");
            if (option == "--shape")
                r.m_UsePolar = 1;
            else
                points = true;
            continue;
        }
        if (!TakeOptionValue(args, i, argument))
            return UsageError("zone", option + " needs a value");
        const std::string& value = argument.value;

        if (option == "--call") {
            r.m_NameCall = value;
            continue;
        }
        if (option == "--detector") {
            r.m_NameDetector = value;
            detectorGiven = true;
            continue;
        }
        if (option == "--definitions") {
            r.m_PathDefinitions = AsFolder(value);
            continue;
        }
        if (option == "--scale") {
            double scale = 0;
            // The whole-number and range tests come before the cast to int, so the cast only sees
            // a value that fits. For 2.5, floor gives 2 and the value is refused; a NaN differs
            // from itself and is refused too.
            if (!ReadNumber(value, scale) || scale != std::floor(scale) ||
                scale < FITTED_SCALE_CHOICE || scale > LAST_SCALE_CHOICE)
                return UsageError("zone", "--scale needs a whole number from " +
                                              std::to_string(FITTED_SCALE_CHOICE) + " to " +
                                              std::to_string(LAST_SCALE_CHOICE));
            r.m_Scale = static_cast<int>(scale);
            continue;
        }
        const NumberOption* number = FindNumberOption(numberOptions, option);
        if (!number)
            return UsageError("zone", "unknown option '" + option + "'");
        // Writes directly into the record; a failed read leaves the command at once, so the record
        // is not used afterwards.
        if (!ReadNumber(value, *number->field))
            return UsageError("zone", option + " needs a number, not '" + value + "'");
        elevationGiven = elevationGiven || option == "--elevation";
        pressureGiven = pressureGiven || option == "--pressure";
        settingGiven = settingGiven || option == "--setting";
    }
    // Checked after the loop, so the order in which the options were typed does not matter.
    if (elevationGiven && pressureGiven)
        return UsageError("zone", "give either --elevation or --pressure");
    // The None entry stands for no detector, so it is accepted without a setting.
    if (detectorGiven && !IsNoneEntry(r.m_NameDetector) && !settingGiven)
        return UsageError("zone", "--detector needs --setting");
    if (settingGiven && !detectorGiven)
        return UsageError("zone",
                          "--setting needs --detector: it is the detector's sensitivity setting");
    // Typing --pressure is what switches the record to the given pressure; --elevation leaves
    // m_UseP at its first-start value.
    if (pressureGiven)
        r.m_UseP = 1;

    engine.TakeOwnValues();
    engine.Recalculate();
    // As a run warns of them: after the message of a definition that did
    // not load, before the results.
    for (const SlipWarning& warning : engine.Warnings())
        ShowWarning(warning.m_Text, warning.m_Location);
    // Left empty when no call is in use or the chosen one has no name; PrintRecord then omits the
    // batcallfile line.
    const std::string callFile = r.m_UseCall && !engine.ChosenCall().m_Name.empty()
                                     ? EscapeControls(engine.ChosenCall().m_Path)
                                     : std::string();
    PrintRecord(r, callFile, points);
    // Flushed before the message below goes to standard error, so the results come first where
    // both streams share one terminal or log.
    std::fflush(stdout);
    if (r.m_ZoneValid)
        return EXIT_DONE;
    // The window shows the text in place of the zone; here it goes to
    // standard error with the reason, as every message does.
    MessageLocation why;
    why.m_Reason = engine.FailReason();
    ShowMessage(r.m_ZoneText, why);
    return EXIT_MESSAGE;
}
