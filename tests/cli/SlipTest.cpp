// Survey slips that look like data, run through trelvane-cli: the impossible
// is refused at its line, the implausible is warned of and changes no number,
// and --strict takes a warning for an error.

#include "cli/CliRunner.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::string DEFINITIONS = std::string(TRELVANE_SAMPLES) + "definitions";
const std::string OLD = "old results\r\n";

// A small survey: three periods on one evening.
const std::vector<std::string> ACTIVITY = {
    "elevation = 100", // 1
    "detector = alder12 8", "batcall = pip45", "date = 2023/06/14",
    "21:45 22:15 14", // 5
    "22:15 22:45 9",
    "22:45 23:15 6", // 7
};

// Readings every two hours for two days, so a period moved to the next day
// still finds its weather.
std::vector<std::string> Weather()
{
    std::vector<std::string> lines;
    for (int hour = 20; hour <= 20 + 30; hour += 2) {
        char line[64];
        std::snprintf(line, sizeof line, "2023/06/%02d %02d:00 15 70", 14 + hour / 24, hour % 24);
        lines.push_back(line);
    }
    return lines;
}

std::string Text(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

struct Slip {
    const char* name;
    int activityLine;     // 1-based line of ACTIVITY replaced; 0: none
    std::string activity; // its new text
    int weatherLine;      // 1-based line of Weather() replaced; 0: none
    const char* weather;
    std::string err; // what is printed, "FILE" for the survey's folder
    bool warning;    // the results are written all the same
    const char* chosen = "s_activity.txt";
    const char* heading = ""; // a first line of the weather file
};

} // namespace

TEST(CliSlip, RefusedOrWarnedWhereTheyStand)
{
    const Slip slips[] = {
        {"no slip", 0, "", 0, "", "", true},
        // Refused: each would give a wrong number without a word.
        {"a negative count", 6, "22:15 22:45 -3", 0, "",
         "trelvane: FILE/s_activity.txt:6: Invalid data line\n", false},
        {"a count of 300 digits", 6, "22:15 22:45 " + std::string(300, '9'), 0, "",
         "trelvane: FILE/s_activity.txt:6: Invalid data line\n", false},
        {"an elevation in feet", 1, "elevation = 1200 ft", 0, "",
         "trelvane: FILE/s_activity.txt:1: Invalid elevation value\n", false},
        {"minutes of one digit", 6, "22:15 22:4 9", 0, "",
         "trelvane: FILE/s_activity.txt:6: Invalid data line\n", false},
        {"a name after the suffix", 0, "", 0, "",
         "trelvane: Selected file has invalid name (an activity file's name ends in "
         "_activity.txt)\n",
         false, "s_activity.txt.bak"},
        // A start a little before the one above is no midnight: on the next
        // day, it and the rest of the night would take that day's weather.
        {"a start before the previous", 7, "20:45 21:15 6", 0, "",
         "trelvane: FILE/s_activity.txt:7: Period out of order: starts before the period on "
         "line 6 (periods are written in the order of time)\n",
         false},
        {"an hour repeated as the clocks go back", 7, "21:45 22:15 6", 0, "",
         "trelvane: FILE/s_activity.txt:7: Period out of order: starts before the period on "
         "line 6 (if the clocks went back in this night, write every time of the night in one "
         "time zone, winter time for example)\n",
         false},
        {"start and end swapped", 6, "22:45 22:15 9", 0, "",
         "trelvane: FILE/s_activity.txt:6: Period of more than 18 hours (period 2023/06/14 22:45 "
         "to 2023/06/15 22:15; a slip in a time, or start and end swapped? A whole day is "
         "written with the end equal to the start)\n",
         false},
        {"02:15 typed for 22:15", 6, "02:15 22:45 9", 0, "",
         "trelvane: FILE/s_activity.txt:6: Period of more than 18 hours (period 2023/06/15 02:15 "
         "to 22:45; a slip in a time, or start and end swapped? A whole day is written with the "
         "end equal to the start)\n",
         false},
        {"a weather heading naming other columns", 0, "", 0, "",
         "trelvane: FILE/s_weather.txt:1: Invalid heading line (expected date time temperature "
         "humidity, or date time humidity temperature; temperature may be named temp, t or "
         "\u00B0C, humidity rh or hum)\n"
         "trelvane: FILE/s_weather.txt: Cannot load weather file\n",
         false, "s_activity.txt", "date time temperature pressure"},
        // Warned of: the number stands.
        {"a detector without its setting", 2, "detector = alder12", 0, "",
         "trelvane: FILE/s_activity.txt:2: warning: Detector assignment without a setting; the "
         "most "
         "sensitive setting, 10, is used\n",
         true},
        {"a humidity typed as a fraction", 0, "", 2, "2023/06/14 22:00 15 0.68",
         "trelvane: FILE/s_weather.txt:2: warning: Humidity 0.68 % is 1 % or less (a fraction "
         "typed "
         "for a percentage?); used as written\n",
         true},
        {"a temperature in Fahrenheit", 0, "", 3, "2023/06/15 00:00 59 70",
         "trelvane: FILE/s_weather.txt:3: warning: Temperature 59 \u00B0C is above 45 \u00B0C "
         "(degrees "
         "Fahrenheit?); used as written\n",
         true},
        {"a gap in the readings", 0, "", 2, "; logger stopped", "", true},
        // No slips: a night past midnight, one period a day, a whole day.
        {"midnight", 7, "00:15 00:45 6", 0, "", "", true},
        {"one period a day", 7, "22:15 22:45 6", 0, "", "", true},
        {"a whole day", 7, "23:15 23:15 6", 0, "", "", true},
    };
    for (const Slip& s : slips) {
        SCOPED_TRACE(s.name);
        TempFolder dir;
        std::vector<std::string> activity = ACTIVITY;
        std::vector<std::string> weather = Weather();
        if (s.activityLine > 0)
            activity[static_cast<std::size_t>(s.activityLine - 1)] = s.activity;
        if (s.weatherLine > 0)
            weather[static_cast<std::size_t>(s.weatherLine - 1)] = s.weather;
        dir.Write("s_activity.txt", Text(activity));
        if (*s.heading)
            weather.insert(weather.begin(), s.heading);
        dir.Write("s_weather.txt", Text(weather));
        if (std::string(s.chosen) != "s_activity.txt")
            dir.Write(s.chosen, Text(activity));
        std::string err = s.err;
        if (std::string(s.name) == "a gap in the readings") {
            // 20:00 and then 04:00: every period lies in the gap.
            weather.erase(weather.begin() + 1, weather.begin() + 4);
            dir.Write("s_weather.txt", Text(weather));
            for (const char* period : {"21:45 to 22:15", "22:15 to 22:45", "22:45 to 23:15"})
                err += std::string(
                           "trelvane: FILE/s_weather.txt:2: warning: Weather interpolated across "
                           "readings more than 6 hours apart (2023/06/14 20:00 to 2023/06/15 "
                           "04:00); a straight line between them is assumed (period 2023/06/14 ") +
                       period + ")\n";
        }
        for (std::size_t at; (at = err.find("FILE/")) != std::string::npos;)
            err.replace(at, 5, dir.Folder());

        for (const bool strict : {false, true}) {
            SCOPED_TRACE(strict ? "--strict" : "");
            dir.Write("s_actdens.txt", OLD);
            std::vector<std::string> args = {"run", "--quiet", "--definitions", DEFINITIONS,
                                             dir.File(s.chosen)};
            if (strict)
                args.push_back("--strict");
            const CliResult r = RunCli(args);
            const bool written = s.warning && (!strict || err.empty());
            EXPECT_EQ(r.status, written ? 0 : 1);
            // --strict stops at the first warning.
            EXPECT_EQ(r.err, strict && s.warning ? err.substr(0, err.find('\n') + 1) : err);
            EXPECT_EQ(r.out, "");
            const std::string output = dir.Read("s_actdens.txt");
            if (written) {
                EXPECT_NE(output, OLD);
                EXPECT_EQ(output.find("; run stopped"), std::string::npos) << output;
            } else {
                EXPECT_EQ(output, OLD) << "the earlier results stay, byte for byte";
            }
        }
    }
}

// A weather file read by its heading gives the same numbers as one with
// the columns in their usual order.
TEST(CliSlip, AWeatherHeadingSetsTheOrderOfItsColumns)
{
    TempFolder dir;
    std::vector<std::string> swapped = {"Date Time RH Temperature"};
    for (std::string line : Weather())
        swapped.push_back(line.substr(0, 17) + "70 15"); // "YYYY/MM/DD hh:mm " then RH, T
    dir.Write("s_activity.txt", Text(ACTIVITY));
    dir.Write("s_weather.txt", Text(swapped));
    dir.Write("t_activity.txt", Text(ACTIVITY));
    dir.Write("t_weather.txt", Text(Weather()));
    const CliResult r = RunCli({"run", "--quiet", "--definitions", DEFINITIONS,
                                dir.File("s_activity.txt"), dir.File("t_activity.txt")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(dir.Read("s_actdens.txt"), dir.Read("t_actdens.txt"));
}

// A warning changes no number: the results of a survey with a slip are those
// the same periods give when the slip is written out in full.
TEST(CliSlip, WarningsChangeNoNumber)
{
    TempFolder dir;
    std::vector<std::string> activity = ACTIVITY;
    activity[1] = "detector = alder12";
    dir.Write("s_activity.txt", Text(activity));
    dir.Write("s_weather.txt", Text(Weather()));
    activity[1] = "detector = alder12 10";
    dir.Write("t_activity.txt", Text(activity));
    dir.Write("t_weather.txt", Text(Weather()));
    const CliResult r = RunCli({"run", "--quiet", "--definitions", DEFINITIONS,
                                dir.File("s_activity.txt"), dir.File("t_activity.txt")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(dir.Read("s_actdens.txt"), dir.Read("t_actdens.txt"));
}
