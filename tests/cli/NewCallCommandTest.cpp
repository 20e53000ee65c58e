/*
 * Runs the newcall command as a child process and checks the amplitude it prints, the definition
 * file it saves and the way it fails. Most tests walk a table of argument lists and compare
 * stdout, stderr and exit status: 0 for success, 1 for a value or file that cannot be used, 2 for
 * wrong options. Tests that save a call or need a detector work in a temporary definitions folder.
 * One saved call is read back by the zone command, which has to arrive at the distance the
 * amplitude was computed from.
 */
#include "cli/CliRunner.h"
#include "recalc/CallProvenance.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Reads the number only when the output begins with the key. Anything else gives -1, far from
// every amplitude expected here, so the comparison fails and shows the output.
double Amplitude(const std::string& out)
{
    const std::string key = "amplitude = ";
    return out.rfind(key, 0) == 0 ? std::strtod(out.c_str() + key.size(), nullptr) : -1;
}

} // namespace

TEST(NewCallCommand, PrintsTheAmplitudeForTheMeasuredDistance)
{
    struct Case {
        std::vector<std::string> args;
        double amplitude; // dB, to the digit given
    };
    // For 20 m at 40 kHz the sum is 6 + 20 log10(20 / 0.01) + 1.318 x 19.99 = 6 + 66.02 + 26.35,
    // about 98.4. The second row types in the default threshold and pressure and must not change
    // it. The third has no frequency and so uses 1 kHz: 6 + 80 leaves only 0.5 dB for absorption
    // over 100 m. The last tries the "--option=value" form.
    const Case cases[] = {
        {{"newcall", "--dmax", "20", "--frequency", "40"}, 98.4},
        {{"newcall", "--dmax", "20", "--frequency", "40", "--pressure", "1", "--threshold", "6"},
         98.4},
        {{"newcall", "--dmax", "100", "--temperature", "20", "--humidity", "50", "--elevation",
          "0"},
         86.5},
        {{"newcall", "--dmax=20", "--frequency=40", "--pressure=1"}, 98.4},
    };
    for (const Case& c : cases) {
        const CliResult r = RunCli(c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        // Half a unit of the last digit given in the table.
        EXPECT_NEAR(Amplitude(r.out), c.amplitude, 0.05) << r.out;
        EXPECT_EQ(r.out.back(), '\n');
        // The first line break is also the last character, so nothing follows the amplitude.
        EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "one line";
    }
}

// A round trip: newcall turns 20 m into an amplitude and saves it, and zone turns the saved
// amplitude back into a distance.
TEST(NewCallCommand, SavedCallReachesTheMeasuredDistance)
{
    TempFolder defs;
    const CliResult saved = RunCli({"newcall", "--dmax", "20", "--frequency", "40", "--name", "Pip",
                                    "--definitions", defs.Path().string()});
    EXPECT_EQ(saved.status, 0) << saved.err;
    // Where the amplitude came from, above the two assignments.
    EXPECT_EQ(ReadWhole(defs.Path().string() + "/Pip_batcall.txt"),
              "; Saved by Trelvane on " + TodayText() +
                  ": amplitude 98.37 dB re 1 uPa at 1 cm, frequency 40 kHz\r\n"
                  "; from a measured Dmax of 20 m, detector threshold 6 dB re 1 uPa (typed),\r\n"
                  "; as threshold + 20 log10(Dmax / 0.01 m) + a (Dmax - 0.01 m)\r\n"
                  "; with the absorption a = 1.318 dB/m at 40 kHz in 20 C, 50 % RH, elevation 0 "
                  "m (1 atm)\r\n"
                  "frequency = 40.000000\r\namplitude = 98.372252\r\n");

    // Neither run is given a threshold or weather, so the 20.0 m comes back only while both
    // commands work from matching defaults.
    const CliResult zone = RunCli({"zone", "--call", "Pip", "--definitions", defs.Path().string()});
    EXPECT_EQ(zone.status, 0) << zone.err;
    EXPECT_NE(zone.out.find("dmaxtext = \"Dmax = 20.0 (m)\""), std::string::npos) << zone.out;
}

// A saved call is named on stdout only when asked, after the amplitude.
TEST(NewCallCommand, VerboseNamesTheSavedFile)
{
    // Both runs save to the same name in this folder, so the second also shows that an existing
    // call is replaced without a message.
    TempFolder defs;
    const std::string folder = defs.Path().string();
    const std::vector<std::string> args = {
        "newcall", "--dmax", "20", "--frequency", "40", "--name", "Pip", "--definitions", folder};
    const CliResult quiet = RunCli(args);
    EXPECT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_NEAR(Amplitude(quiet.out), 98.4, 0.05) << quiet.out;
    EXPECT_EQ(quiet.out.find('\n'), quiet.out.size() - 1) << "one line";

    std::vector<std::string> verboseArgs = args;
    verboseArgs.push_back("--verbose");
    const CliResult verbose = RunCli(verboseArgs);
    EXPECT_EQ(verbose.status, 0) << verbose.err;
    EXPECT_EQ(verbose.err, "");
    // --verbose may only add the path after the amplitude; the first line stays the same to the
    // byte.
    EXPECT_EQ(verbose.out, quiet.out + folder + "/Pip_batcall.txt\n");
}

// Well-formed options whose values or files cannot be used. Status 1 sets these apart from the
// usage errors, and no usage text is expected in the message.
TEST(NewCallCommand, MessagesGoToStandardErrorAndExitWithOne)
{
    struct Case {
        std::vector<std::string> args;
        bool printed;
        const char* err;
    };
    // The row with 400 m also names a folder that does not exist. That it reports the amplitude
    // and not the folder shows that the value is checked before saving is tried.
    const Case cases[] = {
        {{"newcall", "--dmax", "20", "--temperature", "61"},
         false,
         "trelvane: Invalid value calculated for AA\n"},
        {{"newcall", "--dmax", "0"}, false, "trelvane: Dmax must be a distance greater than 0\n"},
        // No bat call definition could hold 626 dB: refused before it is printed or saved.
        {{"newcall", "--dmax", "400", "--frequency", "40", "--name", "Pip", "--definitions",
          "/nonexistent/trelvane"},
         false,
         "trelvane: Invalid value calculated for amplitude\n"},
        // Not saved: no amplitude is printed as if the call now existed.
        {{"newcall", "--dmax", "20", "--frequency", "40", "--name", "Pip", "--definitions",
          "/nonexistent/trelvane"},
         false,
         "trelvane: /nonexistent/trelvane/Pip_batcall.txt: Cannot save BatCall Definition File "
         "(No such file or directory)\n"},
    };
    for (const Case& c : cases) {
        const CliResult r = RunCli(c.args);
        EXPECT_EQ(r.status, 1) << c.err;
        EXPECT_EQ(r.err, c.err);
        // `printed` is false in every row, so a failed run must leave stdout empty and a script
        // cannot pick up an amplitude from it.
        EXPECT_EQ(!r.out.empty(), c.printed) << c.err;
    }
}

// Mistakes that can be told from the options themselves. Each must end with status 2, print no
// amplitude and show the command's usage.
TEST(NewCallCommand, WrongOptionsAreUsageErrors)
{
    // "inf" and "0x14" are here because C's strtod would take both, the second as 20, while the
    // option accepts plain decimal numbers only. "../Pip" would lead out of the definitions
    // folder. Elevation with pressure, and detector with threshold, are pairs that may not be
    // given together. A detector needs the call's frequency, and a setting needs a detector.
    const std::vector<std::vector<std::string>> cases = {
        {"newcall"},
        {"newcall", "--frequency", "40"},
        {"newcall", "--dmax", "far"},
        {"newcall", "--dmax", "inf"},
        {"newcall", "--dmax", "0x14"},
        {"newcall", "--dmax", "20", "--elevation", "0", "--pressure", "1"},
        {"newcall", "--dmax", "20", "--name", "../Pip"},
        {"newcall", "--dmax", "20", "--amplitude", "90"},
        {"newcall", "--dmax"},
        {"newcall", "--dmax="},
        // Nothing would be saved, so a folder or an empty name is a mistake.
        {"newcall", "--dmax", "20", "--definitions", "/tmp"},
        {"newcall", "--dmax", "20", "--name", ""},
        {"newcall", "--dmax", "20", "--name="},
        // A call saved at the default 1 kHz is not the call measured.
        {"newcall", "--dmax", "20", "--name", "Pip"},
        {"newcall", "--dmax", "20", "--detector", "alder12", "--setting", "8"},
        {"newcall", "--dmax", "20", "--frequency", "40", "--detector", "alder12", "--threshold",
         "30"},
        {"newcall", "--dmax", "20", "--frequency", "40", "--setting", "8"},
        // Saved, these would be refused by every later load.
        {"newcall", "--dmax", "20", "--frequency", "0.5", "--name", "Low"},
        {"newcall", "--dmax", "20", "--frequency", "1000", "--name", "High"},
    };
    for (const auto& args : cases) {
        // A detector that cannot be found gives status 1 in the last test, so the 2 expected for
        // the alder12 rows has to come from the check of the options.
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.status, 2) << args.back();
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("usage: trelvane-cli newcall"), std::string::npos) << r.err;
    }
    // The reason has to come first on stderr, ahead of the usage text the loop above looks for.
    EXPECT_EQ(
        RunCli({"newcall", "--dmax", "20", "--definitions", "/tmp"})
            .err.rfind("trelvane-cli: --definitions needs --name or --detector: it says where the "
                       "new call is saved and the detector found\n",
                       0),
        0u);
}

// --detector takes the threshold the definition gives at the setting and the
// call's frequency: the same amplitude as that threshold typed in.
TEST(NewCallCommand, DetectorGivesItsThreshold)
{
    TempFolder defs;
    // 30 dB at setting 10, 40 dB at 0; 3 dB more at 40 kHz.
    defs.Write("flat_batdet.txt",
               "reference = 30\r\ndiameter = 12\r\nsensitivity\r\n0 10\r\n10 0\r\n"
               "frequency\r\n20 0\r\n40 3\r\n60 3\r\n");
    const std::string folder = defs.Path().string();
    struct Case {
        std::vector<std::string> detector; // options after --dmax 20 --frequency 40
        const char* threshold;
        const char* err;
    };
    // At setting 0 the threshold is 30 + 10 + 3 = 43 dB. Without --setting the most sensitive one,
    // 10, adds nothing, which leaves 30 + 0 + 3 = 33 dB and a warning.
    const Case cases[] = {
        {{"--detector", "flat", "--setting", "0"}, "43", ""},
        {{"--detector", "flat"},
         "33",
         "flat_batdet.txt: warning: No --setting given; the most sensitive setting, 10, is used\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"newcall", "--dmax",        "20",  "--frequency",
                                         "40",      "--definitions", folder};
        args.insert(args.end(), c.detector.begin(), c.detector.end());
        const CliResult r = RunCli(args);
        // Left without --definitions, which is a usage error when neither a name nor a detector is
        // given.
        const CliResult typed =
            RunCli({"newcall", "--dmax", "20", "--frequency", "40", "--threshold", c.threshold});
        EXPECT_EQ(r.status, 0) << r.err;
        // Compared as text, so the two ways of giving a threshold must agree in every printed
        // digit.
        EXPECT_EQ(r.out, typed.out);
        // A row with an empty `err` expects no output at all; otherwise the message starts with
        // the detector file's full path.
        EXPECT_EQ(r.err, *c.err ? "trelvane: " + folder + "/" + c.err : std::string());
    }
    // An unknown detector must end the run, not fall back to the default threshold and print an
    // amplitude for it.
    const CliResult missing =
        RunCli({"newcall", "--dmax", "20", "--frequency", "40", "--definitions", folder,
                "--detector", "none", "--setting", "5"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
}
