/*
 * Checks how Detector reduces a definition file to one threshold, one diameter and one direction
 * table for a given setting and call frequency. The threshold is the sum of the reference value,
 * the sensitivity at the setting and the loss at the frequency; a part the file lacks adds
 * nothing. Tests of file content go through LoadContent, which loads a text with a new Detector
 * and copies the outcome, while the test of repeated loads keeps one Detector to see when the file
 * is read again. A failed Load leaves the object cleared.
 */
#include "files/Detector.h"

#include "platform/MessageRecorder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using Messages = std::vector<std::string>;
using Table = std::vector<std::pair<double, double>>;

const std::string FIXTURES = std::string(TRELVANE_TEST_DATA) + "files/";

// Collects the rows through GetDirection in index order. With m_DirectionCount 0, as after a
// failed load, the loop makes no call and the table is empty.
Table Directions(const Detector& detector)
{
    Table table;
    for (int i = 0; i < detector.m_DirectionCount; ++i) {
        double angle = 0.0;
        double value = 0.0;
        EXPECT_TRUE(detector.GetDirection(i, angle, value));
        table.emplace_back(angle, value);
    }
    return table;
}

TEST(DetectorLoad, ReducesTheFileForTheSettingAndCallFrequency)
{
    struct Case {
        double m_Setting;
        double m_Frequency; // kHz
        double m_Threshold; // dB
        Table m_Directions;
    };
    // The threshold is written as sensitivity + reference + frequency loss. At setting 7 the
    // sensitivity lies 2/5 of the way from 10 (at 5) to 0 (at 10), which is 6. At 45 kHz the loss
    // lies 5/40 of the way from 0 (at 40) to 6 (at 80), which is 0.75. Direction tables are not
    // interpolated: 30 kHz has none, so its list is empty.
    const Case cases[] = {
        // sensitivity 6 between the rows for 5 and 10, frequency table exact
        {7, 40, 6 + 30 + 0, {{0, 0}, {30, 3}, {60, 9}, {90, 20}}},
        // frequency 30 halfway between 2 at 20 and 0 at 40; no table at 30
        {7, 30, 6 + 30 + 1, {}},
        {5, 45, 10 + 30 + 0.75, {{0, 0}, {90, 30}}},
        {0, 80, 20 + 30 + 6, {}},
        {10, 20, 0 + 30 + 2, {}},
    };
    for (const Case& c : cases) {
        MessageRecorder recorder;
        Detector detector;
        ASSERT_TRUE(detector.Load(FIXTURES, "Illustrative", c.m_Setting, c.m_Frequency))
            << c.m_Setting << " " << c.m_Frequency;
        // This compares doubles exactly, so a rearranged interpolation formula that rounds
        // differently in the last bit can fail here.
        EXPECT_EQ(detector.m_Threshold, c.m_Threshold) << c.m_Setting << " " << c.m_Frequency;
        EXPECT_EQ(detector.m_Diameter, 12.0);
        EXPECT_EQ(Directions(detector), c.m_Directions) << c.m_Frequency;
        EXPECT_EQ(detector.m_Setting, c.m_Setting);
        EXPECT_EQ(detector.m_Frequency, c.m_Frequency);
        EXPECT_EQ(detector.m_Path, FIXTURES + "Illustrative_batdet.txt");
        EXPECT_FALSE(detector.m_ReadOpen);
        EXPECT_EQ(recorder.m_Shown, Messages{});
    }
}

// Loads content as "D_batdet.txt" with the given setting and frequency.
struct Loaded {
    bool m_Result;
    Messages m_Shown;
    double m_Threshold;
    double m_Diameter;
    Table m_Directions;
};

// Each call has its own folder and Detector, so no held definition can answer in place of the
// file. The outcome is returned as copies because the detector, recorder and folder end with the
// function.
Loaded LoadContent(const std::string& content, double setting, double frequency)
{
    TempFolder folder;
    folder.Write("D_batdet.txt", content);
    MessageRecorder recorder;
    Detector detector;
    Loaded loaded;
    loaded.m_Result = detector.Load(folder.Folder(), "D", setting, frequency);
    loaded.m_Shown = recorder.m_Shown;
    loaded.m_Threshold = detector.m_Threshold;
    loaded.m_Diameter = detector.m_Diameter;
    loaded.m_Directions = Directions(detector);
    // Values read before the error must be gone too, so that a half-read definition cannot pass
    // for a result. The cleared name also keeps the next Load from treating the file as already
    // held.
    if (!loaded.m_Result) {
        EXPECT_EQ(detector.m_Name, "");
        EXPECT_EQ(detector.m_Path, "");
        EXPECT_EQ(detector.m_Folder, "");
        EXPECT_EQ(detector.m_Setting, 0.0);
        EXPECT_EQ(detector.m_Frequency, 0.0);
        EXPECT_EQ(detector.m_DirectionCount, 0);
        EXPECT_EQ(detector.m_Threshold, 0.0);
        EXPECT_EQ(detector.m_Diameter, 0.0);
    }
    EXPECT_FALSE(detector.m_ReadOpen);
    return loaded;
}

// Rows are taken in file order: the value comes from a row that matches the setting exactly, or
// from a lower row followed by a higher one. In the increasing table 2.5 lies halfway between 20
// and 10, giving 15. The decreasing table still answers 5, an exact match, but not 7, because its
// higher row comes first. Settings outside the table are refused, not extrapolated.
TEST(DetectorLoad, SensitivityTableLookup)
{
    struct Case {
        const char* m_Rows;
        double m_Setting;
        double m_Value; // the threshold, as the file has nothing else
        const char* m_Message;
    };
    const char* increasing = "0 20\n5 10\n10 0\n";
    const char* decreasing = "10 0\n5 10\n0 20\n";
    const Case cases[] = {
        {increasing, 7, 6, ""},
        {increasing, 5, 10, ""},
        {increasing, 0, 20, ""},
        {increasing, 10, 0, ""},
        {increasing, 2.5, 15, ""},
        {increasing, 12, 0, "Sensitivity data table incomplete"},
        {increasing, -1, 0, "Sensitivity data table incomplete"},
        {decreasing, 5, 10, ""},
        {decreasing, 7, 0, "Sensitivity data table incomplete"},
        // -1000 stands for "no row before": never a start of interpolation
        {"-1000 4\n0 8\n", -1000, 4, ""},
        {"-1000 4\n0 8\n", -500, 0, "Sensitivity data table incomplete"},
        {"-2000 4\n-1000 6\n0 8\n", -1500, 0, "Sensitivity data table incomplete"},
        // once the value is found the remaining rows are not examined
        {"0 20\n5 10 99\n7 x y\n", 0, 20, ""},
        {"0 20\n5 10 99\n", 5, 0, "Wrong number of fields in Sensitivity table"},
        {"0 20\n5\n", 5, 0, "Wrong number of fields in Sensitivity table"},
        {"0 20\n5 loud\n", 5, 0, "Wrong data type in Sensitivity table"},
        {"0 20\nfive 10\n", 5, 0, "Wrong data type in Sensitivity table"},
        {"0 20\n \n5 10\n", 5, 0, "Sensitivity data table incomplete"},
        // a blank line after the found row does not end the skipping
        {"0 20\n5 10\n \n10 0\n", 5, 10, ""},
        {"0 20\nreference = 3\n5 10\n", 5, 0, "Sensitivity data table incomplete"},
        // a rejected row is reported as such, not as a short table
        {"0 20\n\"\"\n5 10\n", 5, 0, "Syntax error in Detector Definition File at line 3"},
        {"", 5, 0, "Sensitivity data table incomplete"},
    };
    for (const Case& c : cases) {
        const Loaded loaded = LoadContent(std::string("sensitivity\n") + c.m_Rows, c.m_Setting, 40);
        const std::string message = c.m_Message;
        const std::string where = std::string(c.m_Rows) + " at " + std::to_string(c.m_Setting);
        EXPECT_EQ(loaded.m_Result, message.empty()) << where;
        EXPECT_EQ(loaded.m_Shown, message.empty() ? Messages{} : Messages{message}) << where;
        EXPECT_EQ(loaded.m_Threshold, c.m_Value) << where;
    }
}

// The bare word "frequency" starts a table, unlike "frequency = 40", which names the frequency of
// the direction tables after it. A call at 60 lies beyond the last row of the first case, so that
// table is incomplete.
TEST(DetectorLoad, FrequencyTableHasItsOwnMessages)
{
    const std::pair<const char*, const char*> cases[] = {
        {"frequency\n20 2\n40 0\n", "Frequency data table incomplete"},
        {"frequency\n20 2 1\n", "Wrong number of fields in Frequency table"},
        {"frequency\n20 \"2\"\n", "Wrong data type in Frequency table"},
    };
    for (const auto& [content, message] : cases) {
        const Loaded loaded = LoadContent(content, 0, 60);
        EXPECT_FALSE(loaded.m_Result) << content;
        EXPECT_EQ(loaded.m_Shown, Messages{message}) << content;
    }
    // 60 is two thirds of the way from 20 to 80, so the loss is 2 + 2/3 * 3 = 4.
    const Loaded found = LoadContent("frequency\n20 2\n80 5\n", 0, 60);
    EXPECT_TRUE(found.m_Result);
    EXPECT_EQ(found.m_Threshold, 4.0);
}

// The call frequency 40.000001 is so close to 40 that a comparison with a tolerance or a rounding
// would take the wrong tables. A blank line is passed over in a skipped table but ends one that is
// being used, and the row after it is then stray data. Repeated angles are kept: two matching
// tables give both {0, 1} and {0, 3}.
TEST(DetectorLoad, DirectionTablesAtExactlyTheCallFrequency)
{
    struct Case {
        const char* m_Title;
        const char* m_Content;
        Table m_Directions;
        Messages m_Shown;
    };
    const Case cases[] = {
        {"another frequency is skipped", "frequency = 40.0\ndirection\n0 0\n90 20\n", {}, {}},
        {"no frequency before: skipped", "direction\n0 0\n90 20\n", {}, {}},
        {"a blank line inside a skipped table",
         "frequency = 40.0\ndirection\n0 0\n \n30 3\n",
         {},
         {}},
        {"two tables of the call frequency append",
         "frequency = 40.000001\ndirection\n0 1\nfrequency = 40\ndirection\n0 2\n"
         "frequency = 40.000001\ndirection\n0 3\n",
         {{0, 1}, {0, 3}},
         {}},
        {"rows stay in file order, unsorted",
         "frequency = 40.000001\ndirection\n30 3\n0 0\n-30 3.5\n",
         {{30, 3}, {0, 0}, {-30, 3.5}},
         {}},
        {"a table ends at the first line that is not data",
         "frequency = 40.000001\ndirection\n0 0\n \n30 3\n",
         {},
         {"Illegal Data found"}},
        {"a line the reader rejects inside the table",
         "frequency = 40.000001\ndirection\n0 0\n\"\"\nreference = 5\n",
         {},
         {"Syntax error in Detector Definition File at line 4"}},
        {"... also when a row follows it",
         "frequency = 40.000001\ndirection\n0 0\n\"\"\n30 3\n",
         {},
         {"Syntax error in Detector Definition File at line 4"}},
        {"wrong number of fields",
         "frequency = 40.000001\ndirection\n0 0\n30\n",
         {},
         {"Wrong number of fields in Direction table"}},
        {"wrong data type",
         "frequency = 40.000001\ndirection\n0 0\n30 high\n",
         {},
         {"Wrong data type in Direction table"}},
    };
    for (const Case& c : cases) {
        const Loaded loaded = LoadContent(c.m_Content, 0, 40.000001);
        EXPECT_EQ(loaded.m_Result, c.m_Shown.empty()) << c.m_Title;
        // Cases with a message expect an empty table although the row "0 0" was read before the
        // faulty line.
        EXPECT_EQ(loaded.m_Directions, c.m_Directions) << c.m_Title;
        EXPECT_EQ(loaded.m_Shown, c.m_Shown) << c.m_Title;
    }
}

// The angles repeat every 360 rows, from -180 to 179, but each row has its own number as value, so
// a lost or misplaced row shows up.
TEST(DetectorLoad, LongDirectionTableKeepsEveryRowInOrder)
{
    // Far beyond any measured table: a hand-edited or generated file may hold
    // one, and it must load whole, in a time proportional to its length.
    const int rows = 100000;
    std::string content = "frequency = 40\ndirection\n";
    for (int i = 0; i < rows; ++i)
        content += std::to_string(i % 360 - 180) + " " + std::to_string(i) + "\n";
    const Loaded loaded = LoadContent(content, 0, 40);
    ASSERT_TRUE(loaded.m_Result);
    ASSERT_EQ(loaded.m_Directions.size(), static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; i += 997)
        EXPECT_EQ(loaded.m_Directions[static_cast<std::size_t>(i)],
                  std::make_pair(static_cast<double>(i % 360 - 180), static_cast<double>(i)));
    // The samples above stop at row 99700, so the last one is checked here: 99999 % 360 is 279,
    // which gives angle 99 and value 99999.
    EXPECT_EQ(loaded.m_Directions.back(), std::make_pair(-180.0 + (rows - 1) % 360, rows - 1.0));
}

TEST(DetectorLoad, AssignmentsCommandsAndStrayLines)
{
    struct Case {
        const char* m_Content;
        const char* m_Message;
        double m_Threshold;
        double m_Diameter;
    };
    // The limits are inclusive for the reference, -1000 to 1000; a diameter must be above 0 and at
    // most 10000; a frequency of 1 is accepted and 1000 is not. In the last case, passing over the
    // bad line would give a believable 40 + 15 = 55, yet the load has to fail.
    const Case cases[] = {
        {"reference = 1000\ndiameter = 10000\nfrequency = 1\n", "", 1000, 10000},
        {"REFERENCE = -1000\nDiameter = 0.001\nfrequency = 999.9\n", "", -1000, 0.001},
        {"; no diameter: the setting stands in\nreference = 3\n", "", 3, 6},
        {"reference = 1000.5\n", "Invalid reference value", 0, 0},
        {"reference = -1001\n", "Invalid reference value", 0, 0},
        {"reference = high\n", "Non-numeric value in reference assignment", 0, 0},
        {"reference =\n", "Non-numeric value in reference assignment", 0, 0},
        {"diameter = 0\n", "Invalid diameter value", 0, 0},
        {"diameter = 10000.5\n", "Invalid diameter value", 0, 0},
        {"diameter = 12mm\n", "Non-numeric value in diameter assignment", 0, 0},
        {"frequency = 1000\n", "Invalid frequency value", 0, 0},
        {"frequency = 0.5\n", "Invalid frequency value", 0, 0},
        {"frequency = forty\n", "Non-numeric value in frequency assignment", 0, 0},
        // A decimal comma splits the value into two numbers.
        {"diameter = 12,7\n", "Invalid diameter value", 0, 0},
        {"reference = -3,5\n", "Invalid reference value", 0, 0},
        {"frequency = 40,5\n", "Invalid frequency value", 0, 0},
        {"reference = 3 dB\ndiameter = 12.7 mm\n", "", 3, 12.7},
        {"gain = 3\n", "Illegal assignment found", 0, 0},
        {"calibrate\n", "Illegal Command found", 0, 0},
        {"\"angle\" \"loss\"\n", "Illegal Field Names found", 0, 0},
        {"diameter = 12\n1 2\n", "Illegal Data found", 0, 0},
        {"sensitivity\n0 1\n10 2\nreference = 2\n3 4\n", "Illegal Data found", 0, 0},
        // The first failure ends the load with one message.
        {"gain = 3\ncalibrate\n", "Illegal assignment found", 0, 0},
        // A line the reader rejects is reported, not taken for the end of
        // the file: a threshold without the table after it would be wrong.
        {"reference = 3\na b = 1\ngain = 3\n", "Syntax error in Detector Definition File at line 2",
         0, 0},
        {"reference = 40\ndiameter = 16\na b = 1\nsensitivity\n0 15\n10 15\n",
         "Syntax error in Detector Definition File at line 3", 0, 0},
    };
    for (const Case& c : cases) {
        // Setting 6 lies inside the sensitivity tables used here and is also the diameter expected
        // when a file gives none.
        const Loaded loaded = LoadContent(c.m_Content, 6, 40);
        const std::string message = c.m_Message;
        EXPECT_EQ(loaded.m_Result, message.empty()) << c.m_Content;
        EXPECT_EQ(loaded.m_Shown, message.empty() ? Messages{} : Messages{message}) << c.m_Content;
        EXPECT_EQ(loaded.m_Threshold, c.m_Threshold) << c.m_Content;
        EXPECT_EQ(loaded.m_Diameter, c.m_Diameter) << c.m_Content;
    }
}

// Out_batdet.txt and .._batdet.txt exist and hold a valid definition, so "../Out" and ".." fail
// because of the name and not for want of a file.
TEST(DetectorLoad, CannotOpenMissingEmptyOrOutsideNames)
{
    TempFolder root;
    std::filesystem::create_directory(root.Path() / "defs");
    const std::string folder = root.Folder() + "defs/";
    root.Write("Out_batdet.txt", "diameter = 12\n");
    root.Write("defs/.._batdet.txt", "diameter = 12\n");
    const std::string names[] = {"Missing", "", "../Out", "..\\Out", "..", std::string("a\0b", 3)};
    for (const std::string& name : names) {
        MessageRecorder recorder;
        Detector detector;
        EXPECT_FALSE(detector.Load(folder, name, 0, 0)) << name;
        EXPECT_EQ(recorder.m_Shown, Messages{"Cannot open Detector Definition File"}) << name;
    }
}

// The two texts have the same length and differ only in the diameter, so 12 or 13 tells which one
// was read last. RewriteKeepingTime therefore makes a change that size and time cannot reveal, and
// only another setting, frequency or folder, or another file, brings a new read.
TEST(DetectorLoad, RepeatedLoadReadsTheFileOnlyWhileNothingChanged)
{
    const std::string first = "diameter = 12\nsensitivity\n0 20\n10 0\n";
    const std::string edited = "diameter = 13\nsensitivity\n0 20\n10 0\n";
    TempFolder folder;
    folder.Write("D_batdet.txt", first);
    MessageRecorder recorder;
    Detector detector;
    ASSERT_TRUE(detector.Load(folder.Folder(), "D", 5, 40));
    EXPECT_EQ(detector.m_Threshold, 10.0);

    folder.RewriteKeepingTime("D_batdet.txt", edited);
    ASSERT_TRUE(detector.Load(folder.Folder(), "D", 5, 40));
    EXPECT_EQ(detector.m_Diameter, 12.0) << "unchanged name, setting, frequency and file";

    ASSERT_TRUE(detector.Load(folder.Folder(), "D", 2, 40));
    EXPECT_EQ(detector.m_Diameter, 13.0) << "another setting reads the file";
    // Setting 2 is a fifth of the way from 20 down to 0, so the threshold is 20 - 4 = 16.
    EXPECT_EQ(detector.m_Threshold, 16.0);

    folder.RewriteKeepingTime("D_batdet.txt", first);
    ASSERT_TRUE(detector.Load(folder.Folder(), "D", 2, 41));
    EXPECT_EQ(detector.m_Diameter, 12.0) << "another frequency reads the file";

    folder.RewriteLater("D_batdet.txt", edited);
    ASSERT_TRUE(detector.Load(folder.Folder(), "D", 2, 41));
    EXPECT_EQ(detector.m_Diameter, 13.0) << "edited on disk";

    // The file replaced by one in another letter case, which the same name
    // finds, with the same size and modification time.
    const auto time = std::filesystem::last_write_time(folder.File("D_batdet.txt"));
    // The old file has to go first: where file names ignore case, writing d_batdet.txt would reuse
    // the existing file and keep its spelling.
    std::filesystem::remove(folder.File("D_batdet.txt"));
    folder.Write("d_batdet.txt", first);
    // Writing gave the file a new time. With the old one put back, and a text of equal length,
    // size and time no longer tell the two files apart.
    std::filesystem::last_write_time(folder.File("d_batdet.txt"), time);
    ASSERT_TRUE(detector.Load(folder.Folder(), "D", 2, 41));
    EXPECT_EQ(detector.m_Diameter, 12.0) << "another file of that name";

    TempFolder other;
    other.Write("D_batdet.txt", "diameter = 20\n");
    ASSERT_TRUE(detector.Load(other.Folder(), "D", 2, 41));
    EXPECT_EQ(detector.m_Diameter, 20.0) << "another definitions folder";

    // After a failure the next load reads the file again.
    other.RewriteLater("D_batdet.txt", "diameter = 0\n");
    EXPECT_FALSE(detector.Load(other.Folder(), "D", 2, 41));
    EXPECT_FALSE(detector.Load(other.Folder(), "D", 2, 41));
    EXPECT_EQ(recorder.m_Shown, (Messages{"Invalid diameter value", "Invalid diameter value"}));
}

// Valid indexes run from 0 to m_DirectionCount - 1, so the loop tries the nearest bad one on each
// side. The odd starting values 123 and 456 would show any write to the outputs.
TEST(DetectorDirection, BadIndexShowsAMessageAndLeavesTheOutputs)
{
    MessageRecorder recorder;
    Detector detector;
    ASSERT_TRUE(detector.Load(FIXTURES, "Illustrative", 7, 40));
    for (const int index : {-1, detector.m_DirectionCount}) {
        double angle = 123.0;
        double value = 456.0;
        EXPECT_FALSE(detector.GetDirection(index, angle, value)) << index;
        EXPECT_EQ(angle, 123.0);
        EXPECT_EQ(value, 456.0);
    }
    double angle = 0.0;
    double value = 0.0;
    EXPECT_TRUE(detector.GetDirection(3, angle, value));
    EXPECT_EQ(angle, 90.0);
    EXPECT_EQ(value, 20.0);
    EXPECT_EQ(recorder.m_Shown, (Messages{"Bad entry request to direction table",
                                          "Bad entry request to direction table"}));
}

// A parser that follows the locale would stop at the full stop and read 6.35 as 6. Setting 2.5 is
// a quarter of the way from 20.5 to 0.5, which gives 15.5, and the direction table is used only if
// 42.5 is read in full.
TEST(DetectorLoad, ReadsDecimalsUnderACommaDecimalLocale)
{
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    const Loaded loaded =
        LoadContent("diameter = 6.35\nsensitivity\n0 20.5\n10 0.5\nfrequency = 42.5\ndirection\n"
                    "0 0\n7.5 0.25\n",
                    2.5, 42.5);
    // The locale is put back before the checks, so it does not carry over into later tests
    // whatever their outcome.
    std::setlocale(LC_ALL, "C");
    EXPECT_TRUE(loaded.m_Result);
    EXPECT_EQ(loaded.m_Diameter, 6.35);
    EXPECT_EQ(loaded.m_Threshold, 15.5);
    EXPECT_EQ(loaded.m_Directions, (Table{{0, 0}, {7.5, 0.25}}));
}

} // namespace
