#include "cli/CliRunner.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Splits trelvane-cli zone's output into its assignments (in order) and its
// data lines.
struct ZoneOutput {
    std::vector<std::string> keys;
    std::map<std::string, std::string> values;
    std::vector<std::vector<double>> points;
};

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
    EXPECT_EQ(z.keys,
              (std::vector<std::string>{"pressure", "speedofsound", "wavelength", "absorption",
                                        "excess", "dmax", "volume", "plotscale", "zone", "dmaxtext",
                                        "voltext", "zonetext", "heighttext"}));
    EXPECT_TRUE(z.points.empty());
    EXPECT_EQ(z.values.at("pressure"), "1");
    EXPECT_EQ(z.values.at("excess"), "94");
    EXPECT_NEAR(Number(z, "dmax"), 501.187, 0.001);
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
    ASSERT_EQ(z.points.size(), 181u);
    for (const auto& p : z.points)
        ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(z.points.front()[0], -90);
    EXPECT_EQ(z.points[90][0], 0);
    EXPECT_EQ(z.points[90][1], Number(z, "dmax")) << "angle distance lateral forward";
    EXPECT_EQ(z.points[90][3], Number(z, "dmax"));
    EXPECT_EQ(z.points.back()[2], z.points.back()[1]);
}

TEST(ZoneCommand, WeatherOptions)
{
    struct Case {
        std::vector<std::string> args;
        double pressure;
    };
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
    const CliResult r = RunCli({"zone", "--temperature", "55", "--points"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "trelvane: Unable to calculate Zone of Reception (temperature 55 \u00B0C is "
                     "outside -100 to 50 \u00B0C)\n");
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
    EXPECT_EQ(z.values.at("excess"), "94");
    EXPECT_EQ(z.values.at("zone"), "detector");
    EXPECT_EQ(z.values.at("zonetext"), "\"Zone of Reception from detector\"");
    EXPECT_NEAR(Number(z, "volume"), 842, 1);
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
    EXPECT_EQ(Parse(here.out).values.at("dmaxtext"), "\"Dmax = 20.9 (m)\"");
}

TEST(ZoneCommand, MessagesGoToStandardErrorAndExitWithOne)
{
    TempFolder defs;
    defs.Write("Probe_batdet.txt", "reference = 6\r\n");
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const Case cases[] = {
        // The file as found in the definitions folder named by the user.
        {{"zone", "--call", "Missing", "--definitions", defs.Path().string()},
         "trelvane: " + defs.File("Missing_batcall.txt") +
             ": Cannot open BatCall Definition File\n"
             "trelvane: Unable to calculate Zone of Reception (the bat call definition could not "
             "be "
             "loaded)\n"},
        {{"zone", "--detector", "Probe", "--setting", "20", "--definitions", defs.Path().string()},
         "trelvane: Invalid Sensitivity Setting (a detector accepts settings from -10 to below "
         "20)\n"
         "trelvane: Unable to calculate Zone of Reception (sensitivity setting 20 is outside -10 "
         "to below 20)\n"},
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
    for (const Case& c : cases) {
        const CliResult r = RunCli(c.args);
        EXPECT_EQ(r.status, 1) << c.err;
        EXPECT_EQ(r.err, c.err);
        EXPECT_NE(r.out.find("dmaxtext = \"Dmax unknown\""), std::string::npos) << r.out;
    }
}

TEST(ZoneCommand, WrongOptionsAreUsageErrors)
{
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
    EXPECT_EQ(RunCli({"zone", "--setting", "5"})
                  .err.rfind("trelvane-cli: --setting needs --detector: it is the detector's "
                             "sensitivity setting\n",
                             0),
              0u);
}
