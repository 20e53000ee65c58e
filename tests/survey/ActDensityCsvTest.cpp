#include "survey/ActDensityCsv.h"

#include "calc/SKcalc.h"
#include "calc/Zone.h"
#include "platform/MessageRecorder.h"
#include "survey/BatchRun.h"
#include "support/FileSizeLimit.h"
#include "survey/SurveyFixture.h"
#include "support/ExpectedResults.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string DEFINITIONS = std::string(TRELVANE_SAMPLES) + "definitions/";
const std::string SURVEY = std::string(TRELVANE_SAMPLES) + "survey/";
const std::string EXPECTED = std::string(TRELVANE_TEST_DATA) + "survey/expected/";

// Runs the survey `name` in `folder` with the table asked for, as
// `trelvane-cli run --csv` does.
struct TableRun {
    TableRun(const std::string& folder, const std::string& name, bool useDetector = false,
             bool askForTable = true)
    {
        host.m_Answers.push_back(useDetector);
        path = folder + name;
        report = RunOn(path, DEFINITIONS, host, RunShape::ASK, askForTable);
    }

    TestHost host;
    MessageRecorder messages;
    RunReport report;
    std::string path;
};

// The table's rows split at the commas (the samples need no quoting), the
// header first.
std::vector<std::vector<std::string>> Rows(const std::string& table)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(table);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_EQ(line.back(), '\r');
        line.pop_back();
        std::vector<std::string> fields;
        std::istringstream in(line);
        for (std::string field; std::getline(in, field, ',');)
            fields.push_back(field);
        rows.push_back(fields);
    }
    return rows;
}

double Read(const std::string& text)
{
    double value = std::numeric_limits<double>::quiet_NaN();
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_EQ(result.ptr, text.data() + text.size()) << text;
    return value;
}

// A table's ISO 8601 date-time ("2023-06-15T00:15:00").
SKT64 TimeOf(std::string text)
{
    for (char& c : text)
        c = c == '-' ? '/' : c == 'T' ? ' ' : c;
    SKT64 t;
    EXPECT_TRUE(t.TryParse(text)) << text;
    return t;
}

TEST(ActDensityCsv, NumbersAndFieldsAsReadersWantThem)
{
    struct NumberCase {
        double value;
        const char* text;
    };
    const NumberCase numbers[] = {
        {0.1, "0.1"},
        {120, "120"},
        {-0.5, "-0.5"},
        {1e-5, "1e-05"},
        {1e21, "1e+21"},
        {343.83315594095149, "343.8331559409515"},
        {1.0 / 3, "0.3333333333333333"},
        {std::numeric_limits<double>::infinity(), "inf"},
    };
    for (const NumberCase& c : numbers) {
        EXPECT_EQ(ActDensityCsv::Number(c.value), c.text);
        EXPECT_EQ(Read(c.text), c.value) << c.text;
    }

    struct FieldCase {
        const char* text;
        const char* field;
    };
    const FieldCase fields[] = {
        {"alder12", "alder12"},
        {"SM4 left", "SM4 left"},
        {"alder,12", "\"alder,12\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"", ""},
        // Texts a spreadsheet would run as formulas; numbers stay numbers.
        {"=1+2", "\"'=1+2\""},
        {"+A1", "\"'+A1\""},
        {"-2+3", "\"'-2+3\""},
        {"@SUM(A1)", "\"'@SUM(A1)\""},
        {"\tx", "\"'\tx\""},
        {"\rx", "\"'\rx\""},
        {"=HYPERLINK(\"a\",\"b\")", "\"'=HYPERLINK(\"\"a\"\",\"\"b\"\")\""},
        {"-", "\"'-\""},
        {"-5", "-5"},
        {"+2.5", "+2.5"},
        {"-1.5e-3", "-1.5e-3"},
        {"-1e", "\"'-1e\""},
        {"a=1", "a=1"},
    };
    for (const FieldCase& c : fields)
        EXPECT_EQ(ActDensityCsv::Field(c.text), c.field) << c.text;
}

// Each number of the table reads back as exactly the double the run
// computed: worked out again from the table's own temperature, humidity and
// settings, it comes out bit for bit the same.
TEST(ActDensityCsv, EveryNumberReadsBackExactly)
{
    for (const bool useDetector : {false, true}) {
        SCOPED_TRACE(useDetector);
        TempFolder dir;
        CopyFolder(SURVEY, dir.Folder());
        const TableRun table(dir.Folder(), "meadow_activity.txt", useDetector);
        EXPECT_TRUE(table.messages.m_Shown.empty());
        EXPECT_EQ(dir.Read("meadow_actdens.txt"),
                  ExpectedResults(EXPECTED + (useDetector ? "meadow_actdens_detector.txt"
                                                          : "meadow_actdens_theory.txt")));
        EXPECT_EQ(table.report.written, (std::vector<std::string>{dir.File("meadow_actdens.txt"),
                                                                  dir.File("meadow_actdens.csv")}));

        const std::vector<std::vector<std::string>> rows = Rows(dir.Read("meadow_actdens.csv"));
        ASSERT_EQ(rows.size(), 1u + 13u); // the header and 13 periods
        ASSERT_EQ(rows[0].size(), 32u);
        EXPECT_EQ(rows[0][22] + "," + rows[0][23] + "," + rows[0][30] + "," + rows[0][31],
                  "shape,night,program,options");
        const SKcalc calc;
        for (std::size_t i = 1; i < rows.size(); ++i) {
            SCOPED_TRACE(i);
            const std::vector<std::string>& row = rows[i];
            ASSERT_EQ(row.size(), 32u);
            const double count = Read(row[3]), temperature = Read(row[4]), humidity = Read(row[5]);
            const double frequency = Read(row[17]) * 1000, excess = Read(row[21]);
            const double pressure = Read(row[20]);
            EXPECT_EQ(pressure, calc.PressureFromElevation(Read(row[19])));
            EXPECT_EQ(excess, Read(row[18]) - Read(row[15]));
            const double speed = calc.SpeedOfSound(pressure, temperature, humidity);
            const double absorption =
                calc.AtmosphericAbsorption(pressure, temperature, humidity, frequency);
            EXPECT_EQ(Read(row[6]), absorption);
            EXPECT_EQ(Read(row[7]), speed);
            EXPECT_EQ(Read(row[8]), speed / frequency);
            EXPECT_EQ(Read(row[9]), calc.DetectionRange(absorption, excess));
            if (!useDetector) {
                const ZoneDirections theory;
                auto volume = [&](double level) {
                    return theory.Volume(Read(row[14]), speed / frequency, absorption, level);
                };
                EXPECT_EQ(Read(row[10]), volume(excess));
                // The band's edges: the densities with the excess raised and
                // lowered by 1.645 sigma, sigma = sqrt(3² + 2²) by default.
                const double margin = 1.6448536269514722 * std::sqrt(13.0);
                EXPECT_EQ(Read(row[24]), count / volume(excess + margin) * 1000000);
                EXPECT_EQ(Read(row[25]), count / volume(excess - margin) * 1000000);
            }
            double low = 0;
            double high = 0;
            PoissonInterval90(count, low, high);
            EXPECT_EQ(Read(row[26]), low / Read(row[10]) * 1000000);
            EXPECT_EQ(Read(row[27]), high / Read(row[10]) * 1000000);
            const double hours = PeriodHours(TimeOf(row[1]), TimeOf(row[2]));
            EXPECT_EQ(Read(row[28]), count / hours);
            EXPECT_EQ(Read(row[29]), Read(row[11]) / hours);
            EXPECT_EQ(Read(row[11]), count / Read(row[10]) * 1000000);
            EXPECT_EQ(row[22], useDetector ? "detector" : "theory");
            // The evening's date: the periods after midnight belong to it.
            EXPECT_EQ(row[23], i <= 7 ? "2023-06-14" : "2023-06-15") << row[1];
            EXPECT_EQ(row[30], "Trelvane");
            EXPECT_EQ(row[31], std::string(useDetector ? "shape=detector" : "shape=theory") +
                                   " sigma_level=3 sigma_threshold=2");
        }
    }
}

// The table stands beside the results file only when it agrees with it:
// a complete run replaces it, a run that fails on its inputs (the whole of
// both files is checked first) leaves both as they were, and a run that
// stops at a period it cannot calculate leaves no table.
TEST(ActDensityCsv, TheTableAlwaysAgreesWithTheResultsFile)
{
    const std::string oldResults = "old results\r\n";
    const std::string oldTable = "old,table\r\n";
    struct Case {
        const char* name;
        void (*spoil)(const TempFolder&);
        bool resultsReplaced;
        bool tableWritten;
    };
    const Case cases[] = {
        {"complete", [](const TempFolder&) {}, true, true},
        {"no weather",
         [](const TempFolder& dir) { std::filesystem::remove(dir.File("meadow_weather.txt")); },
         false, false},
        {"weather ends early",
         [](const TempFolder& dir) {
             const std::string weather = dir.Read("meadow_weather.txt");
             dir.Write("meadow_weather.txt", weather.substr(0, weather.find("2023/06/15")));
         },
         false, false},
        {"a period cannot be calculated",
         [](const TempFolder& dir) {
             // Every reading from the second day on at 105 %: read, but
             // refused by the formulas, so the run stops part-way.
             std::istringstream weather(dir.Read("meadow_weather.txt"));
             std::string spoilt;
             bool secondDay = false;
             for (std::string line; std::getline(weather, line);) {
                 secondDay = secondDay || line.rfind("2023/06/15", 0) == 0;
                 if (secondDay)
                     line = line.substr(0, line.find_last_of(' ')) + " 105\r";
                 spoilt += line + "\n";
             }
             dir.Write("meadow_weather.txt", spoilt);
         },
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        CopyFolder(SURVEY, dir.Folder());
        dir.Write("meadow_actdens.txt", oldResults);
        dir.Write("meadow_actdens.csv", oldTable);
        c.spoil(dir);
        const TableRun table(dir.Folder(), "meadow_activity.txt");
        EXPECT_EQ(table.messages.m_Shown.empty(), c.tableWritten);
        EXPECT_EQ(dir.Read("meadow_actdens.txt") != oldResults, c.resultsReplaced);
        if (c.tableWritten) {
            EXPECT_EQ(Rows(dir.Read("meadow_actdens.csv")).size(), 14u);
        } else if (c.resultsReplaced) {
            EXPECT_FALSE(FileExists(dir.File("meadow_actdens.csv")));
        } else {
            EXPECT_EQ(dir.Read("meadow_actdens.csv"), oldTable);
        }
        ExpectNothingOpenIn(dir.Folder());
    }
}

// What a run leaves of the results file and the table, byte for byte, when
// its inputs, its disk or its table fail: never less than before, never a
// table beside results of another run.
TEST(ActDensityCsv, ARunNeverReplacesAGoodResultWithLess)
{
    TempFolder complete;
    CopyFolder(SURVEY, complete.Folder());
    const TableRun first(complete.Folder(), "meadow_activity.txt");
    ASSERT_EQ(first.messages.m_Shown, std::vector<std::string>{});
    const std::string results = complete.Read("meadow_actdens.txt");
    const std::string table = complete.Read("meadow_actdens.csv");
    // The table's rows are longer than the results' lines: a limit between
    // the two sizes fails the table alone.
    ASSERT_GT(table.size(), results.size() + 100);

    const std::string oldResults = "old results\r\n";
    const std::string oldTable = "old,table\r\n";
    enum Left { OLD_BOTH, NEW_BOTH, OLD_RESULTS_ALONE };
    struct Case {
        const char* name;
        void (*spoil)(const TempFolder&);
        bool askForTable;
        std::size_t sizeLimit; // bytes a file may grow to; 0: no limit
        Left left;
    };
    const auto none = [](const TempFolder&) {};
    const Case cases[] = {
        {"complete", none, true, 0, NEW_BOTH},
        // An earlier table is written again, asked for or not.
        {"complete, table not asked for", none, false, 0, NEW_BOTH},
        {"a bad reading at the end of the weather",
         [](const TempFolder& dir) {
             dir.Write("meadow_weather.txt",
                       dir.Read("meadow_weather.txt") + "2023/06/16 03:00 12 nan\r\n");
         },
         true, 0, OLD_BOTH},
        {"a typo on the last activity line",
         [](const TempFolder& dir) {
             dir.Write("meadow_activity.txt",
                       dir.Read("meadow_activity.txt") + "01:20 01:50 x2\r\n");
         },
         true, 0, OLD_BOTH},
#if defined(TRELVANE_HAS_FILE_SIZE_LIMIT)
        // The disk fills while the table is written; the results would fit.
        {"the table cannot be written", none, true, 0, OLD_BOTH},
        // Without a table, the results file is the one that fills the disk.
        {"the results cannot be written",
         [](const TempFolder& dir) { std::filesystem::remove(dir.File("meadow_actdens.csv")); },
         false, 400, OLD_RESULTS_ALONE},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        CopyFolder(SURVEY, dir.Folder());
        dir.Write("meadow_actdens.txt", oldResults);
        dir.Write("meadow_actdens.csv", oldTable);
        c.spoil(dir);
        std::size_t limit = c.sizeLimit;
        if (std::string(c.name) == "the table cannot be written")
            limit = results.size() + 50;
        if (limit > 0) {
#if defined(TRELVANE_HAS_FILE_SIZE_LIMIT)
            const FileSizeLimit full(limit);
            const TableRun run(dir.Folder(), "meadow_activity.txt", false, c.askForTable);
            EXPECT_FALSE(run.messages.m_Shown.empty());
#endif
        } else {
            const TableRun run(dir.Folder(), "meadow_activity.txt", false, c.askForTable);
            EXPECT_EQ(run.messages.m_Shown.empty(), c.left == NEW_BOTH);
        }
        EXPECT_EQ(dir.Read("meadow_actdens.txt"), c.left == NEW_BOTH ? results : oldResults);
        if (c.left == OLD_RESULTS_ALONE)
            EXPECT_FALSE(FileExists(dir.File("meadow_actdens.csv")));
        else
            EXPECT_EQ(dir.Read("meadow_actdens.csv"), c.left == OLD_BOTH ? oldTable : table);
        std::size_t files = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            ++files;
        EXPECT_EQ(files, c.left == OLD_RESULTS_ALONE ? 3u : 4u) << "no temporary file left";
    }
}

// A table that cannot be written stops the run before the results file is
// touched.
TEST(ActDensityCsv, ATableThatCannotBeWrittenTouchesNothing)
{
    TempFolder dir;
    CopyFolder(SURVEY, dir.Folder());
    dir.Write("meadow_actdens.txt", "old results\r\n");
    std::filesystem::create_directory(dir.File("meadow_actdens.csv"));
    const TableRun table(dir.Folder(), "meadow_activity.txt");
    EXPECT_EQ(table.messages.m_Shown, std::vector<std::string>{"Cannot write CSV file"});
    ASSERT_EQ(table.messages.m_Locations.size(), 1u);
    EXPECT_EQ(table.messages.m_Locations[0].m_File, dir.File("meadow_actdens.csv"));
    EXPECT_EQ(dir.Read("meadow_actdens.txt"), "old results\r\n");
    EXPECT_TRUE(table.report.written.empty());
}

} // namespace
