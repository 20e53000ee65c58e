/*
 * Runs trelvane-cli zone with many options and checks its exit status, its messages and the record
 * it prints. Parse splits that record into assignments and outline points, and Number reads one
 * figure from it. Status 0 means a calculated zone, 1 a zone that could not be calculated, with
 * the record still printed, and 2 a wrong option, with the usage on stderr and nothing on stdout.
 * The last test takes the same detector, call and weather through Recalculator and a survey run as
 * well, and compares the three volumes.
 */
#include "cli/CliRunner.h"
#include "recalc/Recalculator.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string SAMPLE_DEFINITIONS = std::string(TRELVANE_SAMPLES) + "definitions";

// Splits trelvane-cli zone's output into its assignments (in order) and its
// data lines.
struct ZoneOutput {
    // Kept beside the map because the map sorts its keys and holds each once; this list keeps the
    // printed order and would show a key printed twice.
    std::vector<std::string> keys;
    std::map<std::string, std::string> values;
    // One row per outline point: angle in degrees, distance, lateral and forward.
    std::vector<std::vector<double>> points;
};

// A line holding " =" is an assignment, and any other line is taken as tab-separated numbers. For
// "dmax = 20" the " =" is found at 4, so the key is the first 4 characters and the value starts at
// 7.
ZoneOutput Parse(const std::string& out)
{
    ZoneOutput z;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t eq = line.find(" =");
        if (eq != std::string::npos) {
            const std::string key = line.substr(0, eq);
            z.keys.push_back(key);
            // An empty value is printed as "heighttext =" with no blank after it: found at 10, the
            // value would start at 13, past the line's 12 characters, where substr throws.
            z.values[key] = eq + 3 <= line.size() ? line.substr(eq + 3) : "";
            continue;
        }
        std::vector<double> row;
        std::istringstream items(line);
        std::string item;
        while (std::getline(items, item, '\t'))
            row.push_back(std::strtod(item.c_str(), nullptr));
        z.points.push_back(row);
    }
    return z;
}

// A key that was not printed makes at() throw, so it fails the test instead of passing for 0. Text
// that is no number does read as 0.
double Number(const ZoneOutput& z, const std::string& key)
{
    return std::strtod(z.values.at(key).c_str(), nullptr);
}

} // namespace

TEST(ZoneCommand, FirstStartValuesGiveTheOwnZone)
{
    const CliResult r = RunCli({"zone"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const ZoneOutput z = Parse(r.out);
    // Comparing the whole list fixes the order and also fails on any added, missing or repeated
    // assignment.
    EXPECT_EQ(z.keys,
              (std::vector<std::string>{"pressure", "speedofsound", "wavelength", "absorption",
                                        "excess", "dmax", "volume", "plotscale", "zone", "dmaxtext",
                                        "voltext", "zonetext", "heighttext"}));
    EXPECT_TRUE(z.points.empty());
    EXPECT_EQ(z.values.at("pressure"), "1");
    EXPECT_EQ(z.values.at("excess"), "94");
    EXPECT_NEAR(Number(z, "dmax"), 501.187, 0.001);
    // The tolerance is half of the last digit that voltext shows, so both checks accept about the
    // same range of volumes.
    EXPECT_NEAR(Number(z, "volume"), 2.57e8, 0.005e8);
    EXPECT_EQ(z.values.at("zone"), "theory");
    EXPECT_EQ(z.values.at("dmaxtext"), "\"Dmax = 501 (m)\"");
    EXPECT_EQ(z.values.at("voltext"), "\"Vol = 2.57e+08 (m^3)\"");
    EXPECT_EQ(z.values.at("zonetext"), "\"Zone of Reception from theory\"");
    EXPECT_EQ(z.values.at("heighttext"), "\"990.3 m\"");
    // Full precision, so a number can be pasted back without loss.
    EXPECT_EQ(r.out.find("dmax = 501.18723362727"), r.out.find("dmax = "));
}

TEST(ZoneCommand, PointsListTheOutline)
{
    const CliResult r = RunCli({"zone", "--frequency", "40", "--scale", "3", "--points"});
    EXPECT_EQ(r.status, 0) << r.err;
    const ZoneOutput z = Parse(r.out);
    EXPECT_EQ(z.values.at("dmaxtext"), "\"Dmax = 20.9 (m)\"");
    EXPECT_EQ(z.values.at("heighttext"), "\" 10 m\"");
    EXPECT_EQ(z.values.at("plotscale"), "20");
    // One row for each whole degree from -90 to 90 makes 181, so the row of an angle is at angle +
    // 90 and index 90 is straight ahead.
    ASSERT_EQ(z.points.size(), 181u);
    // The columns are checked with ASSERT because the lines below index into the rows, and a short
    // row would be read past its end.
    for (const auto& p : z.points)
        ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(z.points.front()[0], -90);
    EXPECT_EQ(z.points[90][0], 0);
    EXPECT_EQ(z.points[90][1], Number(z, "dmax")) << "angle distance lateral forward";
    // Straight ahead the whole distance is forward, and at 90 degrees, the last row, all of it is
    // lateral. Both are compared exactly, so the sine and cosine must leave no rounding there.
    EXPECT_EQ(z.points[90][3], Number(z, "dmax"));
    EXPECT_EQ(z.points.back()[2], z.points.back()[1]);
}

TEST(ZoneCommand, WeatherOptions)
{
    struct Case {
        std::vector<std::string> args;
        double pressure;
    };
    // An elevation of 1000 gives 0.8870 whatever the temperature and humidity, so the pressure
    // follows from the elevation alone. The forms with '=' and with an exponent must give the same
    // as the plain ones.
    const Case cases[] = {
        {{"zone", "--pressure", "1.2"}, 1.2},
        {{"zone", "--elevation", "1000"}, 0.8870},
        {{"zone", "--elevation", "1000", "--temperature", "5", "--humidity", "80"}, 0.8870},
        {{"zone", "--elevation", "1e3"}, 0.8870},
        {{"zone", "--pressure=1.2"}, 1.2},
        {{"zone", "--elevation=1000", "--temperature=5"}, 0.8870},
    };
    for (const Case& c : cases) {
        const CliResult r = RunCli(c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NEAR(Number(Parse(r.out), "pressure"), c.pressure, 0.0001) << c.args[1];
    }
}

TEST(ZoneCommand, ZoneThatCannotBeCalculatedExitsWithOneAfterPrinting)
{
    // 0.5 kHz lies below the 1 kHz limit named in the message. The command reports it on stderr
    // but still prints its record, with texts that say the zone is unknown.
    const CliResult r = RunCli({"zone", "--frequency", "0.5"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "trelvane: Unable to calculate Zone of Reception (frequency 0.5 kHz is "
                     "outside 1 to 1000 kHz)\n");
    const ZoneOutput z = Parse(r.out);
    EXPECT_EQ(z.values.at("absorption"), "0");
    EXPECT_EQ(z.values.at("dmaxtext"), "\"Dmax unknown\"");
    EXPECT_EQ(z.values.at("voltext"), "\"Vol unknown\"");
    EXPECT_EQ(z.values.at("zonetext"), "\"Unable to calculate Zone of Reception\"");
    // Nothing was ever plotted: no side to name, and no empty quotes, which
    // the definition reader would refuse.
    EXPECT_NE(r.out.find("\nheighttext =\n"), std::string::npos) << r.out;
}

// Weather the window refuses leaves every derived number 0, so the whole
// output is fixed to the byte.
TEST(ZoneCommand, RefusedWeatherPrintsTheWholeRecord)
{
    // --points is given, yet no rows are expected after the record: a refused zone has no outline.
    // The pressure stays 1 because it is an input and not a derived number.
    const CliResult r = RunCli({"zone", "--temperature", "65", "--points"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "trelvane: Unable to calculate Zone of Reception (temperature 65 \u00B0C is "
                     "outside -50 to 60 \u00B0C)\n");
    EXPECT_EQ(r.out, "pressure = 1\n"
                     "speedofsound = 0\n"
                     "wavelength = 0\n"
                     "absorption = 0\n"
                     "excess = 0\n"
                     "dmax = 0\n"
                     "volume = 0\n"
                     "plotscale = 0\n"
                     "zone = theory\n"
                     "dmaxtext = \"Dmax unknown\"\n"
                     "voltext = \"Vol unknown\"\n"
                     "zonetext = \"Unable to calculate Zone of Reception\"\n"
                     "heighttext =\n");
}

TEST(ZoneCommand, DefinitionsAreChosenByName)
{
    TempFolder defs;
    defs.Write("Pip_batcall.txt", "frequency = 40\r\namplitude = 100\r\n");
    defs.Write("Probe_batdet.txt", "reference = 6\r\ndiameter = 34\r\nfrequency = "
                                   "40\r\ndirection\r\n-90 30\r\n0 0\r\n90 30\r\n");

    const CliResult r = RunCli({"zone", "--call", "Pip", "--detector", "Probe", "--setting", "0",
                                "--shape", "--definitions", defs.Path().string(), "--points"});
    EXPECT_EQ(r.status, 0) << r.err;
    const ZoneOutput z = Parse(r.out);
    // The call's amplitude of 100 less the detector's reference of 6 gives 94, so this fails if
    // either file is not used.
    EXPECT_EQ(z.values.at("excess"), "94");
    EXPECT_EQ(z.values.at("zone"), "detector");
    EXPECT_EQ(z.values.at("zonetext"), "\"Zone of Reception from detector\"");
    EXPECT_NEAR(Number(z, "volume"), 842, 1);
    // With --shape the outline has one point for each direction in the detector's table, here
    // three, in place of the 181 of the theory.
    EXPECT_EQ(z.points.size(), 3u);

    // The same with every value after '='.
    const CliResult joined =
        RunCli({"zone", "--call=Pip", "--detector=Probe", "--setting=0", "--shape",
                "--definitions=" + defs.Path().string(), "--points"});
    EXPECT_EQ(joined.status, 0) << joined.err;
    EXPECT_EQ(joined.out, r.out);

    // From the current folder when no folder is given.
    const CliResult here = RunCli({"zone", "--call", "Pip"}, defs.Path().string());
    EXPECT_EQ(here.status, 0) << here.err;
    // The same distance as --frequency 40 gives when typed, so the call's frequency did come from
    // the file; without it the start values would give 501 m.
    EXPECT_EQ(Parse(here.out).values.at("dmaxtext"), "\"Dmax = 20.9 (m)\"");
}

TEST(ZoneCommand, MessagesGoToStandardErrorAndExitWithOne)
{
    TempFolder defs;
    // Only a reference and no sensitivity table, so the limits for --setting cannot come from this
    // file. It is also no call file, which is why the message for Missing finds none in the
    // folder.
    defs.Write("Probe_batdet.txt", "reference = 6\r\n");
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // Most cases expect two lines, the cause and then the zone that failed for it. Setting 20 is
    // outside the program's own range of -10 to below 20 and is refused as a setting; 12 is inside
    // that range but beyond alder12's table, so it is reported at a line of the definition file.
    const Case cases[] = {
        // The file as found in the definitions folder named by the user.
        // The file as found in the definitions folder named by the user, and
        // what that folder holds.
        {{"zone", "--call", "Missing", "--definitions", defs.Path().string()},
         "trelvane: " + defs.File("Missing_batcall.txt") +
             ": Cannot open BatCall Definition File (no Missing_batcall.txt in " + defs.Folder() +
             "; it holds no _batcall.txt files)\n"
             "trelvane: Unable to calculate Zone of Reception (no Missing_batcall.txt in " +
             defs.Folder() + "; it holds no _batcall.txt files)\n"},
        // Without a sensitivity table the detector's settings are the program's.
        {{"zone", "--detector", "Probe", "--setting", "20", "--definitions", defs.Path().string()},
         "trelvane: Invalid Sensitivity Setting (a detector accepts settings from -10 to below "
         "20)\n"
         "trelvane: Unable to calculate Zone of Reception (sensitivity setting 20: a detector "
         "accepts settings from -10 to below 20)\n"},
        {{"zone", "--detector", "alder12", "--setting", "20", "--definitions", SAMPLE_DEFINITIONS},
         "trelvane: Invalid Sensitivity Setting (alder12 accepts settings from 0 to 10)\n"
         "trelvane: Unable to calculate Zone of Reception (sensitivity setting 20: alder12 "
         "accepts settings from 0 to 10)\n"},
        {{"zone", "--call", "pip45", "--detector", "alder12", "--setting", "12", "--definitions",
          SAMPLE_DEFINITIONS},
         "trelvane: " + std::string(SAMPLE_DEFINITIONS) +
             "/alder12_batdet.txt:10: Sensitivity data table incomplete (setting 12 is outside "
             "the 0 to 10 the table covers)\n"
             "trelvane: Unable to calculate Zone of Reception (setting 12 is outside the 0 to 10 "
             "the table covers)\n"},
        // Weather the window takes but the formulas do not: the zone says why.
        {{"zone", "--humidity", "105"},
         "trelvane: Unable to calculate Zone of Reception (humidity 105 % is outside 0 to 100 "
         "%)\n"},
        {{"zone", "--temperature", "-60"},
         "trelvane: Unable to calculate Zone of Reception (temperature -60 \u00B0C is outside -50 "
         "to 60 \u00B0C)\n"},
        {{"zone", "--frequency", "40", "--threshold", "200"},
         "trelvane: Unable to calculate Zone of Reception (the call does not reach the detector's "
         "threshold: 100 dB short)\n"},
    };
    // The whole of stderr is compared, so an extra or repeated message fails as well. The record
    // must still appear on stdout with its distance marked unknown.
    for (const Case& c : cases) {
        const CliResult r = RunCli(c.args);
        EXPECT_EQ(r.status, 1) << c.err;
        EXPECT_EQ(r.err, c.err);
        EXPECT_NE(r.out.find("dmaxtext = \"Dmax unknown\""), std::string::npos) << r.out;
    }
}

TEST(ZoneCommand, WrongOptionsAreUsageErrors)
{
    // Each case needs at least two words, as the traces below print args[1]. Some values are well
    // formed and wrong only in company: --elevation and --pressure exclude each other, and
    // --detector needs --setting just as --setting needs --detector.
    const std::vector<std::vector<std::string>> cases = {
        {"zone", "--temperature"},
        {"zone", "--temperature", "warm"},
        {"zone", "--frequency", "40kHz"},
        // Only decimal numbers: the C conversion alone would take these.
        {"zone", "--frequency", "nan"},
        {"zone", "--temperature", "-inf"},
        {"zone", "--diameter", "0x22"},
        {"zone", "--elevation", "1e999"},
        {"zone", "--elevation", "0", "--pressure", "1"},
        {"zone", "--detector", "Probe"},
        // A sensitivity setting belongs to a detector.
        {"zone", "--setting", "5"},
        {"zone", "--scale", "8"},
        {"zone", "--scale=8"},
        {"zone", "--temperature="},
        {"zone", "--points=yes"},
        {"zone", "--scale", "1.5"},
        {"zone", "--volume", "3"},
        {"zone", "stray"},
    };
    for (const auto& args : cases) {
        const CliResult r = RunCli(args);
        EXPECT_EQ(r.status, 2) << args[1];
        EXPECT_EQ(r.out, "") << args[1];
        EXPECT_NE(r.err.find("usage: trelvane-cli zone"), std::string::npos) << r.err;
    }
    // Searching backwards from position 0 can only match at the very start, so this asks whether
    // stderr begins with the message, whatever usage text follows.
    EXPECT_EQ(RunCli({"zone", "--setting", "5"})
                  .err.rfind("trelvane-cli: --setting needs --detector: it is the detector's "
                             "sensitivity setting\n",
                             0),
              0u);
}

namespace {

// The window's engine without a window: the record is the boxes.
class NoWindow final : public RecalcView {
public:
    // Reports success without touching the record, so the values a test writes into it are the
    // ones the engine calculates with.
    bool ReadControls(CalcRecord&) override { return true; }
    void ShowRecord(const CalcRecord&) override {}
    void ShowEnabled(const RecalcEnabled&) override {}
    void Redraw() override {}
};

// The n-th comma-separated field of the table's first data row.
std::string FirstRowField(const std::string& csv, std::size_t n)
{
    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line); // the heading
    // Skips blank lines and those starting with '#', and leaves the first data row in line.
    while (std::getline(lines, line) && (line.empty() || line[0] == '#')) {
    }
    std::istringstream fields(line);
    std::string field;
    // Counts from 0: in "a,b,c" n = 1 reads "a", then "b", and stops with "b". The split knows
    // nothing of quotes, so no field up to n may hold a comma of its own.
    for (std::size_t i = 0; i <= n && std::getline(fields, field, ','); ++i) {
    }
    return field;
}

} // namespace

// One detector, call and weather give one volume in the window, in `zone`
// and in a survey run, for a table that reaches behind the detector and
// has a pair of entries across the axis with no 0 degree entry between
// them: every measured direction counts in each.
TEST(ZoneCommand, WindowZoneAndRunGiveOneVolume)
{
    TempFolder dir;
    dir.Write("pip_batcall.txt", "frequency = 45\r\namplitude = 180\r\n");
    dir.Write("rear_batdet.txt", "reference = 70\r\ndiameter = 12\r\nfrequency = 45\r\n"
                                 "direction\r\n-150 30\r\n-90 20\r\n-10 0\r\n10 0\r\n90 20\r\n"
                                 "150 30\r\n");
    // The setting 0, the call and the detector match those given to the window and to zone below.
    // A difference in any input would show up as a difference in volume.
    dir.Write("s_activity.txt", "elevation = 0\r\ndetector = rear 0\r\nbatcall = pip\r\n"
                                "date = 2023/06/14\r\n21:00 22:00 10\r\n");
    // Two equal readings around the period from 21:00 to 22:00, so interpolation can only give 15
    // and 70, the weather set in the other two. They lie 3 hours apart, under the 6 that bring a
    // warning.
    dir.Write("s_weather.txt", "2023/06/14 20:00 15 70\r\n2023/06/14 23:00 15 70\r\n");

    NoWindow view;
    Recalculator window(view);
    // A reference to the engine's own record: inputs are written through it, and after Recalculate
    // the results are read through it.
    CalcRecord& r = window.Record();
    SetFirstStartValues(r);
    r.m_T = 15;
    r.m_RH = 70;
    r.m_PathDefinitions = dir.Folder();
    r.m_NameCall = "pip";
    r.m_NameDetector = "rear";
    r.m_SensSetting = 0;
    r.m_UsePolar = 1;
    window.TakeOwnValues();
    window.Recalculate();
    // Checked before any volume is compared: a failed zone, or one from theory, would say nothing
    // about the detector's table.
    ASSERT_EQ(r.m_ZoneValid, 1) << window.FailReason();
    ASSERT_EQ(r.m_ZoneFromDetector, 1);
    // The six are -150, -90, -10, 10, 90 and 150; the two beyond 90 degrees on either side must
    // not be dropped.
    EXPECT_EQ(r.m_ZoneCount, 6) << "every entry is in the outline";

    // Here --shape stands alone, while the survey run below takes it with the value detector; both
    // match m_UsePolar = 1 in the record.
    const CliResult zone =
        RunCli({"zone", "--call", "pip", "--detector", "rear", "--setting", "0", "--shape",
                "--temperature", "15", "--humidity", "70", "--definitions", dir.Folder()});
    ASSERT_EQ(zone.status, 0) << zone.err;
    // Exact equality holds only if the printed volume has enough digits to read back as the same
    // double.
    EXPECT_EQ(Number(Parse(zone.out), "volume"), r.m_ZoneVolume);

    const CliResult run = RunCli({"run", "--quiet", "--csv", "--shape", "detector", "--definitions",
                                  dir.Folder(), dir.File("s_activity.txt")});
    ASSERT_EQ(run.status, 0) << run.err;
    // Field 10 counted from 0 is the eleventh column, so a column added before it in the table
    // means changing this index.
    const double runVolume =
        std::strtod(FirstRowField(dir.Read("s_actdens.csv"), 10).c_str(), nullptr);
    // The tolerance is relative: the run may differ in the last few digits, by one part in 10^12,
    // but not by a direction left out.
    EXPECT_NEAR(runVolume, r.m_ZoneVolume, 1e-12 * r.m_ZoneVolume);
}
