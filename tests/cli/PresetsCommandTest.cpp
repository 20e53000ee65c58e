// The bat call presets from the command line: listed, found by --call, and
// replaced by the user's own call of the same name; and new calls from a
// published level.

#include "cli/CliRunner.h"
#include "recalc/CallProvenance.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Splits at line feeds only: a final line feed adds no empty entry, while the carriage return of a
// CRLF line would stay at the end of its entry.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Takes the first line that starts with the key and " = ", so the key must match whole, and the 3
// skips that separator. Quotes round a value are kept. A missing key gives the same empty string
// as an empty value, and std::stod throws on it.
std::string Value(const std::string& out, const std::string& key)
{
    for (const std::string& line : Lines(out))
        if (line.rfind(key + " = ", 0) == 0)
            return line.substr(key.size() + 3);
    return "";
}

} // namespace

TEST(PresetsCommand, ListsEveryPresetAndMarksTheReplacedOnes)
{
    const CliResult all = RunCli({"presets"});
    EXPECT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(all.err, "");
    const std::vector<std::string> lines = Lines(all.out);
    // Only a lower bound, so presets can be added without changing this test.
    EXPECT_GE(lines.size(), 15u);
    EXPECT_NE(all.out.find("Nyctalus_noctula\t21\t176.071482\n"), std::string::npos) << all.out;
    EXPECT_EQ(all.out.find("replaced"), std::string::npos);

    TempFolder defs;
    // The name is in small letters while the preset starts with a capital, so the match has to
    // ignore letter case.
    defs.Write("nyctalus_noctula_batcall.txt", "frequency = 22\r\namplitude = 170\r\n");
    const CliResult mine = RunCli({"presets", "--definitions", defs.Path().string()});
    EXPECT_EQ(mine.status, 0) << mine.err;
    // Stops the test on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ(Lines(mine.out).size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The tab in the prefix makes the whole name match, not just its beginning.
        const bool noctule = lines[i].rfind("Nyctalus_noctula\t", 0) == 0;
        // A replaced preset keeps its own figures, 21 and 176.071482, rather than the 22 and 170
        // of the user's file; only a further column is added.
        EXPECT_EQ(Lines(mine.out)[i], noctule ? lines[i] + "\treplaced" : lines[i]);
    }
}

TEST(PresetsCommand, CallFindsAPresetUnlessTheFolderHasItsOwn)
{
    TempFolder defs;
    const std::vector<std::string> zone = {"zone", "--call", "Nyctalus_noctula", "--definitions",
                                           defs.Path().string()};
    const CliResult preset = RunCli(zone);
    EXPECT_EQ(preset.status, 0) << preset.err;
    // The copy beside the tool in the build folder.
    EXPECT_NE(Value(preset.out, "batcallfile").find("presets/Nyctalus_noctula_batcall.txt\""),
              std::string::npos)
        << preset.out;

    // The user's call of that name, in any letter case, wins and is named.
    defs.Write("NYCTALUS_noctula_batcall.txt", "frequency = 21\r\namplitude = 150\r\n");
    // The same arguments as before: only the file written in between can change the answer.
    const CliResult own = RunCli(zone);
    EXPECT_EQ(own.status, 0) << own.err;
    EXPECT_EQ(Value(own.out, "batcallfile"),
              "\"" + defs.File("NYCTALUS_noctula_batcall.txt") + "\"");
    // 144 is 6 below the 150 in the user's file. The preset's 176.07 could not give it, and as
    // both calls are at 21 kHz, dmax differs through the amplitude alone.
    EXPECT_EQ(Value(own.out, "excess"), "144");
    EXPECT_NE(Value(own.out, "dmax"), Value(preset.out, "dmax"));

    // Typed values name no file.
    EXPECT_EQ(Value(RunCli({"zone"}).out, "batcallfile"), "");
}

TEST(PresetsCommand, NewCallFromAPublishedLevel)
{
    // 120 dB SPL at 10 cm and 100 dB SPL at 1 m, 40 kHz, 20 °C, 50 %, 1 atm
    // (the hand sums of LevelConversionTest).
    const CliResult near =
        RunCli({"newcall", "--level", "120", "--distance", "0.1", "--frequency", "40"});
    EXPECT_EQ(near.status, 0) << near.err;
    // 120 + 26.0206 + 20 log10(0.1 / 0.01) = 166.0206, and absorption over the remaining 0.09 m
    // adds 1.318 * 0.09 = 0.1186, which makes 166.1392. No weather is given here, so this also
    // holds the defaults to 20 °C, 50 % and 1 atm.
    EXPECT_NEAR(std::stod(Value(near.out, "amplitude")), 166.1392, 2e-4) << near.out;
    const CliResult far = RunCli({"newcall", "--level=100", "--distance=1", "--frequency=40",
                                  "--temperature", "20", "--humidity", "50", "--pressure", "1"});
    EXPECT_EQ(far.status, 0) << far.err;
    // Here the distance term is 40 and absorption over 0.99 m adds about 1.305: 100 + 26.0206 + 40
    // + 1.305 = 167.3256.
    EXPECT_NEAR(std::stod(Value(far.out, "amplitude")), 167.3256, 2e-4) << far.out;

    TempFolder defs;
    const CliResult saved = RunCli({"newcall", "--level", "120", "--distance", "0.1", "--frequency",
                                    "40", "--name", "Lit", "--definitions", defs.Path().string()});
    EXPECT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(defs.Read("Lit_batcall.txt"),
              "; Saved by Trelvane on " + TodayText() +
                  ": amplitude 166.14 dB re 1 uPa at 1 cm, frequency 40 kHz\r\n"
                  "; from a published level of 120 dB SPL (re 20 uPa) at 0.1 m on the call's "
                  "axis,\r\n"
                  "; converted as L + 26.02 + 20 log10(d / 0.01 m) + a (d - 0.01 m)\r\n"
                  "; with the absorption a = 1.318 dB/m at 40 kHz in 20 C, 50 % RH, elevation 0 "
                  "m (1 atm)\r\n"
                  "frequency = 40.000000\r\namplitude = 166.139242\r\n");

    const CliResult zero =
        RunCli({"newcall", "--level", "120", "--distance", "0", "--frequency", "40"});
    // Status 1, not the 2 of the usage errors below: the options fit together, but the logarithm
    // of a zero distance has no finite value.
    EXPECT_EQ(zero.status, 1);
    EXPECT_EQ(zero.err, "trelvane: The distance of a published level must be greater than 0\n");

    // A level goes with its distance and frequency and without a detector.
    const std::vector<std::vector<std::string>> wrong = {
        {"newcall", "--level", "120", "--frequency", "40"},
        {"newcall", "--distance", "0.1", "--frequency", "40"},
        {"newcall", "--level", "120", "--distance", "0.1"},
        {"newcall", "--dmax", "20", "--level", "120", "--distance", "0.1", "--frequency", "40"},
        {"newcall", "--level", "120", "--distance", "0.1", "--frequency", "40", "--threshold", "6"},
    };
    for (const auto& args : wrong) {
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(r.out, "");
    }
}
