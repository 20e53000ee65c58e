// Definition slips run through trelvane-cli: a level in another unit, a
// direction table missing at the call's frequency, a value outside a
// detector's tables, a misspelt or unfound name. The implausible is warned
// of at its file and line and changes no number; the impossible is refused
// with the value and the range, and leaves the earlier results as they were.

#include "cli/CliRunner.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Put in the results file before each run. It is text no real run would write, so finding it or
// not afterwards tells whether the program touched the file.
const std::string OLD = "old results\r\n";

// Both values lie inside the ranges the warnings quote (8 to 250 kHz, 140 to 200 dB), so the
// unedited call draws no message.
const std::string CALL = "frequency = 45\r\namplitude = 180\r\n";
const std::string DETECTOR = "reference = 70\r\n"
                             "diameter = 12\r\n"
                             "sensitivity\r\n"
                             "0 10\r\n"
                             "10 0\r\n"
                             "frequency\r\n"
                             "20 0\r\n"
                             "120 0\r\n";
const std::string ACTIVITY = "elevation = 0\r\ndetector = probe 5\r\nbatcall = pip45\r\n"
                             "date = 2023/06/14\r\n21:00 22:00 10\r\n";
// Readings at 20:00 and 23:00 enclose the counted period of 21:00 to 22:00.
const std::string WEATHER = "2023/06/14 20:00 15 70\r\n2023/06/14 23:00 15 70\r\n";

// One row holds the full text of the files for a run, normally with a single edit. The fields are
// filled by position, and the defaulted one stands last so that only the row without --definitions
// has to give it.
struct Slip {
    const char* name;
    std::string call;        // pip45_batcall.txt
    std::string detector;    // probe_batdet.txt
    std::string activity;    // s_activity.txt
    std::string err;         // "DEFS/" for the definitions folder, "SURVEY/" for the survey's
    bool written;            // the results are written (a warning), or the old ones stay
    bool definitions = true; // --definitions is given
};

// Changes the first match only. Text without `from` comes back unaltered, so a row's pattern has
// to match the constant it edits, or the row runs without its slip.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

// Each slip is run twice on the same folders, plainly and with --strict, and judged by exit
// status, the whole of stderr and the results file.
TEST(CliDefinitionSlip, WarnedOrRefusedWithTheValueAndWhereItStands)
{
    // Appended to the detector to give it direction tables at 22 and 45 kHz. A call at 45.1 kHz is
    // only 0.1 kHz off the second one and still counts as having no table.
    const std::string tables = "frequency = 22\r\ndirection\r\n0 0\r\n90 20\r\n"
                               "frequency = 45\r\ndirection\r\n0 0\r\n90 20\r\n";
    // Rows with a message and `written` true are warnings, those with `written` false are
    // refusals. The 450 kHz row also stretches the detector's frequency table to 500 kHz. With the
    // table ending at 120 the call would be refused as outside it, and the warning could not be
    // tested alone.
    const Slip slips[] = {
        {"no slip", CALL, DETECTOR, ACTIVITY, "", true},
        {"a source level in dB SPL", Replace(CALL, "180", "134"), DETECTOR, ACTIVITY,
         "trelvane: DEFS/pip45_batcall.txt:2: warning: Call amplitude 134 dB is outside 140 to 200 "
         "dB re 1 \u00B5Pa at 1 cm (a level in dB SPL re 20 \u00B5Pa at 10 cm is 46 dB lower); "
         "used as written\n",
         true},
        {"a threshold in dB SPL", CALL, Replace(DETECTOR, "= 70", "= 30"), ACTIVITY,
         "trelvane: DEFS/probe_batdet.txt:1: warning: Detector threshold 35 dB is outside 40 to "
         "130 dB re 1 \u00B5Pa (a level in dB SPL re 20 \u00B5Pa is 26 dB lower); used as "
         "written\n",
         true},
        {"a frequency far above bats'", Replace(CALL, "= 45", "= 450"),
         Replace(DETECTOR, "120 0", "500 0"), ACTIVITY,
         "trelvane: DEFS/pip45_batcall.txt:1: warning: Call frequency 450 kHz is outside 8 to 250 "
         "kHz (a frequency in Hz is 1000 times the kHz); used as written\n",
         true},
        {"a diameter in cm", CALL, Replace(DETECTOR, "= 12", "= 0.5"), ACTIVITY,
         "trelvane: DEFS/probe_batdet.txt:2: warning: Microphone diameter 0.5 mm is outside 1 to "
         "50 mm (a diameter in cm is 10 times smaller than in mm); used as written\n",
         true},
        {"no direction table at the call's frequency", Replace(CALL, "= 45", "= 45.1"),
         DETECTOR + tables, ACTIVITY,
         "trelvane: DEFS/probe_batdet.txt: warning: No direction table at the call's 45.1 kHz "
         "(the nearest is at 45 kHz); the zone comes from the piston model\n",
         true},
        {"a setting outside the sensitivity table", CALL, DETECTOR,
         Replace(ACTIVITY, "probe 5", "probe 12"),
         "trelvane: SURVEY/s_activity.txt:2: Sensitivity data table incomplete (setting 12 is "
         "outside the 0 to 10 the table covers)\n"
         "trelvane: SURVEY/s_activity.txt:2: Cannot load detector definition\n",
         false},
        {"a call frequency outside the frequency table", Replace(CALL, "= 45", "= 15"), DETECTOR,
         ACTIVITY,
         "trelvane: DEFS/probe_batdet.txt:6: Frequency data table incomplete (call frequency 15 "
         "kHz is outside the 20 to 120 kHz the table covers)\n"
         "trelvane: SURVEY/s_activity.txt:2: Cannot load detector definition\n",
         false},
        {"a misspelt bat call", CALL, DETECTOR, Replace(ACTIVITY, "pip45", "pip46"),
         "trelvane: DEFS/pip46_batcall.txt: Cannot open BatCall Definition File (no "
         "pip46_batcall.txt in DEFS/; closest names there: pip45, pipistrelle)\n"
         "trelvane: SURVEY/s_activity.txt:3: Cannot load bat call definition\n",
         false},
        {"a forgotten --definitions", CALL, DETECTOR, ACTIVITY,
         "trelvane: pip45_batcall.txt: Cannot open BatCall Definition File (no pip45_batcall.txt "
         "in the current folder SURVEY/; it holds no _batcall.txt files)\n"
         "trelvane: SURVEY/s_activity.txt:3: Cannot load bat call definition\n",
         false, false},
    };
    for (const Slip& s : slips) {
        SCOPED_TRACE(s.name);
        // New folders for every slip keep one row's files out of the next row's name lookups.
        TempFolder defs;
        TempFolder survey;
        defs.Write("pip45_batcall.txt", s.call);
        // A second call that is always present, so that the message for the misspelt pip46 has two
        // close names to list.
        defs.Write("pipistrelle_batcall.txt", CALL);
        defs.Write("probe_batdet.txt", s.detector);
        survey.Write("s_activity.txt", s.activity);
        survey.Write("s_weather.txt", WEATHER);
        std::string err = s.err;
        // The slash is part of the placeholder because Folder() supplies its own. The loop ends
        // when no placeholder is left, so the inserted path must not contain one.
        for (std::size_t at; (at = err.find("DEFS/")) != std::string::npos;)
            err.replace(at, 5, defs.Folder());
        for (std::size_t at; (at = err.find("SURVEY/")) != std::string::npos;)
            err.replace(at, 7, survey.Folder());

        // Under --strict a warning keeps its wording but stops the results from being written.
        for (const bool strict : {false, true}) {
            SCOPED_TRACE(strict ? "--strict" : "");
            // Restored before each run, since the plain run may just have replaced it with real
            // results.
            survey.Write("s_actdens.txt", OLD);
            std::vector<std::string> args = {"run", "--quiet", "--shape", "detector"};
            if (s.definitions)
                args.insert(args.end(), {"--definitions", defs.Folder()});
            args.push_back(survey.File("s_activity.txt"));
            if (strict)
                args.push_back("--strict");
            // The survey folder is the working folder, which is why the row without --definitions
            // expects it to be named as the current folder.
            const CliResult r = RunCli(args, survey.Folder());
            // With --strict only a run without messages may write. The 134 dB row gives true, then
            // false; the row without a slip gives true both times.
            const bool written = s.written && (!strict || err.empty());
            EXPECT_EQ(r.status, written ? 0 : 1);
            // An exact comparison, so an additional or repeated message fails as well.
            EXPECT_EQ(r.err, err);
            if (written)
                EXPECT_NE(survey.Read("s_actdens.txt"), OLD);
            else
                EXPECT_EQ(survey.Read("s_actdens.txt"), OLD) << "the earlier results stay";
        }
    }
}
